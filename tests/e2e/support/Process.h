#pragma once

// Starting programs from tests: with an environment of their own, their
// output in files, waited for with a time limit.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/GameProcess.h"

extern char** environ;

namespace process {

using e2e::Outcome;
using e2e::readFile;

/// This process's environment with `changes` applied (an empty value unsets).
inline std::vector<std::string> environment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (!changes.count(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

/// A started program; its standard output and error go to `<outputs>.out`
/// and `.err`, and file descriptor 3 to `fd3Path` when one is given (for
/// programs that report on a descriptor, as `Xvfb -displayfd 3`).
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& outputs,
          const std::string& fd3Path = "")
        : outPath_(outputs + ".out"), errPath_(outputs + ".err") {
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!fd3Path.empty())
            posix_spawn_file_actions_addopen(&actions, 3, fd3Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    /// The exit status (128 + signal when killed), or -1 if it is still
    /// running after `seconds`.
    int wait(double seconds) {
        if (pid_ <= 0) return status_;
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return -1;
    }
    /// Sends `signal` to the program while it runs.
    void signal(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        wait(10);
    }
    std::string out() const { return readFile(outPath_); }
    std::string err() const { return readFile(errPath_); }

private:
    std::string outPath_, errPath_;
    pid_t pid_ = -1;
    int status_ = -1;
};

/// Runs `args` to the end (at most `seconds`); the exit status and output.
inline Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& outputs, double seconds = 60) {
    Child child(args, env, outputs);
    Outcome o;
    o.status = child.wait(seconds);
    child.kill();
    o.out = child.out();
    o.err = child.err();
    return o;
}

}  // namespace process
