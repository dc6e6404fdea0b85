#include "app/Autoplay.h"

#include <cmath>

#include <box2d/box2d.h>

#include "Classes/GameLayer.h"
#include "Classes/Hero.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelMenu.h"
#include "Classes/terrain.h"
#include "engine/director/Director.h"
#include "engine/nodes/Menu.h"

namespace {

constexpr int kTouchId = 7;
constexpr float kX = 400, kY = 200;      // window points, clear of the HUD buttons
constexpr double kTapEvery = 0.5;        // seconds between taps on screens that wait for one
constexpr float kLookAhead = 40;         // points: decide for the slope the car is about to reach
constexpr float kAirborneHeight = 30;    // points above the hill line

/// Plays like a decent player: in a level it holds the finger down while
/// the car runs down a slope or falls, and lets go on the way up, so the car
/// flies off the crests; every other screen gets a tap now and then, which
/// is all the screens ask for to go on (on the home screen, on play).
class HillDriver : public AutoplayDriver {
public:
    void step(AutoplayInput& input, double dt) override {
        zv::Director& director = zv::Director::shared();
        if (director.isInTransition()) return setHeld(input, false);
        GameLayer* game = runningGame();
        if (!game) return tapNowAndThen(input, dt, tapPoint());
        Hero* hero = game->getHero();
        if (game->villainActive() || game->levelOver() || game->paused() || !hero) return setHeld(input, false);
        if (game->isStoryShown() || game->isTutorialDue() || !hero->awake) return tapNowAndThen(input, dt, {kX, kY});
        if (!held_) at_ = zv::Vec2(kX, kY);
        setHeld(input, wantsDive(*game, *hero));
    }

private:
    static zv::Node* runningScreen() {
        zv::Scene* scene = zv::Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return scene->getChildren().front().get();
    }
    static GameLayer* runningGame() { return dynamic_cast<GameLayer*>(runningScreen()); }

    /// Where a tap moves the screen on: the home menu's first item is play;
    /// the level select starts from its level button, stepping back while
    /// the level shown is locked; the results screen takes a tap clear of
    /// its buttons.
    static zv::Vec2 tapPoint() {
        if (auto* select = dynamic_cast<LevelMenu*>(runningScreen())) {
            zv::Menu* menu = select->getMenu();
            zv::Node* previous = menu->getChildByTag(LevelMenu::kPreviousTag);
            zv::Node* button = select->isLocked() && previous && previous->isVisible()
                                   ? previous
                                   : menu->getChildByTag(LevelMenu::kLevelTag);
            return button ? menu->convertToWorldSpace(button->getPosition()) : zv::Vec2(kX, kY);
        }
        auto* home = dynamic_cast<HomeLayer*>(runningScreen());
        if (!home || !home->homeMenu || home->homeMenu->getChildren().empty()) return {kX, kY};
        zv::Node* play = home->homeMenu->getChildren().front().get();
        return home->homeMenu->convertToWorldSpace(play->getPosition());
    }

    // The hill line between key points is a half cosine (as the terrain builds it).
    static bool slopeAt(const terrain& ground, float x, float* height, bool* descending) {
        for (int k = std::max(0, ground.firstVisibleKey); k + 1 < terrain::kMaxKeyPoints; ++k) {
            zv::Vec2 p0 = ground.keyPoints[k], p1 = ground.keyPoints[k + 1];
            if (x < p0.x || x >= p1.x) continue;
            float phase = static_cast<float>(M_PI) * (x - p0.x) / (p1.x - p0.x);
            *height = (p0.y + p1.y) / 2 + (p0.y - p1.y) / 2 * std::cos(phase);
            *descending = p1.y < p0.y;
            return true;
        }
        return false;
    }

    static bool wantsDive(GameLayer& game, Hero& hero) {
        terrain* ground = game.getGround();
        if (!ground || !hero.body) return false;
        zv::Vec2 car = hero.getPosition();
        float groundY = 0;
        bool descendingAhead = false;
        if (!slopeAt(*ground, car.x + kLookAhead, &groundY, &descendingAhead)) return false;
        float below = 0;
        bool descendingHere = false;
        slopeAt(*ground, car.x, &below, &descendingHere);
        bool airborne = car.y - below > kAirborneHeight;
        // In the air, dive once the car falls, to land fast; on the ground,
        // dive down the slopes and let go on the way up.
        if (airborne) return hero.body->GetLinearVelocity().y < 0;
        return descendingAhead;
    }

    void tapNowAndThen(AutoplayInput& input, double dt, zv::Vec2 at) {
        clock_ += dt;
        if (held_) return setHeld(input, false);
        if (clock_ < kTapEvery) return;
        clock_ = 0;
        at_ = at;
        setHeld(input, true);  // lifted again in the next frame, at the same point
    }

    void setHeld(AutoplayInput& input, bool held) {
        if (held == held_) return;
        held_ = held;
        if (held) input.touchDown(kTouchId, at_.x, at_.y);
        else input.touchUp(kTouchId, at_.x, at_.y);
    }

    zv::Vec2 at_{kX, kY};  // window points of the finger
    double clock_ = 0;
    bool held_ = false;
};

}  // namespace

std::unique_ptr<AutoplayDriver> createAutoplayDriver() { return std::make_unique<HillDriver>(); }
