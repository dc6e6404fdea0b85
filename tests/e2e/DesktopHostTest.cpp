// The desktop host's event handling on a real (offscreen) SDL window: mouse
// and finger events become touches in design points, the keys, game
// controllers (SDL's virtual pad) and window events reach the menu focus,
// the back key, the application and the frame loop.
#include "engine/platform/desktop/DesktopHost.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Trace.h"
#include "engine/director/Director.h"
#include "engine/input/ExitScreen.h"
#include "engine/input/FingerScreen.h"
#include "engine/input/QuitConfirm.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/desktop/GLSurface.h"
#include "engine/platform/desktop/VirtualPad.h"

namespace {

/// A menu item that notes its name in a log when a tap activates it.
class NamedItem : public zv::MenuItem {
public:
    // The log is held by reference and must outlive the item. addMenu passes the log of the layer
    // that the menu is then added to.
    NamedItem(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
        // Items that share a row in these tests stand at least 100 points apart, so at 80 points
        // wide they do not overlap and a tap belongs to one of them.
        setContentSize({80, 40});
    }
    void activate() override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Stands in for a game screen. Besides noting its touches and the back key, it answers the host's
// two questions, whether a level is being played and whether the back key would end the game, from
// plain flags that a test flips between frames.
class RecordingLayer : public zv::Layer, public zv::FingerScreen, public zv::ExitScreen {
public:
    // Both kinds of input are switched on here because the tests read what the callbacks below
    // write to the log.
    RecordingLayer() {
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    void touchesBegan(const zv::TouchSet& t) override {
        note("began", t);
        // The log rounds positions down to whole points; this list keeps them as they came, for
        // the letterbox test, which compares them within a tolerance.
        for (zv::Touch* touch : t) began.push_back(touch->getLocation());
    }
    void touchesMoved(const zv::TouchSet& t) override { note("moved", t); }
    void touchesEnded(const zv::TouchSet& t) override { note("ended", t); }
    void touchesCancelled(const zv::TouchSet& t) override { note("cancelled", t); }
    void keyBackClicked() override { log.push_back("back"); }
    bool fingerKeysPlay() const override { return fingerPlays; }
    bool backKeyEndsGame() const override { return endsGame; }

    bool fingerPlays = false;
    bool endsGame = false;
    std::vector<std::string> log;
    std::vector<zv::Vec2> began;  ///< where each touch began, in design points

private:
    // One entry for each touch in the set, as "phase id x,y": touch 0 beginning at (200, 360)
    // becomes "began 0 200,360". The phase comes first and is followed by a space, which the level
    // test uses to cut it off.
    void note(const char* phase, const zv::TouchSet& touches) {
        for (zv::Touch* t : touches)
            log.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                          std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
    }
};

// Stops the director in the background and starts it again in the foreground, which is what the
// tests' counts of director frames rest on. A test only has to construct one: it is handed to
// nothing, and its log still fills.
class RecordingApp : public zv::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        log.push_back("background");
        zv::Director::shared().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log.push_back("foreground");
        zv::Director::shared().startAnimation();
    }
    std::vector<std::string> log;
};

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        zv::GLSurface::Options o;
        std::string error;
        // A window on SDL's offscreen driver: it has window events, no display.
        ASSERT_TRUE(surface.open(o, &error)) << error;
        // The director is shared by the whole process, so it is purged and set up afresh for each
        // test, and started again in case it was left stopped.
        zv::Director& d = zv::Director::shared();
        d.purge();
        // The window opens at 800 x 480 pixels, the same as the design size, so in most tests a
        // pixel is a point and only y is turned over: pixel (200, 120) is point (200, 360), since
        // 480 - 120 = 360.
        d.setFrameSize(float(surface.widthPixels()), float(surface.heightPixels()));
        d.setDesignResolutionSize(800, 480);
        d.setRenderer(nullptr);
        d.startAnimation();
        zv::Scene* scene = zv::Scene::create();
        // The scene keeps its own reference, so the one from `new` is given back right after
        // addChild. From then on `layer` is a borrowed pointer, good for as long as the scene
        // lives.
        layer = new RecordingLayer();
        scene->addChild(layer);
        layer->release();
        d.runWithScene(scene);
        // SDL drops a pad's input while no window of the process has the
        // keyboard focus, and an offscreen window never has it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Opening the window can queue events of its own. They are thrown away so that the first
        // thing a host handles is what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // Touches are cancelled while the layer that may hold them still exists, before the purge
        // lets the scene go.
        zv::TouchInput::shared().cancelAll();
        // A sink set by a test captures that test's local variables by reference, and those are
        // gone by now, so it must be removed before anything else can be traced.
        zv::trace::setSink({});
        // The view fit is process-wide state as well; the letterbox test changes it, and the tests
        // after it expect the usual fit.
        zv::Director::shared().setViewFit(zv::ViewFit::NoBorder);
        zv::Director::shared().purge();
        zv::Director::shared().startAnimation();
        surface.close();
    }

    // SDL copies the event into its queue, so the address of the parameter may be passed. Nothing
    // happens until a host runs a frame and takes the events in the order they were pushed.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and the position sits in a different member for motion than for
        // buttons, so the type decides which one is filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = 1;  // the pointer moved to get there
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    /// A new screen (a new scene and layer) in place of the one running, from the next frame.
    void replaceScreen() {
        zv::Scene* scene = zv::Scene::create();
        // `layer` moves to the new layer at once, although the scene changes only with the next
        // frame. The new layer has an empty log and both flags false, and items made for the old
        // screen must not be used once that screen is gone.
        layer = new RecordingLayer();
        scene->addChild(layer);
        layer->release();
        zv::Director::shared().replaceScene(scene);
    }
    /// A menu of items named after where they stand, in design points.
    std::map<std::string, NamedItem*> addMenu(std::initializer_list<std::pair<std::string, zv::Vec2>> items) {
        zv::Menu* menu = zv::Menu::create({});
        // With the menu at the origin, an item's position inside it is also its position on the
        // screen, so tests can give plain design points.
        menu->setPosition(0, 0);
        std::map<std::string, NamedItem*> byName;
        for (const auto& [name, at] : items) {
            // The item writes to the log of the layer current at this moment, so after
            // replaceScreen a test has to call addMenu again. The map returned holds borrowed
            // pointers; the menu keeps the items.
            auto* item = new NamedItem(name, layer->log);
            item->setPosition(at);
            menu->addItem(item);
            item->release();
            byName[name] = item;
        }
        layer->addChild(menu);
        return byName;
    }
    // "none" means that nothing has the focus, "?" that something outside `items` has it, so a
    // mistaken focus does not pass for a missing one.
    std::string focusedName(zv::DesktopHost& host, const std::map<std::string, NamedItem*>& items) {
        for (const auto& [name, item] : items)
            if (host.keys().focused() == item) return name;
        return host.keys().focused() ? "?" : "none";
    }
    // The defaults make a fresh press without modifiers. The repeat count stays 0 from the zeroed
    // event; a test that wants a held key sets it to 1 itself.
    SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
        // mouse() fills in the left button, which is then replaced. This suits the button event
        // types only, since motion uses another member of the union.
        SDL_Event e = mouse(type, x, y);
        e.button.button = which;
        return e;
    }
    SDL_Event window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
    /// Runs `frames` host frames; returns the director frames that ran.
    unsigned runFrames(zv::DesktopHost& host, unsigned long frames) {
        // Host frames and director frames are counted apart. The loop stops by the host's count,
        // so it ends even while the director is stopped: three host frames in the background
        // return 0 here. With the host at frame 1 and `frames` 3, it runs until the count is 4.
        unsigned before = zv::Director::shared().getTotalFrames();
        unsigned long stopAt = host.frameCount() + frames;
        host.run([&](double) { return host.frameCount() < stopAt; });
        return zv::Director::shared().getTotalFrames() - before;
    }

    zv::GLSurface surface;
    // The tests make their own application, or none.
    zv::HostCore core{nullptr};
    RecordingLayer* layer = nullptr;
};

TEST_F(DesktopHostTest, MouseFingersAndKeysBecomeTouchesAndTheBackKey) {
    zv::DesktopHost host(core, surface, {});
    // All the events below are handled in the single frame at the end, in the order pushed.
    push(mouse(SDL_MOUSEBUTTONDOWN, 200, 120));
    push(mouse(SDL_MOUSEMOTION, 210, 130));
    push(mouse(SDL_MOUSEBUTTONUP, 210, 130));
    push(mouse(SDL_MOUSEMOTION, 300, 300));  // no button held: nothing
    // Finger positions are fractions of the window, measured from the top: 0.5 of 800 is 400, and
    // 0.25 of 480 is 120, which becomes y 360. The layer sees touch id 1, not SDL's 77.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);
    finger.type = SDL_FINGERUP;
    push(finger);
    push(key(SDLK_ESCAPE));
    push(key(SDLK_BACKSPACE));
    push(key(SDLK_AC_BACK));
    // This would be the fourth press of a back key; the log below has three, because a repeat is
    // not a press.
    SDL_Event repeat = key(SDLK_ESCAPE);
    repeat.key.repeat = 1;
    push(repeat);
    runFrames(host, 1);
    EXPECT_EQ(layer->log, (std::vector<std::string>{"began 0 200,360", "moved 0 210,350", "ended 0 210,350",
                                                    "began 1 400,360", "ended 1 400,360", "back", "back", "back"}));
}

TEST_F(DesktopHostTest, FocusLossSendsTheAppToTheBackgroundAndTheLoopStops) {
    RecordingApp app;
    zv::DesktopHost host(core, surface, {});
    // The button is not let go, so a touch is still down when the focus is lost and there is
    // something to cancel.
    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    runFrames(host, 1);
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    // Losing the focus and being minimised can both be reported for one departure, as can the two
    // events on the way back. The application must hear of each change once: its log has a single
    // "background" and a single "foreground".
    push(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(runFrames(host, 3), 0u) << "events come first: not even the frame of the event runs";
    EXPECT_TRUE(host.isInBackground());
    EXPECT_EQ(layer->log.back(), "cancelled 0 100,380") << "a held touch is cancelled";
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(runFrames(host, 2), 2u);
    EXPECT_EQ(app.log, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DesktopHostTest, HeadlessIgnoresFocusAndCountsFixedFrames) {
    RecordingApp app;
    zv::DesktopHost::Options o;
    o.headless = true;
    o.maxFrames = 30;
    zv::DesktopHost host(core, surface, o);
    // Were this acted on, the application would stop the director and the director's time would
    // stand still. The empty log and the half second below show that it is ignored.
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    double before = zv::Director::shared().getTotalTime();
    // No condition is passed, so maxFrames is what ends the loop. At a fixed 1/60 s, 30 frames are
    // 0.5 s on the director's clock and on the host's alike.
    host.run(nullptr);
    EXPECT_TRUE(app.log.empty());
    EXPECT_EQ(host.frameCount(), 30u);
    EXPECT_NEAR(zv::Director::shared().getTotalTime() - before, 0.5, 1e-6);
    EXPECT_NEAR(host.hostTime(), 0.5, 1e-9);
}

TEST_F(DesktopHostTest, QuitAndTheDirectorsEndStopTheLoop) {
    zv::DesktopHost host(core, surface, {});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // Events are handled before a frame runs, so a quit that is already waiting leaves the count
    // at 0.
    host.run(nullptr);
    EXPECT_EQ(host.frameCount(), 0u);
    // The quit event has been used up by the first run, so the second one can return only because
    // the director has ended.
    zv::Director::shared().end();
    host.run(nullptr);
    EXPECT_EQ(host.frameCount(), 0u);
}

TEST_F(DesktopHostTest, TheMouseIsMappedThroughTheLetterboxOnAnyWindowShape) {
    zv::Director& d = zv::Director::shared();
    d.setViewFit(zv::ViewFit::Letterbox);
    // Points near the corners, where the pause button and the play item sit.
    const zv::Vec2 targets[] = {{770, 450}, {690, 80}, {30, 30}};
    // One window is taller in shape than the 5:3 design and one is upright. At 1024 x 768 the
    // scale is 1024 / 800 = 1.28 and the picture 614.4 pixels high; at 480 x 800 it is 0.6 and
    // 288. The rest of the height is bars, which the mapping has to take into account.
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{480, 800}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        zv::GLSurface::Options o;
        o.widthPixels = w;
        o.heightPixels = h;
        std::string error;
        ASSERT_TRUE(surface.open(o, &error)) << error;
        // Reopening changes only the window. The director must be told the new size, or its policy
        // would still map for the old one.
        d.setFrameSize(float(surface.widthPixels()), float(surface.heightPixels()));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        zv::DesktopHost host(core, surface, {});
        layer->began.clear();
        for (zv::Vec2 target : targets) {
            // The director's own policy turns the point into a pixel, and the host has to turn the
            // pixel back. The pixel must lie inside the window, because a position beyond it
            // counts as leaving and begins no touch that stays.
            zv::Vec2 pixel = d.getViewPolicy().pointToPixel(target);
            ASSERT_GE(pixel.x, 0);
            ASSERT_LT(pixel.x, w);
            ASSERT_GE(pixel.y, 0);
            ASSERT_LT(pixel.y, h);
            push(mouse(SDL_MOUSEBUTTONDOWN, int(pixel.x), int(pixel.y)));
            push(mouse(SDL_MOUSEBUTTONUP, int(pixel.x), int(pixel.y)));
        }
        runFrames(host, 1);
        // Checked with ASSERT because the loop below indexes `began` by target.
        ASSERT_EQ(layer->began.size(), std::size(targets));
        for (size_t i = 0; i < std::size(targets); ++i) {
            // A pixel is at most 1 / 0.6 points wide.
            EXPECT_NEAR(layer->began[i].x, targets[i].x, 2);
            EXPECT_NEAR(layer->began[i].y, targets[i].y, 2);
        }
    }
}

TEST_F(DesktopHostTest, OnlyTheLeftButtonTouchesAndLeavingTheWindowEndsTheTouch) {
    zv::DesktopHost host(core, surface, {});
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100));
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 100));
    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 100));
    push(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 100));
    runFrames(host, 1);
    // The message is built only when the expectation fails, that is, when the log has a first
    // entry, so front() is not reached on an empty log.
    EXPECT_TRUE(layer->log.empty()) << layer->log.front();

    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    // Leaving carries no position, so the touch ends at the last one known, 790,380. The later
    // motion and release belong to no touch and leave no entry.
    push(mouse(SDL_MOUSEMOTION, 790, 100));
    push(window(SDL_WINDOWEVENT_LEAVE));
    push(mouse(SDL_MOUSEMOTION, 500, 100));  // back in with the button still held: no touch
    push(mouse(SDL_MOUSEBUTTONUP, 500, 100));
    // A captured pointer reports positions beyond the window: that is leaving too.
    push(mouse(SDL_MOUSEBUTTONDOWN, 200, 200));
    // 900 lies beyond the 800 pixels of the window. The touch ends at its last point inside,
    // 200,280, without a "moved" to the outside position.
    push(mouse(SDL_MOUSEMOTION, 900, 200));
    push(mouse(SDL_MOUSEBUTTONUP, 900, 200));
    runFrames(host, 1);
    EXPECT_EQ(layer->log, (std::vector<std::string>{"began 0 100,380", "moved 0 790,380", "ended 0 790,380",
                                                    "began 0 200,280", "ended 0 200,280"}));
    EXPECT_EQ(zv::TouchInput::shared().activeCount(), 0u);
}

TEST_F(DesktopHostTest, AltEnterTogglesFullScreenAndItsEnterNeverReachesTheGame) {
    std::vector<std::string> ops;
    // Notes the first field of a "window" record, which says what was done, and a bare "key" for a
    // key record. The list expected at the end has no "key" in it, so a key record from any of
    // these presses would fail the test.
    zv::trace::setSink([&](const char* type, const std::vector<zv::trace::Field>& fields) {
        if (std::string(type) == "window") ops.push_back(fields.at(0).s);
        if (std::string(type) == "key") ops.push_back("key");
    });
    zv::DesktopHost host(core, surface, {});
    push(key(SDLK_RETURN, KMOD_LALT));
    runFrames(host, 1);
    EXPECT_TRUE(surface.isFullscreen());
    // Keypad Enter with the right Alt must do the same as Enter with the left one; here it takes
    // the window back out of full screen.
    push(key(SDLK_KP_ENTER, KMOD_RALT));
    runFrames(host, 1);
    EXPECT_FALSE(surface.isFullscreen());
    EXPECT_TRUE(layer->log.empty()) << layer->log.front();
    // The menu is empty in this test, so plain Enter becomes a touch on the layer itself: one
    // "began" and one "ended" are the two entries counted below.
    push(key(SDLK_RETURN));
    push(key(SDLK_RETURN, KMOD_NONE, SDL_KEYUP));
    push(key(SDLK_F11));
    runFrames(host, 1);
    EXPECT_TRUE(surface.isFullscreen()) << "plain Enter is no toggle, F11 is";
    EXPECT_EQ(layer->log.size(), 2u) << "plain Enter is the game's: a tap";
    EXPECT_EQ(ops, (std::vector<std::string>{"fullscreen", "windowed", "fullscreen"}));
    // The window keeps the size it had before full screen, to be remembered.
    zv::GLSurface::Placement p = surface.placement();
    EXPECT_TRUE(p.fullscreen);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 480);
}

TEST_F(DesktopHostTest, TheCursorHidesOnlyInFullScreenWhileTheGameSaysALevelIsPlayed) {
    zv::DesktopHost host(core, surface, {});
    // SDL_QUERY makes SDL_ShowCursor report the state without changing it.
    auto cursorShown = [] { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; };
    // Two things decide: the game's wish and full screen. The steps change one at a time, and the
    // cursor must be hidden only when both hold. No frame is run in between, so each call has to
    // take effect at once.
    host.setCursorHiddenInFullscreen(true);
    EXPECT_TRUE(cursorShown()) << "a window always shows it";
    host.toggleFullscreen();
    EXPECT_FALSE(cursorShown());
    host.setCursorHiddenInFullscreen(false);  // a menu, or the pause overlay
    EXPECT_TRUE(cursorShown());
    host.setCursorHiddenInFullscreen(true);
    EXPECT_FALSE(cursorShown());
    host.toggleFullscreen();
    EXPECT_TRUE(cursorShown());
}

TEST_F(DesktopHostTest, ArrowsMoveTheFocusToTheNearestItemThatWayAndEnterTapsIt) {
    zv::DesktopHost host(core, surface, {});
    auto items = addMenu({{"left", {200, 240}}, {"middle", {400, 240}}, {"right", {600, 240}}, {"top", {400, 400}}});
    std::vector<std::string> seen;
    // With no focus yet the search starts at the window's middle, (400, 240), where "middle"
    // itself stands, so the first Right goes to "right". From "left", Up reaches "top", and Right
    // from there comes down to "right", as nothing else lies that way. The second Left in a row at
    // the edge and the last Down find nothing.
    for (SDL_Keycode k : {SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN}) {
        push(key(k));
        runFrames(host, 1);
        seen.push_back(focusedName(host, items));
    }
    // From the middle of the window the first Right finds the item beyond it;
    // a key with nothing that way keeps the focus where it is.
    EXPECT_EQ(seen, (std::vector<std::string>{"right", "middle", "left", "left", "top", "right", "right"}));
    // A held arrow's repeats walk on; a held Escape's do nothing more.
    SDL_Event held = key(SDLK_LEFT);
    held.key.repeat = 1;
    push(held);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "middle") << "an arrow held down moves the focus again";
    // With a back item on the screen, an Escape that was acted on would press it and write
    // "right". The role is taken away again so that the steps below see a plain item.
    items["right"]->setRole(zv::MenuItem::Role::Back);
    held = key(SDLK_ESCAPE);
    held.key.repeat = 1;
    push(held);
    runFrames(host, 1);
    items["right"]->setRole(zv::MenuItem::Role::Plain);
    EXPECT_EQ(layer->log, std::vector<std::string>{}) << "a repeated Escape closes nothing";
    // Right and Left bring the focus from "middle" to "right" and back, then Enter taps it. The
    // log holds the item's name and no "began" or "ended", since a touch the menu takes does not
    // reach the layer.
    push(key(SDLK_RIGHT));
    push(key(SDLK_LEFT));
    push(key(SDLK_RETURN));
    push(key(SDLK_RETURN, KMOD_NONE, SDL_KEYUP));
    runFrames(host, 1);
    EXPECT_EQ(layer->log, (std::vector<std::string>{"middle"})) << "a tap on the item, which the menu takes";

    items["middle"]->setVisible(false);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "none") << "a hidden item loses the focus";
    // Both events fall in one frame: the arrow gives a focus and the mouse, coming after it, takes
    // it away.
    push(key(SDLK_RIGHT));
    push(mouse(SDL_MOUSEMOTION, 10, 10));
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "none") << "the mouse hides the focus";
    // Space is only the finger of a level being played: here it does nothing.
    push(key(SDLK_SPACE));
    push(key(SDLK_SPACE, KMOD_NONE, SDL_KEYUP));
    runFrames(host, 1);
    EXPECT_EQ(layer->log.size(), 1u);
    // With no item to focus first, Enter is a tap on a free spot: the screen's own touch.
    push(key(SDLK_RETURN));
    push(key(SDLK_RETURN, KMOD_NONE, SDL_KEYUP));
    runFrames(host, 1);
    ASSERT_EQ(layer->log.size(), 3u);
    // Entry 0 is still "middle" from before. The touch made by the keys has the id -2, apart from
    // the mouse's 0; where the free spot lies is left open, so only the start of each entry is
    // compared.
    EXPECT_EQ(layer->log[1].rfind("began -2 ", 0), 0u) << layer->log[1];
    EXPECT_EQ(layer->log[2].rfind("ended -2 ", 0), 0u) << layer->log[2];
}

TEST_F(DesktopHostTest, EscapeAndPadBPressTheBackItemElseThePauseItemElseAreTheBackKey) {
    zv::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.connect(&error)) << error;
    zv::DesktopHost host(core, surface, {});
    // The host learns of the pad from SDL's events, so a frame has to run before it can be called
    // connected.
    runFrames(host, 1);
    ASSERT_TRUE(host.pad().isConnected());
    auto items = addMenu({{"plain", {100, 100}}, {"back", {200, 100}}, {"pause", {300, 100}}});
    items["back"]->setRole(zv::MenuItem::Role::Back);
    items["pause"]->setRole(zv::MenuItem::Role::Pause);
    // Presses Escape and then B, and hands back what the two wrote, one entry each if they agree.
    // B is let go in a frame of its own, so that the next call is a new press and not a button
    // still held.
    auto escapeAndB = [&] {
        push(key(SDLK_ESCAPE));
        runFrames(host, 1);
        pad.setButton(SDL_CONTROLLER_BUTTON_B, true);
        runFrames(host, 1);
        pad.setButton(SDL_CONTROLLER_BUTTON_B, false);
        runFrames(host, 1);
        std::vector<std::string> log = layer->log;
        layer->log.clear();
        return log;
    };
    // An item that is hidden or disabled is passed over, so taking away the back item and then the
    // pause item walks down the whole order. The last "back" comes from the layer's own back key,
    // not from an item.
    EXPECT_EQ(escapeAndB(), (std::vector<std::string>{"back", "back"})) << "the back item first";
    items["back"]->setVisible(false);
    EXPECT_EQ(escapeAndB(), (std::vector<std::string>{"pause", "pause"})) << "then the pause item";
    items["pause"]->setEnabled(false);
    EXPECT_EQ(escapeAndB(), (std::vector<std::string>{"back", "back"})) << "then the back key";
    EXPECT_EQ(layer->log, std::vector<std::string>{});

    // With both items available again, Escape would press the back item. Backspace goes past it to
    // the layer, while P and Start go straight to the pause item although a back item is there.
    items["back"]->setVisible(true);
    items["pause"]->setEnabled(true);
    push(key(SDLK_BACKSPACE));
    push(key(SDLK_p));
    runFrames(host, 1);
    pad.setButton(SDL_CONTROLLER_BUTTON_START, true);
    runFrames(host, 1);
    EXPECT_EQ(layer->log, (std::vector<std::string>{"back", "pause", "pause"}))
        << "Backspace is always the back key; P and Start press the pause item";
}

TEST_F(DesktopHostTest, InALevelBeingPlayedThePressKeysAndButtonsHoldOneFinger) {
    zv::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.connect(&error)) << error;
    zv::DesktopHost host(core, surface, {});
    runFrames(host, 1);
    auto items = addMenu({{"pause", {770, 450}}});
    layer->fingerPlays = true;
    // Cuts each entry at its first space and joins what is left, so "began -2 ..." becomes "began
    // ". An entry without a space, such as an item's name, is kept whole and would show. The log
    // is emptied, so each call tells what happened since the last one.
    auto phases = [&] {
        std::string out;
        for (const std::string& entry : layer->log) out += entry.substr(0, entry.find(' ')) + " ";
        layer->log.clear();
        return out;
    };
    struct Source {
        const char* name;
        std::function<void(bool down)> set;
    };
    // The key is captured by value because the function returned outlives this call's parameter.
    auto keyboard = [&](SDL_Keycode k) {
        return [this, k](bool down) { push(key(k, KMOD_NONE, down ? SDL_KEYDOWN : SDL_KEYUP)); };
    };
    const Source sources[] = {
        {"Space", keyboard(SDLK_SPACE)},
        {"W", keyboard(SDLK_w)},
        {"Up", keyboard(SDLK_UP)},
        {"A", [&](bool down) { pad.setButton(SDL_CONTROLLER_BUTTON_A, down); }},
        {"right trigger", [&](bool down) { pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? 1.0f : 0.0f); }},
    };
    for (const Source& source : sources) {
        source.set(true);
        // Two frames with the press held must give a single "began": holding is not pressing
        // again.
        runFrames(host, 2);
        EXPECT_EQ(phases(), "began ") << source.name << " held dives";
        source.set(false);
        runFrames(host, 1);
        EXPECT_EQ(phases(), "ended ") << source.name << " released flies";
    }
    // Held together they are one finger, lifted with the last.
    for (const Source& source : sources) source.set(true);
    runFrames(host, 1);
    // Each round first reads what the step before it caused, then lets one source go. The first
    // round therefore sees the "began" of the common press, the others must see nothing while some
    // source is still down, and the "ended" of the last release is read after the loop.
    for (const Source& source : sources) {
        EXPECT_EQ(phases(), &source == sources ? "began " : "") << source.name;
        source.set(false);
        runFrames(host, 1);
    }
    EXPECT_EQ(phases(), "ended ");
    EXPECT_EQ(focusedName(host, items), "none") << "no focus while a level plays";

    // Paused, the same keys and the stick move a focus instead.
    layer->fingerPlays = false;
    // With no focus yet the search starts from the middle of the window, and the pause item at
    // (770, 450) lies to the right of it. The stick must cause no touch, which the empty phases
    // below confirm.
    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 1);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "pause");
    EXPECT_EQ(phases(), "");
}

TEST_F(DesktopHostTest, TheFirstPadConnectedPlaysAndTheNextTakesOverWhenItGoes) {
    zv::DesktopHost host(core, surface, {});
    auto items = addMenu({{"left", {200, 240}}, {"right", {600, 240}}});
    zv::VirtualPad first, second;
    std::string error;
    ASSERT_TRUE(first.connect(&error)) << error;
    ASSERT_TRUE(second.connect(&error)) << error;
    runFrames(host, 1);
    ASSERT_TRUE(host.pad().isConnected());
    // The second pad's press must be ignored while the first is there. It stays held, so when the
    // second pad takes over it is released and another direction pressed, to give an unmistakable
    // new press.
    second.setButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "none") << "only the first pad plays";
    first.setButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "right");

    // The focus stays on "right" while the pads change over, so the second pad's Left has "left"
    // to move to.
    first.disconnect();
    runFrames(host, 1);
    ASSERT_TRUE(host.pad().isConnected()) << "the second pad took over";
    second.setButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    second.setButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "left");
    second.disconnect();
    runFrames(host, 1);
    EXPECT_FALSE(host.pad().isConnected());
}

TEST_F(DesktopHostTest, OnAScreenThatEndsTheGameEscapeAndBAskAgainForThreeSeconds) {
    zv::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.connect(&error)) << error;
    zv::DesktopHost::Options o;
    o.headless = true;  // fixed 1/60 s frames: the three seconds are 180 of them
    zv::DesktopHost host(core, surface, o);
    runFrames(host, 1);
    layer->endsGame = true;
    // Looks two levels down from the running scene, at the children of its children, for a label
    // with the confirm text. A hint placed at another depth would not be found.
    auto hintShown = [] {
        for (const auto& child : zv::Director::shared().getRunningScene()->getChildren())
            for (const auto& grandchild : child->getChildren())
                if (auto* label = dynamic_cast<zv::Label*>(grandchild.get());
                    label && label->getString() == zv::QuitConfirm::kText)
                    return true;
        return false;
    };
    push(key(SDLK_ESCAPE));
    runFrames(host, 1);
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(layer->log, std::vector<std::string>{}) << "the first press only asks";
    // One frame has handled Escape; 170 more and the one that handles B make 171, and 171 / 60 =
    // 2.85 s, just inside the three seconds.
    runFrames(host, 170);
    pad.setButton(SDL_CONTROLLER_BUTTON_B, true);
    runFrames(host, 1);
    pad.setButton(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(layer->log, std::vector<std::string>{"back"}) << "B 2.85 s after Escape: the back key";

    layer->log.clear();
    push(key(SDLK_ESCAPE));
    // The first of the 181 frames handles Escape and the other 180 use up the three seconds, so
    // the hint must be gone at the end.
    runFrames(host, 181);
    EXPECT_FALSE(hintShown()) << "the hint goes after 3 s";
    push(key(SDLK_ESCAPE));
    runFrames(host, 1);
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(layer->log, std::vector<std::string>{}) << "too late: asked again";
    // The hint is on the screen at this moment, yet Backspace goes to the back key directly,
    // without asking or needing it.
    push(key(SDLK_BACKSPACE));
    runFrames(host, 1);
    EXPECT_EQ(layer->log, std::vector<std::string>{"back"}) << "Backspace never asks";

    layer->log.clear();
    // Asking depends on the screen: once the layer says that its back key does not end the game, a
    // single Escape reaches it.
    layer->endsGame = false;
    push(key(SDLK_ESCAPE));
    runFrames(host, 1);
    EXPECT_EQ(layer->log, std::vector<std::string>{"back"}) << "where the back key does not quit, it is not asked";
}

TEST_F(DesktopHostTest, LeavingTheWindowOrUnpluggingThePadPausesALevelBeingPlayedOnly) {
    RecordingApp app;
    zv::DesktopHost host(core, surface, {});
    auto items = addMenu({{"pause", {770, 450}}});
    items["pause"]->setRole(zv::MenuItem::Role::Pause);
    runFrames(host, 1);
    struct Case {
        const char* why;
        bool playing;
        std::function<void()> leave, comeBack;
        std::vector<std::string> expected;
    };
    // Makes the pair of functions for leaving and coming back. The event codes are captured by
    // value, since the functions are called long after this one has returned.
    auto windowEvents = [this](Uint8 away, Uint8 back) {
        return std::pair{std::function<void()>([this, away] { push(window(away)); }),
                         std::function<void()>([this, back] { push(window(back)); })};
    };
    auto [focusLost, focusGained] = windowEvents(SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED);
    auto [minimised, restored] = windowEvents(SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED);
    const Case cases[] = {
        {"focus lost while playing", true, focusLost, focusGained, {"pause"}},
        {"minimised while playing", true, minimised, restored, {"pause"}},
        {"focus lost while paused: stays paused", false, focusLost, focusGained, {}},
    };
    for (const Case& c : cases) {
        // The pause item only writes its name and does not clear fingerPlays, so the layer still
        // counts as playing on the way back. A press on return would therefore show as a second
        // "pause".
        layer->fingerPlays = c.playing;
        layer->log.clear();
        c.leave();
        runFrames(host, 1);
        EXPECT_TRUE(host.isInBackground()) << c.why;
        c.comeBack();
        runFrames(host, 1);
        EXPECT_FALSE(host.isInBackground()) << c.why;
        EXPECT_EQ(layer->log, c.expected) << c.why << " (coming back presses nothing)";
    }

    zv::VirtualPad first, second;
    std::string error;
    ASSERT_TRUE(first.connect(&error)) << error;
    ASSERT_TRUE(second.connect(&error)) << error;
    runFrames(host, 1);
    // The last case left the flag false, so it is set again; without it neither unplugging could
    // be expected to pause anything.
    layer->fingerPlays = true;
    layer->log.clear();
    // Two pads are connected in order to tell a handover from a loss: the first to go has a
    // successor and play continues, the second has none.
    first.disconnect();
    runFrames(host, 1);
    EXPECT_EQ(layer->log, std::vector<std::string>{}) << "another pad takes over: play goes on";
    second.disconnect();
    runFrames(host, 1);
    EXPECT_EQ(layer->log, std::vector<std::string>{"pause"}) << "the last pad gone: the level pauses";
}

TEST_F(DesktopHostTest, TheFirstItemIsFocusedFromTheFirstFrameAndHeldKeysWaitForANewPress) {
    RecordingApp app;  // the director's frames run, and change the scene
    zv::DesktopHost host(core, surface, {});
    auto items = addMenu({{"left", {200, 240}}, {"first", {400, 240}}, {"right", {600, 240}}});
    items["first"]->setFocusFirst(true);
    // The focus has a place to start from the first frame, but it is not shown until a key or a
    // pad gives a reason to.
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "none") << "no key used yet: no ring";
    zv::VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.connect(&error)) << error;
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "first") << "a pad plugged in shows the ring on the first item";
    SDL_Event still = mouse(SDL_MOUSEMOTION, 10, 10);
    // A motion event without movement: yrel is 0 from the zeroed event, and xrel is put back to 0
    // here. The same event with xrel 1 hides the ring below.
    still.motion.xrel = 0;
    push(still);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "first") << "a window restored under a pointer at rest keeps the ring";
    push(mouse(SDL_MOUSEMOTION, 10, 10));
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "none") << "the mouse hides it";
    push(key(SDLK_LEFT));
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "first") << "the first arrow brings it back where it starts";
    // The arrow before this one only brought the ring back. It is released and pressed again so
    // that a new press makes the move, from "first" to "left".
    push(key(SDLK_LEFT, KMOD_NONE, SDL_KEYUP));
    push(key(SDLK_LEFT));
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "left");
    items["left"]->setVisible(false);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "first") << "a focused item that hides hands the focus back";
    items["left"]->setVisible(true);
    // Moves the focus back to "left", at (200, 240). The Enter pressed further down begins its
    // touch there, which is why that position turns up on the next screen.
    push(key(SDLK_LEFT, KMOD_NONE, SDL_KEYUP));
    push(key(SDLK_LEFT));
    runFrames(host, 1);
    // Space, W and the right trigger are no press on a menu; Enter is.
    push(key(SDLK_SPACE));
    push(key(SDLK_w));
    // Without fingerPlays these three are not a finger, and on a menu they are not Enter either,
    // so an item in focus must stay unpressed.
    pad.setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    runFrames(host, 1);
    EXPECT_EQ(layer->log, std::vector<std::string>{});

    // Enter and the right arrow held down while the screen changes.
    push(key(SDLK_RETURN));
    runFrames(host, 1);
    EXPECT_EQ(layer->log, std::vector<std::string>{}) << "the press lifts with its key";
    // The arrow goes down while the old screen is still running, because the scene changes only
    // with the frame that follows. Two frames let the change take place and the new menu receive
    // its focus.
    push(key(SDLK_RIGHT));
    replaceScreen();
    // The items are made again because the old ones belong to the screen being replaced; these
    // write to the new layer's log.
    items = addMenu({{"left", {200, 240}}, {"first", {400, 240}}, {"right", {600, 240}}});
    items["first"]->setFocusFirst(true);
    runFrames(host, 2);
    EXPECT_EQ(focusedName(host, items), "first") << "a new screen starts on its first item";
    push(key(SDLK_RETURN, KMOD_NONE, SDL_KEYUP));
    runFrames(host, 1);
    // Only the touch that began on the screen before is lifted: it must not stay down.
    EXPECT_EQ(layer->log, std::vector<std::string>{"ended -2 200,240"}) << "Enter let go on the new screen presses nothing";
    layer->log.clear();
    // A repeat normally walks the focus on. Here the press behind it was made on the old screen,
    // so it must do nothing until the key has been let go.
    SDL_Event held = key(SDLK_RIGHT);
    held.key.repeat = 1;
    push(held);
    runFrames(host, 1);
    EXPECT_EQ(focusedName(host, items), "first") << "an arrow held from the screen before does not move";
    push(key(SDLK_RIGHT, KMOD_NONE, SDL_KEYUP));
    runFrames(host, 1);
    // From "first" at x 400 a new Right reaches "right" at 600, and Enter taps it in the same
    // frame. The log has the item's name alone, so the menu took both ends of the touch.
    push(key(SDLK_RIGHT));
    push(key(SDLK_RETURN));
    push(key(SDLK_RETURN, KMOD_NONE, SDL_KEYUP));
    runFrames(host, 1);
    EXPECT_EQ(layer->log, std::vector<std::string>{"right"}) << "pressed again, they act";
}

}  // namespace
