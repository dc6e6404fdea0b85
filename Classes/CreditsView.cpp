#include "Classes/CreditsView.h"

#include <cstdint>

#include "Classes/ScreenAssets.h"
#include "engine/actions/MoveBy.h"
#include "engine/director/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#ifndef ZV_CONTACT_EMAIL
#error "ZV_CONTACT_EMAIL (the contact address shown in the credits) comes from the build"
#endif

namespace {

struct CreditLine {
    const char* text;
    float size;     // points
    uint8_t opacity;
    float below;    // points below the top of the credits
};

// Who really made what the player sees and hears, as a player reads it:
// Puddle Jam draws every picture (with the Cairo graphics library) and
// composes and synthesises the music and effects; only the font comes from
// elsewhere.
const CreditLine kLines[] = {
    {"Seamless Green Grass Textures By", 25, 255, 60},
    {"Puddle Jam, painted with Cairo", 25, 255, 85},
    {"Comfortaa font by Johan Aakerlund", 20, 255, 110},
    {"Background Music And Sfx Licensed By ", 25, 255, 140},
    {"Puddle Jam, composed in house", 25, 255, 165},
    {"Zoomvale", 25, 200, 250},
    {"\xC2\xA9 2026 Puddle Jam, all rights reserved", 25, 200, 280},
    {"Contact", 25, 200, 330},
    {"Design and code: the Puddle Jam team", 25, 200, 380},
    {ZV_CONTACT_EMAIL, 20, 200, 420},
};

constexpr float kScale = 0.85f;
constexpr float kStartY = -300;     // points below the laid-out place
constexpr float kScrollY = 850;     // points, up
constexpr float kScrollSeconds = 25;

}  // namespace

zv::Layer* makeCreditsView(zv::MenuItem* back, int menuTag) {
    const zv::Size win = zv::Director::shared().getWinSize();
    zv::Layer* view = zv::Layer::create();
    zv::Sprite* backdrop = zv::Sprite::create("background.png");
    backdrop->setPosition(win.width / 2, win.height / 2);
    view->addChild(backdrop, 0);

    // The HUD strip is not shown; its height sets where the lines start.
    zv::Texture2D* hud = zv::TextureCache::shared().addImage("hud.png");
    const float hudHeight = hud ? hud->contentSize().height : 0;
    const float hudY = win.height - hudHeight / 3;
    const float top = hudY - hudHeight;

    zv::Layer* lines = zv::Layer::create();
    for (const CreditLine& line : kLines) {
        zv::Label* label = zv::Label::create(line.text, screens::kDefaultFontName, line.size);
        label->setPosition(win.width / 2, top - line.below);
        label->setColor(zv::Color3B(0, 0, 0));
        label->setOpacity(line.opacity);
        lines->addChild(label, 2);
    }

    back->setPosition(win.width / 2 - 2 * back->getContentSize().width, hudY - 10);
    zv::Menu* menu = zv::Menu::create({back});
    menu->setPosition(0, 0);
    menu->setTag(menuTag);

    // A layer scales about its centre, the window's centre.
    lines->setScale(kScale);
    lines->setPosition(0, kStartY);
    lines->runAction(zv::MoveBy::create(kScrollSeconds, zv::Vec2(0, kScrollY)));

    view->addChild(lines, 2);
    view->addChild(menu, 6);
    return view;
}
