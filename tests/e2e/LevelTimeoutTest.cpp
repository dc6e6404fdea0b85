// From the home screen into the first level, then no finger on the screen
// until the clock runs out: the real executable, headless, from a fresh data
// directory, checked by its trace and by its SQLite file read with sqlite3.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;

struct Point {
    float x = -1, y = -1;
};

/// The centre of the box of the first node drawing `frame` in a dump line;
/// (-1, -1) when there is none. A node lists its box before its frame.
Point centreOfFrame(const std::string& dump, const std::string& frame) {
    size_t at = dump.find("\"frame\":\"" + frame + "\"");
    if (at == std::string::npos) return {};
    size_t box = dump.rfind("\"box\":[", at);
    float x = 0, y = 0, w = 0, h = 0;
    if (box == std::string::npos || std::sscanf(dump.c_str() + box, "\"box\":[%f,%f,%f,%f]", &x, &y, &w, &h) != 4)
        return {};
    return {x + w / 2, y + h / 2};
}

Outcome runGame(const TempDir& dir, const std::string& data, const std::string& script) {
    writeFile(dir.path() + "/script.txt", script);
    return spawn({ZV_GAME_EXE, "--headless", "--no-render", "--data-dir", dir.path() + "/" + data, "--script",
                  dir.path() + "/script.txt", "--trace", dir.path() + "/trace.jsonl"},
                 dir.path());
}

TEST(LevelTimeout, AnUntouchedFirstLevelFailsAndStoresNoClear) {
    TempDir dir;
    // Where the home screen shows its play item once it has loaded.
    Outcome look = runGame(dir, "look", "wait 3s\ndump\nquit\n");
    ASSERT_EQ(look.status, 0) << look.err;
    std::vector<std::string> t = lines(readFile(dir.path() + "/trace.jsonl"));
    int dump = find(t, {"\"type\":\"dump\"", "\"class\":\"HomeLayer\""});
    ASSERT_GE(dump, 0) << joined(t);
    Point play = centreOfFrame(t[dump], "Menu/play.png");
    ASSERT_GE(play.x, 0) << t[dump];

    // Play; the level button; dismiss the story; the villain's run; the
    // tutorial; tap to start, then hands off for longer than the 70 s clock.
    std::string script = "wait 3s\ntap " + std::to_string(play.x) + " " + std::to_string(play.y) +
                         "\nwait 1.5s\ntap 400 240\nwait 0.5s\ntap 400 240\nwait 15s\ntap 400 300\n"
                         "wait 0.5s\ntap 400 300\nwait 80s\nquit\n";
    Outcome r = runGame(dir, "data", script);
    ASSERT_EQ(r.status, 0) << r.err;
    t = lines(readFile(dir.path() + "/trace.jsonl"));
    int select = find(t, {"\"type\":\"scene\"", "\"class\":\"LevelMenu\"", "\"transition\":\"crossfade\""});
    int level = find(t, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}, select);
    int sent = find(t, {"\"method\":\"Analytics\"", "\"text\":\"1\""}, level);
    int failed = find(t, {"\"method\":\"Analytics\"", "\"text\":\"Level 1 Failed\""}, sent);
    int results = find(t, {"\"type\":\"scene\"", "\"class\":\"GameOver\"", "\"transition\":null"}, failed);
    ASSERT_GE(select, 0) << joined(t);
    ASSERT_GT(level, select) << joined(t);
    EXPECT_GT(sent, level) << joined(t);
    ASSERT_GT(failed, sent) << joined(t);
    EXPECT_GT(results, failed) << joined(t);
    EXPECT_EQ(find(t, {"\"type\":\"store\"", "\"key\":\"Level"}), -1) << joined(t);

    Outcome sql = spawn({ZV_SQLITE3, dir.path() + "/data/zoomvale.sqlite",
                         "SELECT key || '=' || value FROM kv ORDER BY key"},
                        dir.path());
    ASSERT_EQ(sql.status, 0) << sql.err;
    EXPECT_EQ(sql.out, "Launched=1\n");
}

}  // namespace
