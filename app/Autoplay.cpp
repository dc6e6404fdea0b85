#include "app/Autoplay.h"

#include "Classes/GameLayer.h"
#include "Classes/GameOver.h"
#include "Classes/Hero.h"
#include "Classes/HomeLayer.h"
#include "Classes/LevelManager.h"
#include "Classes/LevelMenu.h"
#include "app/LevelPlayer.h"
#include "app/LevelTally.h"
#include "engine/director/Director.h"
#include "engine/nodes/Menu.h"

namespace {

constexpr int kTouchId = 7;
// Window points clear of every button: the HUD sits at the top, the
// results screen's buttons at the bottom.
constexpr zv::Vec2 kOpenSpot{400, 280};
constexpr double kTapEvery = 0.5;  // seconds a waiting screen shows before a tap, and between taps

/// What a tap is for: a new one is looked at for `kTapEvery` before the tap.
enum class Waiting { Nothing, Home, LevelSelect, Story, Tutorial, Start, Results };

/// Plays like a very good player, through touches and the back key only.
/// In a level the `LevelPlayer` decides when the finger is down; the story,
/// the tutorial and "Tap To start" get a tap. Home: play. Level select: the
/// level button (an earlier level while the shown one is locked). Results:
/// a tap beside the buttons once they show, which is next after a clear and
/// retry after a failure. Once all thirty levels are cleared and the level
/// select opens again, it goes home and leaves the game with the back key,
/// or when endless goes on replaying levels.
class Driver : public AutoplayDriver {
public:
    explicit Driver(bool endless) : endless_(endless) {}

    void step(AutoplayInput& input, double dt) override {
        clock_ += dt;
        if (zv::Director::shared().isInTransition()) return lift(input);
        if (GameLayer* game = running<GameLayer>()) return playLevel(input, *game);
        if (GameOver* results = running<GameOver>()) {
            tally_.results(results->getStarsEarned());
            if (results->isMenuShown()) return tapNowAndThen(input, Waiting::Results, kOpenSpot);
            return lift(input);
        }
        if (LevelMenu* select = running<LevelMenu>()) return chooseLevel(input, *select);
        if (HomeLayer* home = running<HomeLayer>()) return pressPlay(input, *home);
        tapNowAndThen(input, Waiting::Nothing, kOpenSpot);
    }

    void touchesCancelled() override { held_ = false; }

private:
    template <class Screen>
    static Screen* running() {
        zv::Scene* scene = zv::Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Screen*>(scene->getChildren().front().get());
    }

    /// Window points of a menu item's centre, or none.
    static bool itemSpot(zv::Menu* menu, int tag, zv::Vec2& at) {
        zv::Node* item = menu ? menu->getChildByTag(tag) : nullptr;
        if (!item || !item->isVisible()) return false;
        at = menu->convertToWorldSpace(item->getPosition());
        return true;
    }

    void playLevel(AutoplayInput& input, GameLayer& game) {
        gameOver_ = false;
        if (&game != lastGame_) {
            lastGame_ = &game;
            if (endless_ && LevelManager::sharedLevelManager()->isLastLevel()) ++replays_;
        }
        tally_.watch(game);
        Hero* hero = game.getHero();
        if (game.villainActive() || game.levelOver() || game.paused() || !hero) return lift(input);
        if (game.isStoryShown()) return tapNowAndThen(input, Waiting::Story, kOpenSpot);
        if (game.isTutorialDue()) return tapNowAndThen(input, Waiting::Tutorial, kOpenSpot);
        if (!hero->awake) return tapNowAndThen(input, Waiting::Start, kOpenSpot);
        setHeld(input, player_.wantsHold(game), kOpenSpot);
    }

    void chooseLevel(AutoplayInput& input, LevelMenu& select) {
        LevelManager* levels = LevelManager::sharedLevelManager();
        int tag = select.isLocked() ? LevelMenu::kPreviousTag : LevelMenu::kLevelTag;
        if (levels->isLastLevel() && tally_.playedAny()) {
            if (!endless_) {
                // The game is complete: home, then the home screen's back key ends it.
                gameOver_ = true;
                lift(input);
                return input.back();
            }
            // Replays go through the levels seven apart, so every hill profile comes back.
            int target = replays_ * 7 % levels->getTotalLevels();
            int shown = levels->getCurLevel();
            tag = shown > target ? LevelMenu::kPreviousTag : shown < target ? LevelMenu::kNextTag : LevelMenu::kLevelTag;
        }
        zv::Vec2 at;
        if (itemSpot(select.getMenu(), tag, at)) return tapNowAndThen(input, Waiting::LevelSelect, at);
        lift(input);
    }

    void pressPlay(AutoplayInput& input, HomeLayer& home) {
        if (gameOver_) {
            lift(input);
            gameOver_ = false;  // one back key, once
            return input.back();
        }
        // The home menu's first item is play; the menu comes with the loading step.
        zv::Menu* menu = home.homeMenu;
        if (!menu || menu->getChildren().empty()) return lift(input);
        zv::Node* play = menu->getChildren().front().get();
        tapNowAndThen(input, Waiting::Home, menu->convertToWorldSpace(play->getPosition()));
    }

    void tapNowAndThen(AutoplayInput& input, Waiting what, zv::Vec2 at) {
        if (held_) return lift(input);  // a tap lasts one frame
        if (what != waiting_) {
            waiting_ = what;
            clock_ = 0;
        }
        if (clock_ < kTapEvery) return;
        clock_ = 0;
        setHeld(input, true, at);
    }

    void lift(AutoplayInput& input) { setHeld(input, false, at_); }

    void setHeld(AutoplayInput& input, bool held, zv::Vec2 at) {
        if (held == held_) return;
        held_ = held;
        if (held) {
            at_ = at;
            input.touchDown(kTouchId, at_.x, at_.y);
        } else {
            input.touchUp(kTouchId, at_.x, at_.y);
        }
    }

    LevelPlayer player_;
    LevelTally tally_;
    zv::Vec2 at_ = kOpenSpot;  // where the finger is, window points
    double clock_ = 0;
    bool held_ = false;
    bool gameOver_ = false;
    bool endless_ = false;
    int replays_ = 0;  // levels started once the game was complete
    const GameLayer* lastGame_ = nullptr;  // compared only, never used
    Waiting waiting_ = Waiting::Nothing;  // all levels cleared: on the way out
};

}  // namespace

std::unique_ptr<AutoplayDriver> createAutoplayDriver(bool endless) { return std::make_unique<Driver>(endless); }
