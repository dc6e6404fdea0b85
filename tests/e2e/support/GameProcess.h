#pragma once

// Running the real zoomvale executable from a test, and reading what it
// leaves behind: its messages, its trace and its SQLite file.

#include <sys/types.h>  // pid_t

#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

struct Outcome {
    int status = -1;  ///< exit status, or 128 + the signal that ended it
    std::string out;  ///< standard output
    std::string err;  ///< standard error
};

/// Runs `args` (argv[0] a path) and waits; standard output and error go
/// through files in `dir`, which must exist.
Outcome spawn(const std::vector<std::string>& args, const std::string& dir);
/// Starts `args` as `spawn` does, without waiting: the process id, or -1.
pid_t start(const std::vector<std::string>& args, const std::string& dir);
/// Waits for a process from `start` and reads what it wrote into `dir`.
Outcome finish(pid_t pid, const std::string& dir);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

/// The non-empty lines of `text` (a trace: one event each).
std::vector<std::string> lines(const std::string& text);
/// Index of the first line holding every piece, from `from` on; -1 if none
/// (also when `from` is -1, a line not found, so that searches can be chained).
int find(const std::vector<std::string>& trace, std::initializer_list<std::string> pieces, int from = 0);
/// The lines holding every piece.
std::vector<std::string> findAll(const std::vector<std::string>& trace, std::initializer_list<std::string> pieces);
/// The lines joined again, for failure messages.
std::string joined(const std::vector<std::string>& trace);

/// A fresh directory under /tmp, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace e2e
