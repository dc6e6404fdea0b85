// The autoplay driver playing the real executable, headless and fast, from a
// fresh data directory: what the trace and the SQLite file (read with
// sqlite3) show of the launch, the screens, the levels and the progress.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/GameProcess.h"

namespace {

using namespace e2e;

/// An hour of game time: all thirty levels take the driver about 35 minutes.
constexpr int kWholeGameFrames = 60 * 60 * 60;

Outcome autoplay(const TempDir& dir, std::vector<std::string> extra) {
    std::vector<std::string> args{ZV_GAME_EXE, "--headless", "--no-render", "--autoplay", "--data-dir",
                                  dir.path() + "/data", "--trace", dir.path() + "/trace.jsonl"};
    args.insert(args.end(), extra.begin(), extra.end());
    return spawn(args, dir.path());
}

std::vector<std::string> trace(const TempDir& dir) { return lines(readFile(dir.path() + "/trace.jsonl")); }

/// `key=value` lines of the progress store, sorted by key.
std::string stored(const TempDir& dir, const std::string& where = "") {
    Outcome sql = spawn({ZV_SQLITE3, dir.path() + "/data/zoomvale.sqlite",
                         "SELECT key || '=' || value FROM kv " + where + " ORDER BY key"},
                        dir.path());
    EXPECT_EQ(sql.status, 0) << sql.err;
    return sql.out;
}

/// The integer after `"name":` in a trace line, or -1.
int field(const std::string& line, const std::string& name) {
    size_t at = line.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size() + 3);
}

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

std::string dumpsEvery(double seconds, int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "wait " + std::to_string(seconds) + "s\ndump\n";
    return script;
}

TEST(Autoplay, FirstLaunchThroughLevelOneIntoLevelTwoThenASecondLaunch) {
    TempDir dir;
    // A dump every quarter second shows each phase of the first level.
    writeFile(dir.path() + "/script.txt", dumpsEvery(0.25, 4 * 60));
    Outcome first = autoplay(dir, {"--seed", "3", "--script", dir.path() + "/script.txt"});
    ASSERT_EQ(first.status, 0) << first.err;
    std::vector<std::string> t = trace(dir);

    int launch = find(t, {"\"method\":\"Analytics\"", "\"text\":\"Launch 1\""});
    int cache = find(t, {"\"method\":\"ChartBoostCacheInsertial\""}, launch);
    int home = find(t, {"\"type\":\"scene\"", "\"class\":\"HomeLayer\""}, cache);
    int hideAds = find(t, {"\"method\":\"HideAds\""}, home);
    int loadAd = find(t, {"\"method\":\"ChartBoostLoadInsertial\""}, home);
    int select = find(t, {"\"type\":\"scene\"", "\"class\":\"LevelMenu\"", "\"transition\":\"crossfade\""}, home);
    int level = find(t, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}, select);
    int chosen = find(t, {"\"method\":\"Analytics\"", "\"text\":\"1\""}, level);
    int story = find(t, {"\"type\":\"dump\"", "\"frame\":\"story.jpg\""}, level);
    int run = find(t, {"\"op\":\"playEffect\"", "\"file\":\"levelstart.mp3\""}, story);
    int tutorial = find(t, {"\"type\":\"dump\"", "\"frame\":\"tut.jpg\"", "\"text\":\"Tap To start\""}, run);
    // Then "Tap To start" alone: the first tap removed only the tutorial.
    int ready = tutorial;
    do ready = find(t, {"\"type\":\"dump\"", "\"text\":\"Tap To start\""}, ready < 0 ? -1 : ready + 1);
    while (ready > 0 && t[ready].find("tut.jpg") != std::string::npos);
    int cleared = find(t, {"\"type\":\"autoplay\"", "\"level\":1,", "\"cleared\":true"}, level);
    int results = find(t, {"\"type\":\"scene\"", "\"class\":\"GameOver\"", "\"transition\":\"fadetr\""}, level);
    int next = find(t, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}, results);
    int levelTwo = find(t, {"\"method\":\"Analytics\"", "\"text\":\"2\""}, results);
    ASSERT_GE(launch, 0) << joined(t);
    EXPECT_GT(cache, launch);
    ASSERT_GT(home, cache);
    EXPECT_GT(hideAds, home);
    EXPECT_GT(loadAd, home);
    ASSERT_GT(select, home);
    ASSERT_GT(level, select);
    EXPECT_GT(chosen, level);
    ASSERT_GT(story, level);
    ASSERT_GT(run, story);
    ASSERT_GT(tutorial, run) << "the tutorial comes up over \"Tap To start\"";
    ASSERT_GT(ready, tutorial);
    ASSERT_GT(results, ready);
    ASSERT_GT(cleared, results);
    ASSERT_GT(next, results);
    EXPECT_GT(levelTwo, results);

    // The results screen showed as many stars as it stored.
    int stars = field(t[cleared], "stars");
    std::string lastResults;
    for (int i = results; i < next; ++i)
        if (t[i].find("\"type\":\"dump\"") != std::string::npos) lastResults = t[i];
    ASSERT_FALSE(lastResults.empty());
    EXPECT_EQ(count(lastResults, "\"frame\":\"starfill.png\""), stars) << lastResults;
    EXPECT_EQ(stored(dir, "WHERE key IN ('LevelsCleared', 'Level0', 'Promotion')"),
              "Level0=" + std::to_string(stars) + "\nLevelsCleared=1\nPromotion=1\n");

    // The second launch counts itself and opens the level select on index 1.
    Outcome second = autoplay(dir, {"--frames", "900"});
    ASSERT_EQ(second.status, 0) << second.err;
    t = trace(dir);
    int launchTwo = find(t, {"\"method\":\"Analytics\"", "\"text\":\"Launch 2\""});
    int selectTwo = find(t, {"\"type\":\"scene\"", "\"class\":\"LevelMenu\""}, launchTwo);
    int playTwo = find(t, {"\"type\":\"scene\"", "\"class\":\"GameLayer\""}, selectTwo);
    ASSERT_GE(launchTwo, 0) << joined(t);
    ASSERT_GT(selectTwo, launchTwo) << joined(t);
    ASSERT_GT(playTwo, selectTwo) << joined(t);
    EXPECT_GT(find(t, {"\"method\":\"Analytics\"", "\"text\":\"2\""}, playTwo), playTwo) << joined(t);
    EXPECT_EQ(stored(dir, "WHERE key = 'Launched'"), "Launched=2\n");
}

/// A seed, or "" for the unseeded start.
class WholeGame : public ::testing::TestWithParam<std::string> {};

TEST_P(WholeGame, ClearsAllThirtyLevelsInTimeAndEarnsSixBadges) {
    TempDir dir;
    std::vector<std::string> extra{"--frames", std::to_string(kWholeGameFrames)};
    if (!GetParam().empty()) extra.insert(extra.end(), {"--seed", GetParam()});
    Outcome r = autoplay(dir, extra);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> t = trace(dir);
    EXPECT_GE(find(t, {"\"type\":\"director\"", "\"op\":\"end\""}), 0) << "the driver leaves a finished game";

    // Levels in order, each cleared in time at the first try: the run is
    // deterministic for a seed (fixed frame time, loads in the next frame).
    std::vector<std::string> played = findAll(t, {"\"type\":\"autoplay\"", "\"op\":\"level\""});
    int expected = 1, failures = 0;
    for (const std::string& line : played) {
        ASSERT_EQ(field(line, "level"), expected) << line;
        if (line.find("\"cleared\":true") == std::string::npos) {
            ++failures;
            continue;
        }
        EXPECT_LE(field(line, "seconds"), field(line, "allowed")) << line;
        ++expected;
    }
    EXPECT_EQ(expected, 31) << joined(played);
    EXPECT_EQ(failures, 0) << joined(played);

    // The badges, one at a time, at levels 1, 5, 10, 16, 22 and 30.
    std::vector<std::string> badges = findAll(t, {"\"type\":\"store\"", "\"key\":\"Promotion\""});
    ASSERT_EQ(badges.size(), 6u) << joined(badges);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(field(badges[i], "value"), i + 1) << badges[i];
    EXPECT_EQ(stored(dir, "WHERE key IN ('LevelsCleared', 'Promotion')"), "LevelsCleared=30\nPromotion=6\n");
    std::string stars = stored(dir, "WHERE key LIKE 'Level%' AND key != 'LevelsCleared'");
    EXPECT_EQ(count(stars, "\n"), 30) << stars;
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGame, ::testing::Values("17", "4242", "90210", ""),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.empty() ? std::string("unseeded") : "seed" + info.param;
                         });

}  // namespace
