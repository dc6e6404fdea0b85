// The home screen's loading step, its menu and the menu's items.

#include <algorithm>
#include <cstdlib>
#include <set>

#include "Classes/LevelMenu.h"
#include "engine/input/KeyNavigator.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "tests/game/home/HomeTestSupport.h"

namespace zv::test {
namespace {

/// The layer's children and the menu's items, one line each, for comparing
/// the screen before and after.
std::string describe(Node* node, const std::string& indent = "") {
    std::string out;
    for (const auto& child : node->getChildren()) {
        // Null for nodes that are not sprites; their line then ends after the scale, without a
        // picture name.
        auto* sprite = dynamic_cast<Sprite*>(child.get());
        out += indent + child->className() + " tag " + std::to_string(child->getTag()) + " z " +
               std::to_string(child->getZOrder()) + " at " + std::to_string(child->getPositionX()) + "," +
               std::to_string(child->getPositionY()) + " scale " + std::to_string(child->getScale()) +
               (sprite ? " " + sprite->getResourceName() : "") + "\n";
        // Only menus and image items are opened up. Children of other nodes stay out of the text,
        // so a change there goes unnoticed by a comparison.
        if (dynamic_cast<Menu*>(child.get()) || dynamic_cast<MenuItemImage*>(child.get()))
            out += describe(child.get(), indent + "  ");
    }
    return out;
}

// Gives the sound item's pictures as "normal / selected", found by the item's tag. A missing item
// or picture gives an empty string, so that the caller's comparison fails instead of the test
// crashing. The menu must already be built, since homeMenu is used without a check.
std::string normalImage(HomeLayer* home) {
    auto* item = dynamic_cast<MenuItemImage*>(home->homeMenu->getChildByTag(HomeLayer::kSoundItemTag));
    auto* sprite = item ? dynamic_cast<Sprite*>(item->getNormalImage()) : nullptr;
    auto* selected = item ? dynamic_cast<Sprite*>(item->getSelectedImage()) : nullptr;
    if (!sprite || !selected) return "";
    return sprite->getResourceName() + " / " + selected->getResourceName();
}

using HomeLoadingTest = HomeTest;

// Delivers the 15 queued image loads one at a time and looks at the screen after each. Completions
// 1 to 6 only count, the seventh swaps the loading label for the menu, and 8 to 15 must leave the
// screen as it was.
TEST_F(HomeLoadingTest, OnFirstEntryTheSeventhCompletionBuildsTheMenuAndTheLaterOnesChangeNothing) {
    HomeLayer* home = enterHome();
    auto* label = dynamic_cast<Label*>(home->getChildByTag(HomeLayer::kLoadingLabelTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "Loading...");
    EXPECT_EQ(label->getZOrder(), 1);
    EXPECT_EQ(label->getPosition(), Vec2(400, 40));
    EXPECT_EQ(label->getHorizontalAlignment(), TextAlignment::Right);
    EXPECT_EQ(label->getColor(), Color3B(40, 40, 40));
    EXPECT_EQ(label->getOpacity(), 200);
    EXPECT_EQ(Texture2D::defaultAlphaPixelFormat(), PixelFormat::RGBA4444);
    // The loop below relies on this number: it delivers exactly 15 completions.
    EXPECT_EQ(TextureCache::shared().pendingAsyncCount(), 15u);
    EXPECT_EQ(bridgeCalls(), (std::vector<std::string>{"HideAds", "ChartBoostLoadInsertial"}));

    std::string menuBuilt;
    for (int completion = 1; completion <= 15; ++completion) {
        SCOPED_TRACE("completion " + std::to_string(completion));
        ASSERT_TRUE(deliverOne());
        if (completion < 7) {
            EXPECT_EQ(home->homeMenu, nullptr);
            EXPECT_TRUE(home->getChildByTag(HomeLayer::kLoadingLabelTag));
            // The counter starts from 10, so it reads 11 after the first completion and 16 after
            // the sixth.
            EXPECT_EQ(home->loadCounter, 10 + completion);
        } else if (completion == 7) {
            ASSERT_TRUE(home->homeMenu);
            EXPECT_EQ(home->getChildByTag(HomeLayer::kLoadingLabelTag), nullptr);
            // Taken right after the menu is built, as the reference for the eight completions that
            // follow.
            menuBuilt = describe(home);
        } else {
            // Compares tags, order, places, scales and picture names in one go; a second menu or a
            // returned label would add a line.
            EXPECT_EQ(describe(home), menuBuilt);
        }
    }
    // Still the value reached at the sixth completion, 10 + 6; the later ones do not raise it.
    EXPECT_EQ(home->loadCounter, 16);
    // The images of the later screens are now in the cache.
    for (const char* file : {"tut.jpg", "Menu/retry.png", "snowTile.png", "backTerrain.png", "hud.png"})
        EXPECT_TRUE(TextureCache::shared().textureForKey(file)) << file;
}

// Compares the finished menu with positions worked out beforehand. They hold for one image set
// only, which is why a picture size is asserted before anything else.
TEST_F(HomeLoadingTest, TheMenuFollowsTheLayoutTableInItsAddOrder) {
    HomeLayer* home = enterHomeMenu();
    // The table's formulas worked out for the "ipad" set's sizes.
    ASSERT_EQ(frameSize("mainbar.png"), Size(300, 50));
    struct Placed {
        const char* image;
        float x, y, scale;
    };
    // The order matters: entry i is compared with the menu's child i, and the sound item is later
    // taken from index 2.
    const Placed items[] = {
        {"Menu/play.png", 705, 255, 1},   {"Menu/more.png", 542, 180, 1},    {"Menu/soundon.png", 603, 444, 1.5f},
        {"Menu/info.png", 657, 444, 1.5f}, {"Menu/review.png", 638, 65, 0.75f}, {"Menu/Like.png", 400, 182, 1},
        {"Menu/achievement.png", 238, 65, 1},
    };
    const auto& menuChildren = home->homeMenu->getChildren();
    // Must be an assertion, because the loop indexes the children by the length of the table.
    ASSERT_EQ(menuChildren.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(items[i].image);
        auto* item = dynamic_cast<MenuItemImage*>(menuChildren[i].get());
        ASSERT_TRUE(item);
        auto* image = dynamic_cast<Sprite*>(item->getNormalImage());
        auto* selected = dynamic_cast<Sprite*>(item->getSelectedImage());
        ASSERT_TRUE(image && selected);
        EXPECT_EQ(image->getResourceName(), items[i].image);
        // Each item uses one picture for both states, so pressing it does not change the image
        // name.
        EXPECT_EQ(selected->getResourceName(), items[i].image);
        EXPECT_EQ(item->getPosition(), Vec2(items[i].x, items[i].y));
        EXPECT_FLOAT_EQ(item->getScale(), items[i].scale);
    }
    // The tag is how the sound item is found again when its pictures are switched.
    EXPECT_EQ(menuChildren[2]->getTag(), HomeLayer::kSoundItemTag);
    EXPECT_EQ(home->homeMenu->getPosition(), Vec2(0, 0));

    // The picture, the pipes and the menu, in drawing order.
    const auto& children = home->getChildren();
    // The home picture, two pipes and the menu. An exact count also shows that the loading label
    // has gone.
    ASSERT_EQ(children.size(), 4u);
    auto* picture = dynamic_cast<Sprite*>(children[0].get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getResourceName(), "home.jpg");
    EXPECT_EQ(picture->getPosition(), Vec2(400, 240));
    struct Pipe {
        float x, y, scale;
    };
    // Each pair joins a slot in the child list to the pipe expected there; slot 0 is the home
    // picture and slot 3 the menu.
    for (auto [index, pipe] : {std::pair{1, Pipe{640, 170, 1.5f}}, std::pair{2, Pipe{400, 138.5f, 0.75f}}}) {
        auto* sprite = dynamic_cast<Sprite*>(children[static_cast<size_t>(index)].get());
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->getResourceName(), "pipe.png");
        EXPECT_EQ(sprite->getZOrder(), 1);
        EXPECT_EQ(sprite->getPosition(), Vec2(pipe.x, pipe.y));
        EXPECT_FLOAT_EQ(sprite->getScale(), pipe.scale);
    }
    EXPECT_EQ(children[3].get(), home->homeMenu);
    EXPECT_EQ(home->homeMenu->getZOrder(), 2);
}

// The first visit loads the images. The second must find them ready and have its menu at once, so
// no frame is run and no load is delivered between entering and checking.
TEST_F(HomeLoadingTest, OnAReturnTheMenuIsThereBeforeTheFirstFrame) {
    enterHomeMenu();
    frame();
    // Drops the first visit's bridge calls, so that the list compared at the end holds only those
    // of the second set-up.
    clearEvents();
    HomeLayer* again = enterHome();
    ASSERT_TRUE(again->homeMenu);
    EXPECT_EQ(again->getChildByTag(HomeLayer::kLoadingLabelTag), nullptr);
    EXPECT_EQ(TextureCache::shared().pendingAsyncCount(), 0u);
    // The counter is already at 16, the value at which one more completion builds the menu on a
    // first visit.
    EXPECT_EQ(again->loadCounter, 16);
    // Set-up asks for the advertisements again.
    EXPECT_EQ(bridgeCalls(), (std::vector<std::string>{"HideAds", "ChartBoostLoadInsertial"}));
}

using HomeMenuTest = HomeTest;

// Taps the sound item three times, which leaves the sound off, then checks that a new home screen
// and a new level follow the switch. Turning it on again must bring the level's music back.
TEST_F(HomeMenuTest, TheSoundItemSwitchesVolumesAndImagesAndTheGameplaySceneSeesIt) {
    HomeLayer* home = enterHomeMenu();
    EXPECT_EQ(normalImage(home), "Menu/soundon.png / Menu/soundon.png");
    struct Step {
        bool soundOff;
        const char* images;
        std::vector<std::string> sounds;
    };
    // The tap sound is expected only in the step that turns sound on, and after both volumes have
    // been raised.
    const Step steps[] = {
        {true, "Menu/soundoff.png / Menu/soundoff.png", {"musicVolume", "effectsVolume"}},
        {false, "Menu/soundon.png / Menu/soundon.png", {"musicVolume", "effectsVolume", "playEffect tap.mp3"}},
        {true, "Menu/soundoff.png / Menu/soundoff.png", {"musicVolume", "effectsVolume"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.images);
        // Each step compares the whole sound log, so the entries of the step before must go first.
        clearEvents();
        tapAt(kSound);
        EXPECT_EQ(levels()->soundOff, step.soundOff);
        EXPECT_EQ(normalImage(home), step.images);
        EXPECT_EQ(soundLog(), step.sounds);
        const std::string volume = step.soundOff ? "0" : "1";
        // A played effect is skipped because the volume being checked belongs to the two volume
        // changes.
        for (const Event& e : eventsOf("sound"))
            if (e["op"] != "playEffect") {
                EXPECT_EQ(std::stod(e["volume"]), std::stod(volume)) << e["op"];
            }
    }
    // The third step turned the sound off, so the engine itself must now be at zero, not just the
    // recorded events.
    EXPECT_FLOAT_EQ(AudioEngine::shared().getEffectsVolume(), 0);
    EXPECT_FLOAT_EQ(AudioEngine::shared().getBackgroundMusicVolume(), 0);

    // A new home screen shows the switch as it is; the level starts silent.
    HomeLayer* again = enterHome();
    EXPECT_EQ(normalImage(again), "Menu/soundoff.png / Menu/soundoff.png");
    clearEvents();
    Director::shared().purge();
    startLevel(0);
    // An empty list proves something only because the same start with the sound on gives one entry
    // below.
    EXPECT_TRUE(eventsOf("sound", "playMusic").empty());

    // Switched on again, the level's music plays.
    Director::shared().purge();
    // The images are loaded by now, so the menu is there on entry and can be tapped without
    // delivering any loads.
    enterHome();
    tapAt(kSound);
    clearEvents();
    Director::shared().purge();
    startLevel(0);
    EXPECT_EQ(eventsOf("sound", "playMusic").size(), 1u);
    // The audio engine is shared, so the effects volume is set to full before the test ends.
    AudioEngine::shared().setEffectsVolume(1);
}

// Runs three items from a table, each on a fresh home screen, and compares the bridge calls,
// analytics and sounds that a tap causes. Play comes last and separately, because it alone leaves
// the screen.
TEST_F(HomeMenuTest, PlayMoreLikeAndReviewDoWhatTheyShould) {
    struct Case {
        const char* name;
        Vec2 at;
        std::vector<std::string> bridge;
        std::vector<std::string> analytics;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"more", kMore, {"ChartBoostLoadMore", "Analytics"}, {"More"}, {"playEffect tap.mp3"}},
        // Like and review stop every effect, the start-up loop included.
        {"like", kLike, {"FBPageRedirect"}, {}, {"playEffect tap.mp3", "stopAllEffects"}},
        {"review", kReview, {"ReviewRedirect"}, {}, {"playEffect tap.mp3", "stopAllEffects"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::shared().purge();
        enterHomeMenu();
        // A looping effect gives the tap something to stop. It starts before the events are
        // cleared, so it does not appear in the compared log.
        unsigned loop = AudioEngine::shared().playEffect("backloop.mp3", true);
        clearEvents();
        tapAt(c.at);
        EXPECT_EQ(bridgeCalls(), c.bridge);
        EXPECT_EQ(analyticsTexts(), c.analytics);
        EXPECT_EQ(soundLog(), c.sounds);
        // Two expected sounds mean the tap followed by the stop. For "more" there is only the tap,
        // so the loop must go on playing.
        const bool stopsAll = c.sounds.size() == 2;
        EXPECT_EQ(AudioEngine::shared().isEffectPlaying(loop), !stopsAll);
        if (stopsAll) {
            // Zero includes the tap sound, which was started before everything was stopped.
            EXPECT_EQ(AudioEngine::shared().activeEffectCount(), 0);
        }
        // Ends the loop that "more" leaves running, before the next case starts its own.
        AudioEngine::shared().stopAllEffects();
        // The screen stays.
        frame();
        EXPECT_EQ(runningScreen(), "HomeLayer");
    }

    // Play: a 0.7 s cross-fade to the level select, then the tap.
    enterHomeMenu();
    clearEvents();
    tapAt(kPlay);
    EXPECT_EQ(soundLog(), std::vector<std::string>{"playEffect tap.mp3"});
    // The scene event is looked for only after a frame has run, not straight after the tap.
    frame();
    std::vector<Event> scenes = eventsOf("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["class"], "LevelMenu");
    EXPECT_EQ(scenes[0]["transition"], "crossfade");
    // The duration is read back from text, so it is compared with a small tolerance.
    EXPECT_NEAR(std::stod(scenes[0]["duration"]), 0.7, 1e-6);
}

/// The corners, in window points, of a box in `node`'s own points.
Rect inWindow(const Node* node, const Rect& box) {
    Vec2 a = node->convertToWorldSpace(box.origin), b = node->convertToWorldSpace(Vec2(box.maxX(), box.maxY()));
    // The minimum and the absolute difference keep the box upright if the node is mirrored:
    // corners (10, 50) and (40, 20) give origin (10, 20) and size 30 by 30.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

/// Where an "ipad" image's pixels show something, in its own points (one a
/// pixel, y up): read from the generated file, not from the game's layout.
Rect shownPart(const std::string& file) {
    Image image;
    std::string error;
    // Alpha is required because the scan below reads the fourth of four bytes in each pixel.
    if (!decodeImageFile(std::string(std::getenv("ZV_ASSETS")) + "/ipad/" + file, image, &error) || !image.hasAlpha) {
        ADD_FAILURE() << file << ": " << error;
        return {};
    }
    // The bounds start reversed, so the first visible pixel sets all four of them.
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[size_t(y * image.width + x) * 4 + 3] > 64) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // Rows count down from the top, so y is turned over: in an image 50 high with art in rows 5 to
    // 44, the box starts at 50 - 1 - 44 = 5 and is 44 - 5 + 1 = 40 high.
    return Rect(float(left), float(image.height - 1 - bottom), float(right - left + 1), float(bottom - top + 1));
}

// Walks the keyboard focus over the menu and compares the ring with the visible pixels of each
// item's picture. An empty margin in an image therefore cannot make a badly placed ring look
// right.
TEST_F(HomeMenuTest, TheFocusRingSitsOnWhatEachItemShows) {
    HomeLayer* home = enterHomeMenu();
    frame();
    // The callback does nothing with the touches it is given; this test only reads where the focus
    // is.
    KeyNavigator keys(100, [](KeyNavigator::Phase, const TouchPoint&) {});
    keys.setRingImage("Menu/focus.png");
    keys.update(Director::shared().getRunningScene());
    // A fixed walk over the arrows that reaches every item of the menu.
    using Way = KeyNavigator::Control;
    const Way walk[] = {Way::Right, Way::Right, Way::Up, Way::Left, Way::Down, Way::Left, Way::Left, Way::Down,
                        Way::Right, Way::Up, Way::Left, Way::Up, Way::Right, Way::Right, Way::Down, Way::Down};
    // Remembers the items already measured, both to skip repeats and to prove at the end that none
    // was left out.
    std::set<MenuItem*> seen;
    for (Way way : walk) {
        keys.down(0, way);
        keys.up(0);
        auto* item = dynamic_cast<MenuItemImage*>(keys.focused());
        ASSERT_TRUE(item);
        // The walk crosses some items more than once, and insert() reports false for those.
        if (!seen.insert(item).second) continue;
        auto* image = dynamic_cast<Sprite*>(item->getNormalImage());
        ASSERT_TRUE(image);
        SCOPED_TRACE(image->getResourceName());
        // The ring is searched for among the focused item's own children, by picture name, so this
        // has to happen before the next key moves the focus.
        Sprite* ring = nullptr;
        for (const auto& child : item->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child.get()); sprite && sprite->getResourceName() == "Menu/focus.png")
                ring = sprite;
        ASSERT_TRUE(ring);
        // Going through the picture node brings the item's scale into the result, so both boxes
        // are compared in window points.
        const Rect art = inWindow(image, shownPart(image->getResourceName()));
        const Rect around = inWindow(ring, Rect(0, 0, ring->getContentSize().width, ring->getContentSize().height));
        // Within 2 points: the art's drop shadow falls below it.
        EXPECT_NEAR(around.midX(), art.midX(), 2) << "ring " << around.minX() << ".." << around.maxX() << ", art "
                                                  << art.minX() << ".." << art.maxX();
        EXPECT_NEAR(around.midY(), art.midY(), 2);
        // Strict on all four sides: a ring that only touches the edge of the art fails.
        EXPECT_TRUE(around.minX() < art.minX() && around.maxX() > art.maxX() && around.minY() < art.minY() &&
                    around.maxY() > art.maxY())
            << "the ring leaves part of the art outside";
    }
    // Compares with the menu's real child count, so an item added to the menu fails here until the
    // walk reaches it.
    EXPECT_EQ(seen.size(), home->homeMenu->getChildren().size()) << "the walk missed an item";
}

}  // namespace
}  // namespace zv::test
