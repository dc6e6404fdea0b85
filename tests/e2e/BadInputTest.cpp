// Bad input to the real executable: one line naming the cause, exit status 2,
// and the progress already in the data directory left exactly as it was.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;

/// Every file under `dir` with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    // The map is keyed by full path, so two snapshots compare equal when the same files exist with
    // the same bytes: a file added, removed or changed between them shows up. Directories are not
    // recorded, so a new empty one makes no difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path().string());
    return files;
}

TEST(BadInput, OneLineNamingTheCauseStatus2AndTheDataDirectoryUntouched) {
    // A good run comes first and fills the data directory. Comparing an empty directory with
    // itself would show little, which is why the test insists below that the first snapshot holds
    // something.
    TempDir dir;
    const std::string data = dir.path() + "/data";
    ASSERT_EQ(spawn({ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", data, "--frames", "5"}, dir.path()).status, 0);
    const auto before = snapshot(data);
    ASSERT_FALSE(before.empty());
    // The first script line is valid and the second lacks its Y, so the message expected below can
    // be held to the line number, ":2:".
    writeFile(dir.path() + "/bad.txt", "wait 5\ntap 400\n");

    struct Case {
        std::vector<std::string> args;
        std::string cause;
    };
    const Case cases[] = {
        {{"--script", dir.path() + "/bad.txt"}, dir.path() + "/bad.txt:2: too few arguments: expected \"tap X Y\""},
        {{"--script", dir.path() + "/missing.txt"}, dir.path() + "/missing.txt: cannot read the script"},
        {{"--trace", dir.path() + "/no/such/dir/trace.jsonl"}, "--trace: cannot write " + dir.path() + "/no/such/dir/trace.jsonl"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        // SQLite could open the file there but never write its journal beside it.
        {{"--data-dir", dir.path() + "/" + std::string(250, 'd') + "/" + std::string(250, 'd')},
         "--data-dir: the path of its progress file would be"},
    };
    for (const Case& c : cases) {
        // A case's arguments are appended to the common ones. The last case therefore gives
        // --data-dir twice and expects the complaint about the second, while `data` is still the
        // directory compared after the run.
        std::vector<std::string> args{ZV_GAME_EXE, "--headless", "--no-render", "--autoplay", "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = spawn(args, dir.path());
        EXPECT_EQ(r.status, 2) << c.cause;
        // rfind with position 0 tries the very start of the text and nothing else, so this is a
        // "starts with" test.
        EXPECT_EQ(r.err.rfind("zoomvale: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        // One newline in all: the message must end its line and must not run on to a second one.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(snapshot(data), before) << c.cause;
    }
    // Each part is 250 characters long, under Linux's usual limit of 255 for one name, so creating
    // the first directory could have worked. Its absence shows that the refusal came before
    // anything was made.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + std::string(250, 'd')));
}

// The three ways a write can fail, each with its own error: ENOSPC from /dev/full, EBADF on a
// closed descriptor, EPIPE on a pipe without a reader.
enum class Output { Full, Closed, NoReader };

/// Runs `args` with standard output on /dev/full, closed, or a pipe nobody reads;
/// standard error into `errPath`. The wait status.
int runWithOutput(const std::vector<std::string>& args, Output output, const std::string& errPath) {
    // The pointers borrow the strings of `args`, which outlive the call. The list must end with a
    // null pointer, and the const_cast only meets posix_spawn's signature.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // These actions are carried out in the child, in the order they are added, so the test's own
    // standard output stays as it is.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (output == Output::Full) posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    if (output == Output::Closed) posix_spawn_file_actions_addclose(&actions, 1);
    if (output == Output::NoReader) {
        // O_CLOEXEC keeps the original pipe descriptors out of the new program; the dup2 below
        // gives it a copy as descriptor 1, which does not carry the flag.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
        ::close(pipeEnds[0]);  // the reader is gone before the first write
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    }
    // The cases share one error file, so O_TRUNC is needed to keep an earlier case's message out
    // of the next one's count of lines.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, 0 for success, and takes argv[0] as a path
    // without searching PATH.
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    int status = -1;
    // As a wait status, -1 has its low seven bits set, so WIFEXITED is false for it and the
    // caller's assertion stops there instead of reading an exit code.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

TEST(BadInput, OutputThatCannotBeWrittenIsOneLineAndStatus2NotADeathBySignal) {
    TempDir dir;
    // Two dumps mean more than one chance to fail on the same output, yet a single line of
    // complaint is expected.
    writeFile(dir.path() + "/dump.txt", "wait 2\ndump\nwait 2\ndump\nquit\n");
    const std::vector<std::string> dump{ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", dir.path() + "/data",
                                        "--script", dir.path() + "/dump.txt"};
    struct Case {
        std::vector<std::string> args;
        Output output;
        std::string message;
    };
    const Case cases[] = {
        {{ZV_GAME_EXE, "--help"}, Output::Full, "zoomvale: cannot write to standard output (No space left on device)"},
        {{ZV_GAME_EXE, "--version"}, Output::Full, "zoomvale: cannot write to standard output (No space left"},
        {{ZV_GAME_EXE, "--help"}, Output::Closed, "zoomvale: cannot write to standard output (Bad file descriptor)"},
        {{ZV_GAME_EXE, "--help"}, Output::NoReader, "zoomvale: cannot write to standard output (Broken pipe)"},
        {dump, Output::NoReader, "zoomvale: standard output: cannot write the trace (Broken pipe)"},
        {dump, Output::Full, "zoomvale: standard output: cannot write the trace (No space left on device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.message);
        const int status = runWithOutput(c.args, c.output, dir.path() + "/err");
        // A write to a pipe without a reader raises SIGPIPE, whose default action ends the
        // process. WEXITSTATUS has a meaning only after a normal exit, so this has to be an
        // ASSERT.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string err = readFile(dir.path() + "/err");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
