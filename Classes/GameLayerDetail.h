#pragma once

// What the gameplay scene's three source files share: the rules' constants,
// the z-orders of the layer's children and a few small helpers. Only
// GameLayer*.cpp include it.

#include <cstdint>
#include <cstdio>

#include "Classes/GameLayer.h"
#include "Classes/HitBox.h"
#include "Classes/ScreenAssets.h"
#include "Classes/WorldPhysics.h"
#include "bridge/ServiceBridge.h"
#include "engine/director/Director.h"
#include "engine/math/Rect.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace gamelayer {

inline constexpr int kExtraSeconds = 10;

// The villain has the car's shape and mass.
inline constexpr float kBallStartVelocityX = 3.0f;
inline constexpr float kBallMinVelocityX = 6.0f;

inline constexpr int kRunOutUnits = 26;         // the run-out ends this far past the level's end
inline constexpr float kMaxRunOutZoom = 1.5f;

// Sky-coin rows and layer children z-orders.
inline constexpr int kZSky = 1;
inline constexpr int kZHills = 2;
inline constexpr int kZRain = 2;
inline constexpr int kZGround = 3;
inline constexpr int kZBar = 3;
inline constexpr int kZPauseLayer = 3;
inline constexpr int kZIcons = 4;
inline constexpr int kZHud = 5;
inline constexpr int kZTutorial = 10;
inline constexpr int kZStory = 11;
// Inside the ground's item batch.
inline constexpr int kZCar = 1;
inline constexpr int kZVillainFlag = 2;
inline constexpr int kZSkyCoins = 3;

inline zv::Size winSize() { return zv::Director::shared().getWinSize(); }

inline zv::Label* makeLabel(const char* text, float size, zv::Vec2 position, uint8_t opacity) {
    zv::Label* label = zv::Label::create(text, screens::kDefaultFontName, size);
    label->setHorizontalAlignment(zv::TextAlignment::Right);
    label->setPosition(position);
    label->setOpacity(opacity);
    return label;
}

inline void sendAnalytics(const char* format, int levelNumber) {
    char text[64];
    std::snprintf(text, sizeof text, format, levelNumber);
    jni_Analytics(text);
}

}  // namespace gamelayer
