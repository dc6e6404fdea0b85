#pragma once

#include "Classes/CustomLayer.h"

class LevelManager;

namespace zv {
class Menu;
class Scene;
}  // namespace zv

/// The level-select screen: the progress store's current level as a large
/// button in the middle, with its number (and stars once cleared) when it can
/// be played, or a lock when it cannot. Arrows step to the previous or next
/// level by building a new screen behind a slide; the back button and the
/// back key return home; the level button of a playable level starts it.
///
/// The node tree owns every node; `menu` and `levelManager` do not own.
/// Positions in window points (800 x 480).
class LevelMenu : public CustomLayer {
public:
    static constexpr int kLevelTag = 1;
    static constexpr int kNextTag = 2;
    static constexpr int kPreviousTag = 3;
    static constexpr int kBackTag = 4;

    /// How the screen was reached: from another screen, or by one of its arrows.
    enum class Arrival { Fresh, ByNext, ByPrevious };

    /// A new scene holding a new level-select layer (autoreleased).
    static zv::Scene* scene(Arrival arrival = Arrival::Fresh);
    /// A new level-select layer (autoreleased), or null.
    static LevelMenu* create(Arrival arrival = Arrival::Fresh);
    /// The tag of the item a key's focus starts on: the arrow that brought
    /// the player here while it still leads on (browsing goes on with one
    /// press a level), else the level button.
    static int firstFocusTag(Arrival arrival, int level, int totalLevels);
    /// Builds the screen; always true.
    virtual bool init();

    /// Level button: starts the level at once, unless it is locked.
    void redirectLevel(zv::Ref* sender);
    /// Previous arrow: the level before, sliding in from the left.
    void previousLevel(zv::Ref* sender);
    /// Next arrow: the level after, sliding in from the right.
    void nextLevel(zv::Ref* sender);
    /// Back button: home, through a cross-fade.
    void goBack(zv::Ref* sender);
    /// Shows the arrows that lead to a level (none past either end) and the back button.
    void setMenuVisible();
    /// Home, through a cross-fade.
    void keyBackClicked() override;

    zv::Menu* getMenu() const { return menu; }
    bool isLocked() const { return locked; }
    const char* className() const override { return "LevelMenu"; }

protected:
    LevelMenu() = default;
    ~LevelMenu() override;

private:
    void addStars(zv::Vec2 levelPosition);
    void addNumberLabels(zv::Vec2 levelPosition);
    void hideButton(int tag);
    static void replaceWithHome();

    Arrival arrival = Arrival::Fresh;
    LevelManager* levelManager = nullptr;
    zv::Menu* menu = nullptr;
    bool locked = false;
};
