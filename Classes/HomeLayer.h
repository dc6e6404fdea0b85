#pragma once

#include "Classes/CustomLayer.h"
#include "engine/input/ExitScreen.h"

namespace zv {
class Menu;
class Scene;
}  // namespace zv

/// The game's first screen. Over the picture "home.jpg" it shows "Loading..."
/// while fifteen images for this and later screens load in the background and
/// registers the sprite sheet every frame of the game comes from; the seventh
/// load completion replaces the label with the home menu (play, more, info,
/// achievements, sound, review, like). The achievements and credits views are
/// overlays it adds to itself and removes again. The back key ends the game,
/// from every view.
///
/// Positions are window points (800 x 480). The node tree owns every node;
/// `homeMenu` is a non-owning pointer into it.
class HomeLayer : public CustomLayer, public zv::ExitScreen {
public:
    /// A new scene holding a new home layer (autoreleased), or null.
    static zv::Scene* scene();
    /// A new home layer (autoreleased), or null.
    static HomeLayer* create();

    /// Ends the application, then opens the "more games" page.
    void keyBackClicked() override;
    /// Builds the loading screen and starts the image requests; always true.
    virtual bool setup();

    /// One image request completed (`sender`: its texture, null when it
    /// could not be read); the seventh builds the menu.
    void loadingCallBack(zv::Ref* sender);
    /// Play: the level select, through a 0.7 s cross-fade.
    void levelScreen(zv::Ref* sender);
    /// The "more games" page.
    void more(zv::Ref* sender);
    /// Opens the credits view.
    void about(zv::Ref* sender);
    /// Opens the achievements view.
    void achievement(zv::Ref* sender);
    /// Switches sound (music and effects) off or on.
    void sound(zv::Ref* sender);
    /// The store's review page.
    void review(zv::Ref* sender);
    /// The game's social-network page.
    void fbLike(zv::Ref* sender);
    /// Closes the achievements view.
    void backFromAchievement(zv::Ref* sender);
    /// Closes the credits view.
    void goBack(zv::Ref* sender);

    const char* className() const override { return "HomeLayer"; }
    /// The back key ends the game from every view of this screen.
    bool backKeyEndsGame() const override { return true; }

    static constexpr int kLoadingLabelTag = 2;
    static constexpr int kSoundItemTag = 1;
    static constexpr int kAchievementsViewTag = 2225;
    static constexpr int kCreditsViewTag = 199;
    static constexpr int kCreditsMenuTag = 250;

    zv::Menu* homeMenu = nullptr;
    int loadCounter = 0;

protected:
    HomeLayer() = default;
    ~HomeLayer() override = default;

private:
    void buildHomeMenu();
    /// While a view covers the menu, its items take no touches.
    void setMenuCovered(bool covered);
};
