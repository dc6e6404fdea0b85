#pragma once

// Drives a real gameplay scene through the director: frames of a chosen dt,
// touches through the engine's touch input, the back key; records the
// "sound", "bridge", "scene" and "director" trace events.

#include <map>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Classes/GameLayer.h"
#include "Classes/Hero.h"
#include "Classes/LevelManager.h"
#include "Classes/WorldPhysics.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Trace.h"
#include "engine/input/TouchInput.h"
#include "tests/game/support/GameTestSupport.h"

namespace zv::test {

/// One trace event, its fields turned into strings.
struct Event {
    std::string type;
    std::map<std::string, std::string> fields;
    std::string operator[](const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? "" : it->second;
    }
};

class GameLayerTest : public GameTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameTest::SetUp();
        TouchInput::shared().cancelAll();
        GameLayer::resetProcessWideState();
        AudioEngine::shared().stopAllEffects();
        AudioEngine::shared().stopBackgroundMusic();
        levels()->soundOff = false;
        trace::setSink([this](const char* type, const std::vector<trace::Field>& fields) { record(type, fields); });
    }

    void TearDown() override {
        TouchInput::shared().cancelAll();
        trace::setSink({});
        GameTest::TearDown();
        GameLayer::resetProcessWideState();
    }

    static LevelManager* levels() { return LevelManager::sharedLevelManager(); }

    /// Runs a new gameplay scene for level `index` as the director's scene.
    GameLayer* startLevel(int index) {
        levels()->setCurLevel(index);
        Director::shared().runWithScene(GameLayer::scene());
        endFrame();
        return runningLayer();
    }

    /// The first child of the running scene as a GameLayer, or null.
    static GameLayer* runningLayer() {
        Scene* scene = Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<GameLayer*>(scene->getChildren().front().get());
    }
    /// Class name of the running scene's screen ("" when none).
    static std::string runningScreen() {
        Scene* scene = Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return "";
        return scene->getChildren().front()->className();
    }

    static void frame(float dt = kFrame) {
        Director::shared().mainLoop(dt);
        endFrame();
    }
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    // A finger in the middle of the window, away from the HUD buttons.
    static void touchDown(int id = 1) { TouchInput::shared().began({{id, 400, 300}}); }
    static void touchUp(int id = 1) { TouchInput::shared().ended({{id, 400, 300}}); }
    static void touchCancel(int id = 1) { TouchInput::shared().cancelled({{id, 400, 300}}); }
    static void tap(int id = 1) {
        touchDown(id);
        touchUp(id);
    }

    /// Frames until the villain's run is over; false if it never ends.
    static bool finishLevelStart(GameLayer* layer, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && layer->villainActive(); ++i) frame();
        return !layer->villainActive();
    }

    /// Puts the car's body at (x, y) points; the next frame moves the sprite there.
    static void placeCar(GameLayer* layer, float x, float y) {
        layer->getHero()->body->SetTransform(b2Vec2(x / physics::kPointsPerMetre, y / physics::kPointsPerMetre), 0);
    }

    static bool timerScheduled(GameLayer* layer) {
        return Director::shared().getScheduler().isScheduled(layer, scheduleSelector(&GameLayer::timeUp));
    }

    /// Recorded events of `type` (and `op`, when given).
    std::vector<Event> eventsOf(const std::string& type, const std::string& op = "") const {
        std::vector<Event> out;
        for (const Event& e : events_)
            if (e.type == type && (op.empty() || e["op"] == op)) out.push_back(e);
        return out;
    }
    /// "playEffect" events of `file`.
    std::vector<Event> effectsPlayed(const std::string& file) const {
        std::vector<Event> out;
        for (const Event& e : eventsOf("sound", "playEffect"))
            if (e["file"] == file) out.push_back(e);
        return out;
    }
    /// The sound events as "op" or "op file", in order.
    std::vector<std::string> soundLog() const {
        std::vector<std::string> out;
        for (const Event& e : eventsOf("sound")) out.push_back(e["file"].empty() ? e["op"] : e["op"] + " " + e["file"]);
        return out;
    }
    /// Texts sent with jni_Analytics.
    std::vector<std::string> analyticsTexts() const {
        std::vector<std::string> out;
        for (const Event& e : eventsOf("bridge"))
            if (e["method"] == "Analytics") out.push_back(e["text"]);
        return out;
    }
    void clearEvents() { events_.clear(); }

    std::vector<Event> events_;

private:
    void record(const char* type, const std::vector<trace::Field>& fields) {
        Event e;
        e.type = type;
        for (const trace::Field& f : fields) {
            std::string value;
            switch (f.kind) {
                case trace::Field::Kind::Null: value = "null"; break;
                case trace::Field::Kind::Bool: value = f.i ? "true" : "false"; break;
                case trace::Field::Kind::Int: value = std::to_string(f.i); break;
                case trace::Field::Kind::Double: value = std::to_string(f.d); break;
                default: value = f.s; break;
            }
            e.fields[f.key] = value;
        }
        events_.push_back(std::move(e));
    }
};

}  // namespace zv::test
