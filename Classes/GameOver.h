#pragma once

#include "Classes/CustomLayer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Touch.h"

class LevelManager;

namespace zv {
class Menu;
class Scene;
class SpriteBatch;
}  // namespace zv

/// The results screen after a level, in one of two layouts chosen by the
/// outcome the gameplay scene left in the progress store:
/// - cleared: counts up the rockets and coins, stamps the clear, fills up to
///   three stars one by one and shows a promotion badge when one is due; it
///   computes the stars, records them and awards the badge while it is built;
/// - failed: the mission-failed picture and the level's title, with a sound.
/// Both end by showing the buttons (retry, home and, after a clear, next); a
/// touch outside them then goes on: the next level after a clear, the same
/// level after a failure. The back key does nothing here.
///
/// The node tree owns every node it shows; `hudBar` is only measured and is
/// the one node the layer holds a reference to itself. Positions in window
/// points (800 x 480), times in seconds.
class GameOver : public CustomLayer {
public:
    static constexpr int kRocketCountTag = 1001;
    static constexpr int kCoinCountTag = 1003;
    static constexpr int kStampTag = 2007;
    static constexpr int kBadgeTag = 2008100;
    static constexpr int kRingTag = 2008101;
    static constexpr int kPromotionTextTag = 2008102;
    /// Gap between the award steps.
    static constexpr float kAwardStep = 0.7f;

    /// A new scene holding a new results layer (autoreleased).
    static zv::Scene* scene();
    /// A new results layer (autoreleased), or null.
    static GameOver* create();
    /// Builds the layout of the last level's outcome; always true.
    virtual bool init();

    /// The count-up of the cleared layout, one step a frame; dt in seconds.
    void update(float dt) override;
    /// Once the buttons show, a touch outside them goes on as `next` after a
    /// clear, as `tryAgain` after a failure.
    void touchesBegan(const zv::TouchSet& touches) override;

    /// Retry: the same level again.
    void tryAgain(zv::Ref* sender);
    /// Home: the level select.
    void home(zv::Ref* sender);
    /// Next: the next level, or the level select once all 30 are cleared.
    void next(zv::Ref* sender);

    /// Fills the next earned star, with its sound; nothing once all earned ones show.
    void assignStars();
    /// Shows the badge just earned over a turning ring, for 5 s.
    void setPromotion();
    void hidePromotion();
    /// Shows the buttons and lets touches go on.
    void showMenu();

    /// Coins a clear of `levelIndex` must collect towards its stars (0 outside 0..29).
    static int coinTarget(int levelIndex);
    /// Stars (0..3) of a clear from the time left, the rockets and the coins;
    /// times in seconds.
    static int starsFor(int totalTime, int perfectTime, int userTime, int obtainedRockets, int totalRockets,
                        int coins, int coinTarget);
    /// True when clearing `levelIndex` with `badgesBefore` badges earns the next badge.
    static bool promotionDue(int levelIndex, int badgesBefore);
    /// The image of the badge numbered 1..6 (the first badge's for any other number).
    static const char* badgeImage(int badge);

    bool isMenuShown() const { return menuShown; }
    int getStarsEarned() const { return starsEarned; }
    int getStarsShown() const { return starsShown; }
    bool isPromoted() const { return promoted; }
    int getCountPhase() const { return countPhase; }
    zv::Menu* getMenu() const { return menu; }
    zv::SpriteBatch* getSheet() const { return sheet; }
    const char* className() const override { return "GameOver"; }

protected:
    GameOver() = default;
    ~GameOver() override;

private:
    void buildCleared(LevelManager& levels);
    void buildFailed(LevelManager& levels);
    /// Computes the clear's stars, records them and awards a badge when one is due.
    void recordClear(LevelManager& levels);
    /// Adds one count-up step towards `target`; true when the target is reached.
    bool countTowards(int target, float dt);
    void startAwards();
    /// Replaces the running scene unless this screen already did: a second
    /// finger in the same frame must not skip a level.
    bool leave(zv::Scene* next);

    zv::SpriteBatch* sheet = nullptr;
    zv::RefPtr<zv::Sprite> hudBar;
    bool menuShown = false;
    int starsEarned = 0;
    int starsShown = 0;
    int totalTime = 0;
    int perfectTime = 0;
    int userTime = 0;
    int obtainedRockets = 0;
    int totalRockets = 0;
    int coins = 0;
    int curLevel = 0;
    int countPhase = 0;
    int countValue = 0;
    zv::Menu* menu = nullptr;
    unsigned failSoundId = 0;
    zv::Sprite* starSprites[3] = {};
    bool promoted = false;
    bool leaving = false;
};
