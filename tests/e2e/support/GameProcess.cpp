/*
 * Runs a program as a child process and gives back its exit status and output, with helpers to
 * search that output line by line. start sends stdout and stderr to files in the caller's
 * directory, finish waits and reads them back, and spawn does both in turn. The file names are
 * fixed, so overlapping runs need separate directories, and a later run overwrites the earlier
 * output.
 */
#include "tests/e2e/support/GameProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

pid_t start(const std::vector<std::string>& args, const std::string& dir) {
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the call; the list must end with a
    // null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a path. The -1 tells finish that there
    // is no child to wait for.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Outcome finish(pid_t pid, const std::string& dir) {
    Outcome r;
    int status = 0;
    // Death by a signal becomes 128 plus its number, as in a shell: signal 11 gives 139.
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(dir + "/stdout.txt");
    r.err = readFile(dir + "/stderr.txt");
    return r;
}

Outcome spawn(const std::vector<std::string>& args, const std::string& dir) { return finish(start(args, dir), dir); }

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

static bool holdsAll(const std::string& line, std::initializer_list<std::string> pieces) {
    for (const std::string& p : pieces)
        if (line.find(p) == std::string::npos) return false;
    return true;
}

// The pieces may stand in any order within the line.
int find(const std::vector<std::string>& trace, std::initializer_list<std::string> pieces, int from) {
    // Nothing comes after a line that was not found.
    if (from < 0) return -1;
    for (int i = from; i < int(trace.size()); ++i)
        if (holdsAll(trace[i], pieces)) return i;
    return -1;
}

std::vector<std::string> findAll(const std::vector<std::string>& trace, std::initializer_list<std::string> pieces) {
    std::vector<std::string> out;
    for (const std::string& line : trace)
        if (holdsAll(line, pieces)) out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& trace) {
    std::string s;
    for (const std::string& l : trace) s += l + "\n";
    return s;
}

TempDir::TempDir() {
    char pattern[] = "/tmp/zoomvale-e2e-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
