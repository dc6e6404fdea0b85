#pragma once

#include <memory>
#include <vector>

#include "Classes/CustomLayer.h"
#include "engine/input/FingerScreen.h"
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/nodes/Touch.h"

namespace zv {
class Label;
class Layer;
class LayerColor;
class Menu;
class Scene;
class Sprite;
}  // namespace zv

class b2Body;
class b2Fixture;
class b2World;
class Hero;
class LevelManager;
class terrain;

/// The screen on which one level is played: the physics world, the hills and
/// the car, the backgrounds, the HUD, the villain (the ball with a flag that rolls
/// the hills ahead of the car as a level starts),
/// the story and tutorial overlays, the pause overlay and the end of a level.
/// It always plays the progress store's current level.
///
/// Ownership: the layer owns `world` (deleted last), one reference to its
/// `terrain` and one to its `Hero`; every node it shows is owned by the node
/// tree. Positions are in window points (the engine's design size,
/// zv::kDesignWidth x kDesignHeight), physics at physics::kPointsPerMetre.
class GameLayer : public CustomLayer, public zv::FingerScreen {
public:
    // Tags of the layer's own children, and of the HUD menu's items.
    static constexpr int kHomeItemTag = 1;
    static constexpr int kRetryItemTag = 2;
    static constexpr int kPauseItemTag = 3;
    static constexpr int kTapLabelTag = 80;
    static constexpr int kTapLabelFrontTag = 81;
    static constexpr int kFlagIconTag = 191;
    static constexpr int kCarIconTag = 193;
    static constexpr int kCoinIconTag = 1111;
    static constexpr int kCoinLabelShadowTag = 1112;
    static constexpr int kCoinLabelTag = 1113;
    static constexpr int kStoryTag = 10008;
    static constexpr int kRainTag = 56682;
    /// Tag of the pending "pause the director" sequence (not a node tag).
    static constexpr int kPauseActionTag = 0x7061;

    /// Sky coins: two rows of this many coins each.
    static constexpr int kSkyCoinColumns = 35;
    /// A coin's hit box is its image scaled by this: coins are easier to miss than they look.
    static constexpr float kCoinHitShrink = 0.85f;

    /// The parameters of one level, by level index.
    struct LevelParams {
        int levelLength;   ///< units of 50 points
        int rocketCount;   ///< rockets laid out on the hills
        int perfectTime;   ///< seconds
        int baseTime;      ///< seconds; the level allows 10 more
        bool night;
        bool rain;
    };
    /// The table row of a level index (an index outside 0..LevelManager::kTotalLevels - 1 gets the nearest row).
    static const LevelParams& levelParams(int levelIndex);

    /// A new scene holding a new gameplay layer for the current level (autoreleased).
    static zv::Scene* scene();
    /// A new gameplay layer for the current level (autoreleased), or null.
    static GameLayer* create();

    /// Builds the whole screen; always true.
    virtual bool init();

    // Engine hooks --------------------------------------------------------
    /// The main loop of a level; dt in seconds since the previous frame.
    void update(float dt) override;
    void touchesBegan(const zv::TouchSet& touches) override;
    void touchesMoved(const zv::TouchSet& touches) override;
    void touchesEnded(const zv::TouchSet& touches) override;
    void touchesCancelled(const zv::TouchSet& touches) override;
    /// Leaves for the home screen (resuming the director if paused).
    void keyBackClicked() override;
    /// Keys and pads are the finger while the level is not paused.
    bool fingerKeysPlay() const override { return !isPaused; }
    /// Leaving the stage, by whatever path: the pause button's pending pause goes too.
    void onExitTransitionDidStart() override;
    void onExit() override;
    const char* className() const override { return "GameLayer"; }

    // Set-up steps ----------------------------------------------------------
    void initLevel();
    void setupWorld();
    void genBackground();
    /// Nothing to do: the sprite sheet is registered by the home screen.
    void loadGameplayResources();
    /// Shows the tutorial overlay when it is due.
    void setupTutorial();

    // Rules -----------------------------------------------------------------
    /// The one-second level timer (the argument is ignored).
    void timeUp(float);
    /// Hands the result to the progress store; ends the scene on the second call.
    void clearLevel();
    /// Stunt control, once per frame.
    void setHeroAction();
    /// Adds `dt` seconds to the process-wide accumulator and steps the world in
    /// fixed steps; returns the number of steps taken (at most 5).
    int advancePhysics(double dt);

    // Villain's run and flow ---------------------------------------------
    void initVillain();
    void destroyVillain();
    /// Pause button: pauses or resumes (the sender is ignored).
    void pauseGame(zv::Ref* sender);
    /// Pauses the director (0.2 s after the pause button).
    void pauseAction();
    /// Drops a pause still pending from the pause button, and undoes one that
    /// came in the frame the level was left (the layer is leaving the stage).
    void cancelPendingPause();
    /// Retry button: the same level again.
    void tryAgain(zv::Ref* sender);
    /// Home button: the level-select screen.
    void goHome(zv::Ref* sender);

    // Process-wide values, kept from one level to the next -----------------
    /// Seconds not yet simulated.
    static double getTimeAccumulator();
    /// The ground x that the camera shows, in points.
    static float getCameraX();
    /// Puts the accumulator and the camera back to 0, as at program start (tests).
    static void resetProcessWideState();
    /// Sets the accumulator (seconds) and the camera (points): a level played
    /// again starts from what its recorded try started from.
    static void setProcessWideState(double accumulatedSeconds, float camera);
    /// The fixed physics step: 1/60 s as a 32-bit float, widened.
    static double physicsStep();

    // State, for the tools that watch a level (the autoplay driver, the trace,
    // the benchmarks); the tests read the rest through GameLayerProbe
    // (tests/game/support/GameLayerProbe.h).
    friend struct GameLayerProbe;
    Hero* getHero() const { return hero.get(); }
    terrain* getGround() const { return ground.get(); }
    const std::vector<zv::RefPtr<zv::Sprite>>& getSkyCoins() const { return skyCoins; }
    int getLevelLength() const { return levelLength; }
    int getRocketCount() const { return rocketCount; }
    int getTimeAllowance() const { return timeAllowance; }
    int getTimeLeft() const { return timeLeft; }
    int getDistance() const { return distance; }
    int getCoinCount() const { return coinCount; }
    bool touching() const { return isTouching; }
    bool levelOver() const { return isLevelOver; }
    bool paused() const { return isPaused; }
    bool villainActive() const { return isVillainActive; }
    bool isStoryShown() const { return showStory; }
    bool isTutorialDue() const { return showTutorial; }

protected:
    GameLayer();
    ~GameLayer() override;

private:
    void buildHud();
    void buildCoinDisplay();
    void buildSkyCoins();
    void buildRain();
    void buildProgressIndicator();
    // Steps of the frame update.
    struct FrameSteps;
    void applyTouch();
    /// The finger is lifted or taken away: the dive ends.
    void liftFinger();
    void hitBlocks();
    /// After the physics step: the villain's run, the car's sprite, zoom,
    /// camera and scenery, the finish by distance and the progress display.
    void followCar();
    void advanceVillain();
    /// Sets the zoom of the world from the car's height; returns it (at most 1).
    float followWithZoom();
    void followWithCamera();
    void scrollRain();
    void scrollBackgrounds(float zoom);
    void showProgress();
    void scanSkyCoins();
    void scanGroundCoins();
    /// True once `coin` is more than a third of the window behind the camera.
    bool isBehindCamera(const zv::Sprite* coin) const;
    /// Counts a coin the car touched: hides it and plays the coin sound.
    void collectCoin(zv::Sprite* coin);
    /// Replaces the pause item's normal and selected images by `file`.
    void setPauseItemImage(const char* file);
    /// Shows the coin display and hides retry and home, or the other way round.
    void showCoinDisplay(bool show);

    zv::RefPtr<Hero> hero;
    bool isTouching = false;
    zv::RefPtr<terrain> ground;
    zv::Sprite* skyBackground1 = nullptr;
    bool isLevelOver = false;
    std::unique_ptr<b2World> world;
    zv::Sprite* hillBackground = nullptr;
    int distance = 0;
    zv::Menu* hudMenu = nullptr;
    bool isPaused = false;
    zv::LayerColor* pauseLayer = nullptr;
    int timeAllowance = 0;
    int perfectTime = 0;
    int levelLength = 0;
    int rocketCount = 0;
    int timeLeft = 0;
    bool isCleared = false;
    LevelManager* levelManager = nullptr;
    bool showTutorial = false;
    zv::Layer* tutorialLayer = nullptr;
    bool heehaaPlayed = false;
    float skyCoinRowEnd = 0;
    std::vector<zv::RefPtr<zv::Sprite>> skyCoins;
    int coinCount = 0;
    zv::Label* coinLabel = nullptr;
    zv::Label* coinLabelShadow = nullptr;
    bool isNight = false;
    bool isRaining = false;
    unsigned lastCoinEffect = 0;
    zv::Sprite* skyBackground2 = nullptr;
    float skyWrap1 = 0;
    float skyWrap2 = 0;
    int rainScroll = 0;
    // Children the frame moves, kept at hand rather than looked up by tag every frame.
    zv::Sprite* rain = nullptr;
    zv::Sprite* carIcon = nullptr;
    zv::Sprite* flagIcon = nullptr;
    float carIconStartX = 0;
    float flagIconStartX = 0;
    bool isFinished = false;
    b2Body* villainBody = nullptr;
    b2Fixture* villainFixture = nullptr;
    bool isVillainActive = false;
    zv::Sprite* villainFlag = nullptr;
    /// The villain's last velocities (m/s), over which its flag's tilt is
    /// smoothed; slot `villainVelocityIndex` is next.
    static constexpr int kVillainHistory = 10;
    zv::Vec2 villainVelocities[kVillainHistory];
    int villainVelocityIndex = 0;
    bool showStory = false;

    long physicsSteps = 0;
};
