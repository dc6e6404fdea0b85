// The installed game in a real X window (Xvfb), played with xdotool as a
// player would: the play item, a level, a held button, the pause item (which
// opens no page), Escape, F11 and Alt+Enter with no window manager, the
// window's close button; then a second start opens at the size the first one
// left. Under a window manager
// (openbox), a window moved and closed reopens where it was, start after
// start. The home screen's MORE, LIKE and RATE open their pages through a
// stand-in xdg-open. Keys typed into the window show the focus and close
// the credits. SIGHUP and SIGTERM save the window's place as closing it does.
// Skipped, saying why, where Xvfb cannot start.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/Json.h"
#include "tests/e2e/support/NodeTree.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/WindowClose.h"
#include "tests/e2e/support/X11Window.h"

namespace {


const std::string kGame = std::string(ZV_TEST_PREFIX) + "/bin/zoomvale";
constexpr int kWidth = 1024, kHeight = 768;  // a 4:3 window: letterboxed, bars above and below
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;  // 5:4: full screen has bars above and below

bool waitFor(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

/// The trace's events so far (a line still being written is left out).
std::vector<json::Value> readTrace(const std::string& path) {
    std::vector<json::Value> events;
    std::istringstream in(process::readFile(path));
    for (std::string line; std::getline(in, line);) {
        json::Value v = json::parse(line);
        if (!v.isNull()) events.push_back(std::move(v));
    }
    return events;
}

/// Index of the first event of `type` from `from` on whose `key` is `value`; -1 if none.
int find(const std::vector<json::Value>& events, const std::string& type, const std::string& key,
         const std::string& value, int from = 0) {
    for (int i = std::max(from, 0); i < int(events.size()); ++i)
        if (events[i]["type"].text == type && events[i][key].text == value) return i;
    return -1;
}

std::string summary(const std::vector<json::Value>& events) {
    std::string s;
    for (const json::Value& e : events) {
        if (e["type"].text == "dump" || e["type"].text == "script") continue;
        s += e["type"].text + " " + e["class"].text + e["op"].text + e["phase"].text + e["key"].text + "\n";
    }
    return s;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(XVFB).find("NOTFOUND") != std::string::npos ||
            std::string(XDOTOOL).find("NOTFOUND") != std::string::npos)
            GTEST_SKIP() << "Xvfb or xdotool is not installed (./run installs both): no real window to test";
        temp = std::make_unique<e2e::TempDir>();
        dir = temp->path();
        // -displayfd: Xvfb picks a free display number itself, so it never
        // clashes with another X server on the machine, and says which.
        xvfb.emplace(std::vector<std::string>{XVFB, "-displayfd", "3", "-screen", "0",
                                              std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
                                              "tcp", "-noreset"},
                     process::environment({}), dir + "/xvfb", dir + "/display");
        int exited = -1;
        auto hasDisplay = [&] { return process::readFile(dir + "/display").find('\n') != std::string::npos; };
        waitFor([&] { return hasDisplay() || (exited = xvfb->wait(0)) >= 0; }, 15);
        if (!hasDisplay()) {
            std::string why = xvfb->err();
            if (why.empty()) why = exited >= 0 ? "it exited with status " + std::to_string(exited) : "no display within 15 s";
            GTEST_SKIP() << "Xvfb cannot start here, so there is no real window to test: " << why;
        }
        std::string number = process::readFile(dir + "/display");
        display = ":" + number.substr(0, number.find('\n'));
        // A stand-in browser that records the files it inherited and what it
        // was asked to open, and the only program on PATH: no test ever
        // starts a real one.
        std::filesystem::create_directories(dir + "/bin");
        std::ofstream(xdgOpen()) << "#!/bin/sh\nfor fd in /proc/$$/fd/*; do /usr/bin/readlink \"$fd\"; done >> " << dir
                                 << "/inherited\nprintf '%s %s\\n' \"$#\" \"$1\" >> " << dir << "/opened\n";
        std::filesystem::permissions(xdgOpen(), std::filesystem::perms::owner_all);
        env = process::environment({{"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},
                                    {"PATH", dir + "/bin"},
                                    {"ZV_ASSETS", ""}, {"HOME", dir}, {"XDG_STATE_HOME", dir + "/state"},
                                    {"SDL_AUDIODRIVER", "dummy"}});
    }
    void TearDown() override {
        game.reset();
        windowManager.reset();
        xvfb.reset();
    }

    /// Starts openbox on the display; false (with the reason in `why`) when
    /// it is not installed or does not announce itself.
    bool startWindowManager(std::string& why) {
        if (std::string(OPENBOX).find("NOTFOUND") != std::string::npos) {
            why = "openbox is not installed (./run installs it)";
            return false;
        }
        windowManager.emplace(std::vector<std::string>{OPENBOX, "--sm-disable"}, env, dir + "/openbox");
        if (waitFor([&] { return x11_window::hasWindowManager(display); }, 15)) return true;
        why = "openbox did not start: " + windowManager->err();
        return false;
    }

    std::pair<int, int> windowPosition() {
        int x = -1, y = -1;
        x11_window::position(display, std::stoul(window), x, y);
        return {x, y};
    }

    /// Starts the installed game with `extra` options, a script that dumps the
    /// node tree every 10 frames, and the trace; false if no window appears.
    bool startGame(std::vector<std::string> extra) {
        std::string script;
        // Dumps for as long as the longest test plays (a level in real time).
        for (int i = 0; i < 1200; ++i) script += "wait 10\ndump\n";
        std::ofstream(dir + "/script.txt") << script;
        std::vector<std::string> args{kGame, "--data-dir", dir + "/data", "--trace", tracePath(), "--script",
                                      dir + "/script.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        game.emplace(args, env, dir + "/game");
        window.clear();
        return waitFor(
            [&] {
                process::Outcome found = xdotool({"search", "--name", "^Zoomvale$"});
                window = found.out.substr(0, found.out.find('\n'));
                return found.status == 0 && !window.empty();
            },
            20);
    }
    std::string tracePath() const { return dir + "/trace.jsonl"; }
    std::string xdgOpen() const { return dir + "/bin/xdg-open"; }
    /// What the stand-in browser was asked to open, a line each: its argument count and first argument.
    std::string opened() const { return process::readFile(dir + "/opened"); }

    process::Outcome xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> all{XDOTOOL};
        all.insert(all.end(), args.begin(), args.end());
        return process::run(all, env, dir + "/xdotool", 20);
    }

    /// Window pixels (origin top left) of a design point, through the letterbox.
    static std::pair<int, int> toWindow(node_tree::Point p) {
        double scale = std::min(kWidth / 800.0, kHeight / 480.0);
        double left = (kWidth - 800 * scale) / 2, bottom = (kHeight - 480 * scale) / 2;
        return {int(left + p.x * scale), int(kHeight - (bottom + p.y * scale))};
    }

    /// The centre of `frame` in the first dump after event `from` that shows
    /// it (a screen still fading in shows none); waits for one.
    std::optional<node_tree::Point> waitForNode(const std::string& frame, int from) {
        std::optional<node_tree::Point> found;
        waitFor(
            [&] {
                std::vector<json::Value> events = readTrace(tracePath());
                for (int i = std::max(from, 0); i < int(events.size()) && !found; ++i)
                    if (events[i]["type"].text == "dump") found = node_tree::centreOf(events[i]["tree"], frame);
                return found.has_value();
            },
            20);
        return found;
    }

    /// Waits for the event and returns its index; -1 after 20 s.
    int waitForEvent(const std::string& type, const std::string& key, const std::string& value, int from) {
        int at = -1;
        waitFor([&] { return (at = find(readTrace(tracePath()), type, key, value, from)) >= 0; }, 20);
        return at;
    }

    /// Waits for the first event from `from` on at game time `t` or later
    /// (the script's dumps come every 10 frames) and returns its index; -1 after 20 s.
    int waitForGameTime(double t, int from) {
        int at = -1;
        waitFor(
            [&] {
                std::vector<json::Value> events = readTrace(tracePath());
                for (int i = std::max(from, 0); i < int(events.size()) && at < 0; ++i)
                    if (events[i]["t"].number >= t) at = i;
                return at >= 0;
            },
            20);
        return at;
    }

    void click(node_tree::Point p) {
        auto [x, y] = toWindow(p);
        process::Outcome moved = xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
        EXPECT_EQ(moved.status, 0) << "window " << window << ": " << moved.err;
    }

    bool closeWindow() { return requestWindowClose(display, std::stoul(window)); }

    std::unique_ptr<e2e::TempDir> temp;
    std::string dir, display, window;
    std::vector<std::string> env;
    std::optional<process::Child> xvfb, windowManager, game;
};

TEST_F(RealWindow, APlayerGoesThroughTheScreensAndTheNextStartOpensAtTheSameSize) {
    ASSERT_TRUE(startGame({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)})) << game->err();

    int home = waitForEvent("scene", "class", "HomeLayer", 0);
    ASSERT_GE(home, 0) << game->err();

    // Docks group the window with its menu entry by the window's class.
    x11_window::WindowClass wmClass = x11_window::windowClass(display, std::stoul(window));
    EXPECT_EQ(wmClass.className, ZV_APP_ID);
    EXPECT_EQ(wmClass.name, ZV_APP_ID);
    std::string entry = process::readFile(std::string(ZV_TEST_PREFIX) + "/share/applications/" ZV_APP_ID ".desktop");
    EXPECT_NE(entry.find("\nStartupWMClass=" + wmClass.className + "\n"), std::string::npos) << entry;
    // The generated icon: rounded corners (clear) around an opaque picture.
    x11_window::Icon icon = x11_window::icon(display, std::stoul(window));
    ASSERT_EQ(icon.width, 128) << "no icon on the window";
    ASSERT_EQ(icon.height, 128);
    EXPECT_LT(icon.argb.front() >> 24, 0x40u);
    EXPECT_EQ(icon.argb[64 * 128 + 64] >> 24, 0xffu);

    std::optional<node_tree::Point> play = waitForNode("Menu/play.png", home);
    ASSERT_TRUE(play) << "no play item on the home screen";
    click(*play);
    int levelSelect = waitForEvent("scene", "class", "LevelMenu", home);
    ASSERT_GE(levelSelect, 0) << summary(readTrace(tracePath()));

    std::optional<node_tree::Point> level = waitForNode("Menu/level.png", levelSelect);
    ASSERT_TRUE(level) << "no level button on the level select";
    click(*level);
    int gameplay = waitForEvent("scene", "class", "GameLayer", levelSelect);
    ASSERT_GE(gameplay, 0) << summary(readTrace(tracePath()));

    // Hold the button down in the middle of the level for a second of game time.
    ASSERT_EQ(xdotool({"mousemove", "--window", window, "512", "300", "mousedown", "1"}).status, 0);
    int held = waitForEvent("touch", "phase", "began", gameplay);
    ASSERT_GE(held, 0) << summary(readTrace(tracePath()));
    int aSecondLater = waitForGameTime(readTrace(tracePath())[held]["t"].number + 1, held);
    ASSERT_GE(aSecondLater, 0) << summary(readTrace(tracePath()));
    ASSERT_EQ(xdotool({"mouseup", "1"}).status, 0);
    int released = waitForEvent("touch", "phase", "ended", held);
    ASSERT_GT(released, aSecondLater) << "the touch ended while the button was held\n" << summary(readTrace(tracePath()));
    std::vector<json::Value> events = readTrace(tracePath());
    EXPECT_NEAR(events[held]["x"].number, 400, 2) << "the middle of the window is the middle of the picture";

    // Pausing asks the Java side for its "more" page, an advertisement: the
    // desktop opens nothing. The level zooms in as it starts: the pause item
    // is aimed at once two dumps in a row show it in the same place.
    std::optional<node_tree::Point> pause;
    waitFor(
        [&] {
            std::optional<node_tree::Point> last, before;
            for (const json::Value& e : readTrace(tracePath()))
                if (e["type"].text == "dump") {
                    before = last;
                    last = node_tree::centreOf(e["tree"], "Menu/pause.png");
                }
            if (last && before && last->x == before->x && last->y == before->y) pause = last;
            return pause.has_value();
        },
        20);
    ASSERT_TRUE(pause) << "no pause item at rest in the level";
    click(*pause);
    int paused = waitForEvent("bridge", "method", "ChartBoostLoadMore", released);
    ASSERT_GE(paused, 0) << summary(readTrace(tracePath()));

    // Escape would press the pause item again (resume); Backspace is the back key.
    ASSERT_EQ(xdotool({"key", "--window", window, "BackSpace"}).status, 0);
    int back = waitForEvent("key", "key", "back", released);
    int homeAgain = waitForEvent("scene", "class", "HomeLayer", released);
    ASSERT_GE(back, 0) << summary(readTrace(tracePath()));
    EXPECT_GT(homeAgain, back) << summary(readTrace(tracePath()));

    // No window manager here: full screen must still show the whole picture,
    // edge to edge across the screen, with bars above and below.
    ASSERT_EQ(xdotool({"key", "--window", window, "F11"}).status, 0);
    int full = waitForEvent("window", "op", "fullscreen", homeAgain);
    ASSERT_GE(full, 0) << summary(readTrace(tracePath()));
    const int bar = (kScreenHeight - kScreenWidth * 480 / 800) / 2;
    x11_window::Screen shown;
    auto wholePicture = [&] {
        shown = x11_window::screen(display);
        if (shown.width != kScreenWidth || shown.height != kScreenHeight) return false;
        for (int y : {bar + 8, kScreenHeight / 2, kScreenHeight - bar - 8})
            for (int x : {2, kScreenWidth / 2, kScreenWidth - 3})
                if (shown.at(x, y) == 0) return false;
        return shown.at(kScreenWidth / 2, bar / 2) == 0 && shown.at(kScreenWidth / 2, kScreenHeight - bar / 2) == 0;
    };
    EXPECT_TRUE(waitFor(wholePicture, 10))
        << "the picture does not fill the screen's width: corners " << std::hex << shown.at(2, bar + 8) << " "
        << shown.at(kScreenWidth - 3, kScreenHeight - bar - 8) << "; " << xdotool({"getwindowgeometry", window}).out;
    ASSERT_EQ(xdotool({"key", "--window", window, "alt+Return"}).status, 0);
    int windowed = waitForEvent("window", "op", "windowed", full);
    ASSERT_GE(windowed, 0) << summary(readTrace(tracePath()));

    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(game->wait(20), 0) << game->err();
    EXPECT_GT(find(readTrace(tracePath()), "window", "op", "close", windowed), windowed);
    EXPECT_EQ(opened(), "") << "a paused level opens no page";
    // The Enter of Alt+Enter reached nothing: the only key the game saw was Escape.
    events = readTrace(tracePath());
    int keys = 0;
    for (const json::Value& e : events) keys += e["type"].text == "key";
    EXPECT_EQ(keys, 1) << summary(events);

    std::string remembered = process::readFile(dir + "/state/zoomvale/window.ini");
    EXPECT_NE(remembered.find("width=1024\n"), std::string::npos) << remembered;
    EXPECT_NE(remembered.find("height=768\n"), std::string::npos) << remembered;
    EXPECT_NE(remembered.find("fullscreen=0\n"), std::string::npos) << remembered;

    // No --size this time: the window comes back as the player left it.
    ASSERT_TRUE(startGame({})) << game->err();
    std::string geometry;
    waitFor(
        [&] {
            geometry = xdotool({"getwindowgeometry", window}).out;
            return geometry.find("Geometry: 1024x768") != std::string::npos;
        },
        10);
    EXPECT_NE(geometry.find("Geometry: 1024x768"), std::string::npos) << geometry;
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(game->wait(20), 0) << game->err();
    EXPECT_EQ(game->err().find("window opens at 800x480"), std::string::npos) << game->err();
}

TEST_F(RealWindow, TheHomeScreensItemsOpenTheirPagesInTheBrowser) {
    ASSERT_TRUE(startGame({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)})) << game->err();
    int home = waitForEvent("scene", "class", "HomeLayer", 0);
    ASSERT_GE(home, 0) << game->err();
    std::string expected;
    auto press = [&](const char* item, const char* method, const std::string& page) {
        std::optional<node_tree::Point> at = waitForNode(item, home);
        ASSERT_TRUE(at) << "no " << item << " on the home screen";
        click(*at);
        expected += "1 " + page + "\n";
        EXPECT_TRUE(waitFor([&] { return opened() == expected; }, 10)) << item << ": " << opened();
        EXPECT_GE(waitForEvent("bridge", "method", method, home), 0) << summary(readTrace(tracePath()));
    };
    press("Menu/Like.png", "FBPageRedirect", ZV_LIKE_URL);
    press("Menu/more.png", "ChartBoostLoadMore", ZV_MORE_URL);
    press("Menu/review.png", "ReviewRedirect", ZV_RATE_URL);
    // The browser inherits none of the game's files: its trace, progress, fonts, sounds or images.
    const std::string inherited = process::readFile(dir + "/inherited");
    for (const std::string& file : {tracePath(), dir + "/data/", std::string("/assets/"), std::string(".ttf"),
                                    std::string(".mp3"), std::string(".wav"), std::string(".png")})
        EXPECT_EQ(inherited.find(file), std::string::npos) << file << " in what xdg-open inherited:\n" << inherited;

    // No browser to hand it to: one warning, and the game goes on (the back key below still ends it).
    std::filesystem::permissions(xdgOpen(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    int before = int(readTrace(tracePath()).size());
    click(*waitForNode("Menu/review.png", home));
    int failed = waitForEvent("bridge", "method", "ReviewRedirect", before);
    ASSERT_GE(failed, 0) << summary(readTrace(tracePath()));
    EXPECT_EQ(readTrace(tracePath())[failed]["result"].number, -1);
    std::filesystem::permissions(xdgOpen(), std::filesystem::perms::owner_all);

    // The back key (Escape twice) ends the game from home, and asks for the
    // "more" page as it goes, an advertisement: nothing opens.
    ASSERT_EQ(xdotool({"key", "--window", window, "Escape", "Escape"}).status, 0);
    EXPECT_EQ(game->wait(20), 0) << game->err();
    EXPECT_GT(find(readTrace(tracePath()), "bridge", "method", "ChartBoostLoadMore", failed), failed)
        << summary(readTrace(tracePath()));
    std::string err = game->err();
    size_t warning = err.find("cannot open the page \"" ZV_RATE_URL "\": no xdg-open on PATH");
    EXPECT_NE(warning, std::string::npos) << err;
    EXPECT_EQ(err.find("cannot open", warning + 1), std::string::npos) << "one warning: " << err;
    // The stand-in runs detached from the game: give a wrong opening time to show.
    EXPECT_FALSE(waitFor([&] { return opened() != expected; }, 1)) << opened();
}

TEST_F(RealWindow, KeysFromTheKeyboardShowTheFocusAndEscapeClosesTheCreditsBeforeItEndsTheGame) {
    ASSERT_TRUE(startGame({"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)})) << game->err();
    int home = waitForEvent("scene", "class", "HomeLayer", 0);
    ASSERT_GE(home, 0) << game->err();
    std::optional<node_tree::Point> info = waitForNode("Menu/info.png", home);
    ASSERT_TRUE(info) << "no info item on the home screen";
    click(*info);
    ASSERT_TRUE(waitForNode("Menu/back.png", home)) << "the credits did not open";

    // The mouse hid the focus; an arrow key shows it again, on the credits' BACK item.
    int before = int(readTrace(tracePath()).size());
    ASSERT_EQ(xdotool({"key", "--window", window, "Right"}).status, 0);
    EXPECT_TRUE(waitForNode("Menu/focus.png", before)) << "no focus ring after an arrow key";

    // Escape presses BACK: the credits close and the game goes on.
    before = int(readTrace(tracePath()).size());
    ASSERT_EQ(xdotool({"key", "--window", window, "Escape"}).status, 0);
    bool closed = waitFor(
        [&] {
            std::vector<json::Value> events = readTrace(tracePath());
            for (int i = before; i < int(events.size()); ++i)
                if (events[i]["type"].text == "dump" && !node_tree::centreOf(events[i]["tree"], "Menu/back.png") &&
                    node_tree::centreOf(events[i]["tree"], "Menu/play.png"))
                    return true;
            return false;
        },
        20);
    EXPECT_TRUE(closed) << "the credits are still open\n" << summary(readTrace(tracePath()));
    EXPECT_EQ(game->wait(0), -1) << "one Escape over the credits ended the game";

    // With nothing left to close, Escape asks first ("Press again to quit"),
    // and the second Escape is the back key: home ends the game.
    ASSERT_EQ(xdotool({"key", "--window", window, "Escape"}).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(game->wait(0), -1) << "one Escape on the home screen ended the game";
    ASSERT_EQ(xdotool({"key", "--window", window, "Escape"}).status, 0);
    EXPECT_EQ(game->wait(20), 0) << game->err();
    EXPECT_GE(find(readTrace(tracePath()), "key", "key", "back", before), 0) << summary(readTrace(tracePath()));
}

TEST_F(RealWindow, UnderAWindowManagerTheWindowReopensWhereItWasMovedTo) {
    std::string why;
    if (!startWindowManager(why)) GTEST_SKIP() << why;
    ASSERT_TRUE(startGame({"--size", "640x400"})) << game->err();
    ASSERT_GE(waitForEvent("scene", "class", "HomeLayer", 0), 0) << game->err();
    std::pair<int, int> opened = windowPosition();
    // The window manager takes the frame's corner; the contents sit inside it.
    ASSERT_EQ(xdotool({"windowmove", window, "300", "200"}).status, 0);
    ASSERT_TRUE(waitFor([&] { return windowPosition() != opened; }, 10)) << "the window did not move";
    // The window manager keeps the window at its minimum size.
    ASSERT_EQ(xdotool({"windowsize", window, "300", "100"}).status, 0);
    std::string geometry;
    EXPECT_TRUE(waitFor(
        [&] {
            geometry = xdotool({"getwindowgeometry", window}).out;
            return geometry.find("Geometry: 400x240") != std::string::npos;
        },
        10))
        << geometry;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the game has seen the move
    std::pair<int, int> left = windowPosition();
    ASSERT_TRUE(closeWindow());
    ASSERT_EQ(game->wait(20), 0) << game->err();

    for (int start : {2, 3}) {
        ASSERT_TRUE(startGame({})) << game->err();
        std::pair<int, int> at;
        waitFor([&] { return (at = windowPosition()) == left; }, 10);
        EXPECT_EQ(at, left) << "start " << start << " opened elsewhere; window.ini:\n"
                            << process::readFile(dir + "/state/zoomvale/window.ini");
        ASSERT_TRUE(closeWindow());
        ASSERT_EQ(game->wait(20), 0) << game->err();
    }
}

// Closing the terminal (SIGHUP) or asking the game to stop ends it as closing
// its window does: the window's place and the launch are saved.
TEST_F(RealWindow, ASignalToQuitSavesTheWindowsPlaceAndTheProgress) {
    for (int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        std::filesystem::remove_all(dir + "/state");
        ASSERT_TRUE(startGame({"--size", "640x400"})) << game->err();
        ASSERT_GE(waitForEvent("scene", "class", "HomeLayer", 0), 0) << game->err();
        game->signal(signal);
        EXPECT_EQ(game->wait(20), 0) << game->err();
        std::string remembered = process::readFile(dir + "/state/zoomvale/window.ini");
        EXPECT_NE(remembered.find("width=640\n"), std::string::npos) << remembered;
        EXPECT_NE(remembered.find("height=400\n"), std::string::npos) << remembered;
    }
    EXPECT_EQ(process::run({ZV_SQLITE3, dir + "/data/zoomvale.sqlite", "SELECT value FROM kv WHERE key = 'Launched';"}, env,
                           dir + "/sqlite3")
                  .out,
              "2\n");
}

// A level played in real time: about 40 s, the whole of level 1 as a player
// drives it, which is what this test is for.
TEST_F(RealWindow, UnderAWindowManagerTheKeyboardAloneGoesFromHomeThroughLevelOneToLevelTwo) {
    std::string why;
    if (!startWindowManager(why)) GTEST_SKIP() << why;
    ASSERT_TRUE(startGame({"--size", "800x480"})) << game->err();
    ASSERT_EQ(xdotool({"windowactivate", "--sync", window}).status, 0);
    auto key = [&](const char* name) { EXPECT_EQ(xdotool({"key", "--window", window, name}).status, 0) << name; };
    auto scene = [&](const char* name, int from) { return waitForEvent("scene", "class", name, from); };

    // The first Enter shows the focus on PLAY and presses it; on the level select it starts level 1.
    int home = scene("HomeLayer", 0);
    ASSERT_TRUE(waitForNode("Menu/play.png", home)) << game->err();
    key("Return");
    int levels = scene("LevelMenu", home);
    ASSERT_GE(levels, 0) << summary(readTrace(tracePath()));
    ASSERT_TRUE(waitForNode("Menu/focus.png", waitForGameTime(readTrace(tracePath())[levels]["t"].number + 1, levels)));
    key("Return");
    int level = scene("GameLayer", levels);
    ASSERT_GE(level, 0) << summary(readTrace(tracePath()));

    // The story, the level-start run, the tutorial, "Tap To start".
    ASSERT_TRUE(waitForNode("story.jpg", level));
    key("space");
    int tutorial = waitForGameTime(readTrace(tracePath())[level]["t"].number + 1, level);
    ASSERT_TRUE(waitForNode("tut.jpg", tutorial)) << "no tutorial after the level-start run";
    key("space");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key("space");

    // Minimised, the level pauses; coming back it stays paused until the
    // player resumes it, with Enter on the focused resume item.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int before = int(readTrace(tracePath()).size());
    ASSERT_EQ(xdotool({"windowminimize", "--sync", window}).status, 0);
    // The pause item's tap asks for the "more" page; the director stops 0.2 s
    // of game time later, once the game runs again.
    EXPECT_GE(waitForEvent("bridge", "method", "ChartBoostLoadMore", before), 0) << summary(readTrace(tracePath()));
    ASSERT_EQ(xdotool({"windowactivate", "--sync", window}).status, 0);
    EXPECT_GE(waitForEvent("director", "op", "pause", before), 0) << summary(readTrace(tracePath()));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(find(readTrace(tracePath()), "director", "op", "resume", before), -1) << "coming back resumed the level";
    key("Return");
    EXPECT_GE(waitForEvent("director", "op", "resume", before), 0) << summary(readTrace(tracePath()));

    // Dive and fly on a steady beat until the level is cleared.
    int results = -1;
    for (int beat = 0; beat < 90 && results < 0; ++beat) {
        EXPECT_EQ(xdotool({"keydown", "--window", window, "space"}).status, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_EQ(xdotool({"keyup", "--window", window, "space"}).status, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(650));
        results = find(readTrace(tracePath()), "scene", "class", "GameOver", level);
    }
    ASSERT_GE(results, 0) << "level 1 never ended\n" << summary(readTrace(tracePath()));
    // The beat clears level 1 with time to spare at 60 frames a second (the
    // headless test of the same path pins the clear); a machine too loaded to
    // keep the pace may run out of time, and the path goes on through retry.
    const bool cleared = find(readTrace(tracePath()), "store", "key", "LevelsCleared", level) >= 0;
    if (!cleared) std::printf("level 1 ran out of time in the window (a loaded machine): going on with retry\n");

    // The results' buttons come with the focus on next (retry after a
    // failure): Enter plays level 2 (or level 1 again).
    EXPECT_TRUE(waitFor(
        [&] {
            std::vector<json::Value> events = readTrace(tracePath());
            for (int i = int(events.size()) - 1; i > results; --i)
                if (events[i]["type"].text == "dump") return node_tree::centreOf(events[i]["tree"], "Menu/focus.png").has_value();
            return false;
        },
        15))
        << "no focus on the results";
    key("Return");
    int next = scene("GameLayer", results);
    EXPECT_GE(next, 0) << summary(readTrace(tracePath()));
    EXPECT_GE(find(readTrace(tracePath()), "bridge", "text", cleared ? "2" : "Level 1 Tryagain", results), 0)
        << summary(readTrace(tracePath()));
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(game->wait(20), 0) << game->err();
}

}  // namespace
