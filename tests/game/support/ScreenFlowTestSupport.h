#pragma once

// Drives the level-select and results screens through the director: a fresh
// progress store in a scratch directory for every test, real touches on the
// screens' menu items (through the engine's touch input), the back key, and
// the recorded trace events of the gameplay fixture.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/LevelManager.h"
#include "engine/input/TouchInput.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/game/gamelayer/GameLayerTestSupport.h"

namespace zv::test {

class ScreenFlowTest : public GameLayerTest {
protected:
    void SetUp() override {
        GameLayerTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() / ("zv-screens-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        KeyValueStore::shared().open(dir_.string());
        LevelManager::purgeSharedLevelManager();
        levels()->soundOff = false;
    }
    void TearDown() override {
        GameLayerTest::TearDown();
        LevelManager::purgeSharedLevelManager();
        KeyValueStore::shared().close();
        std::filesystem::remove_all(dir_);
    }
    /// A fresh installation for the next case of a table: the manager takes
    /// up what the store holds after every save, so earlier cases must not linger there.
    void freshProgress() {
        LevelManager::purgeSharedLevelManager();
        KeyValueStore::shared().close();
        std::filesystem::remove_all(dir_);
        KeyValueStore::shared().open(dir_.string());
        levels()->soundOff = false;
    }

    /// Ends the running screen; its events are dropped.
    void closeScreen() {
        Director::shared().purge();
        endFrame();
        clearEvents();
    }
    /// Runs `scene` as the director's only scene; returns its screen layer as `T`.
    template <class T>
    static T* show(Scene* scene) {
        Director::shared().runWithScene(scene);
        endFrame();
        return dynamic_cast<T*>(scene->getChildren().front().get());
    }

    /// A finger down and up at a window point (origin bottom left).
    static void tapAt(Vec2 point, int id = 3) {
        float surfaceY = 480 - point.y;
        TouchInput::shared().began({{id, point.x, surfaceY}});
        TouchInput::shared().ended({{id, point.x, surfaceY}});
    }
    /// The centre of a node, in window points.
    static Vec2 centreOf(const Node* node) {
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    /// Taps the middle of the menu item with `tag`; fails when it is absent.
    static void tapItem(Menu* menu, int tag) {
        Node* item = menu->getChildByTag(tag);
        ASSERT_TRUE(item) << "no item with tag " << tag;
        tapAt(centreOf(item));
    }
    static void back() { Director::shared().getKeypadDispatcher().dispatchBack(); }
    /// Frames of 1/60 s covering `seconds` of game time.
    static void run(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }

    /// The store's "set" writes as "key=value", in order.
    std::vector<std::string> storeWrites() const {
        std::vector<std::string> out;
        for (const Event& e : eventsOf("store", "set")) out.push_back(e["key"] + "=" + e["value"]);
        return out;
    }
    /// Scene changes as "class transition duration".
    std::vector<std::string> sceneChanges() const {
        std::vector<std::string> out;
        for (const Event& e : eventsOf("scene"))
            out.push_back(e["class"] + " " + e["transition"] + (e["transition"] == "null" ? "" : " " + e["duration"].substr(0, 3)));
        return out;
    }

    std::filesystem::path dir_;
};

}  // namespace zv::test
