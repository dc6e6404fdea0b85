// SIGKILL aimed at the moments a damaged store is set aside and replaced:
// once its second name appears, 0 to 4 ms later. At every instant the file
// in place must be either the damaged one (salvaged again at the next start)
// or the complete new store, so the next start finds every value.
// ZV_SET_ASIDE_KILLS sets the number of kills (the note's figure is 300).
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "tests/engine/storage/StoreFixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Clock = std::chrono::steady_clock;

bool keptAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

TEST(SetAsideKill, AKillWhileADamagedStoreIsReplacedLosesNothing) {
    const char* env = std::getenv("ZV_SET_ASIDE_KILLS");
    const int kills = env ? std::atoi(env) : 60;
    const fs::path dir = fs::temp_directory_path() / ("zv-set-aside-kill-" + std::to_string(::getpid()));
    const fs::path file = dir / KeyValueStore::kFileName;
    const std::map<std::string, int> progress = fullProgress();
    std::mt19937 random(20270103);
    int beforeReplaced = 0, lost = 0;
    for (int round = 0; round < kills; ++round) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeStore(file, progress);
        std::string bytes = readAll(file);
        for (size_t i = 0; i < 100; ++i) bytes[i] = char(0x5a);  // SQLite cannot read it; the page scan can
        writeAll(file, bytes);
        const std::string damaged = bytes;

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::setLevel(LogLevel::Silent);
            KeyValueStore store;
            store.open(dir.string());
            ::_exit(0);
        }
        const auto giveUp = Clock::now() + std::chrono::seconds(5);
        while (!keptAside(dir) && Clock::now() < giveUp) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        beforeReplaced += readAll(file) == damaged;

        Log::setLevel(LogLevel::Silent);
        KeyValueStore next;
        next.open(dir.string());
        Log::setLevel(LogLevel::Warning);
        if (valuesOf(next, progress) != progress) {
            ++lost;
            ADD_FAILURE() << "round " << round << ": the next start lost values";
        }
    }
    fs::remove_all(dir);
    std::printf("%d kills after the damaged file got its second name: %d with it still in place, %d lost a value\n",
                kills, beforeReplaced, lost);
    EXPECT_GT(beforeReplaced, 0) << "no kill landed before the replacement: the test aims wrongly";
}

}  // namespace
}  // namespace zv
