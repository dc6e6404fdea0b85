/*
 * Lists the drawing entry points, one for each picture the tool makes, all with the same shape:
 * they take a Canvas and return nothing, so the result is found only on the canvas. A caller must
 * therefore hand over a canvas whose size in points suits the picture. The badge drawers work in a
 * fixed 120 x 120 box, while the menu drawers take their measures from the canvas's width and, for
 * boards, its height.
 */
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/art/Props.h"

namespace assetgen {

// Full-window pictures (Pictures.cpp).
void drawHome(Canvas& c);
void drawStory(Canvas& c);
void drawTutorial(Canvas& c);
void drawMissionCleared(Canvas& c);
void drawMissionFailed(Canvas& c);

// Sky, HUD strip and repeating textures (Textures.cpp).
void drawSky(Canvas& c);
void drawHud(Canvas& c);
void drawBackTerrain(Canvas& c);
void drawHillDay(Canvas& c);
void drawHillNight(Canvas& c);
void drawRain(Canvas& c);
void drawSnow(Canvas& c);

// Menu items (Menus.cpp).
void drawMenuPlay(Canvas& c);
void drawMenuMore(Canvas& c);
void drawMenuReview(Canvas& c);
void drawMenuLike(Canvas& c);
void drawMenuAchievement(Canvas& c);
void drawMenuBack(Canvas& c);
// Leaves the plate for the level number empty; no digits are part of this picture.
void drawMenuLevel(Canvas& c);
void drawMenuInfo(Canvas& c);
// Uses the same button and speaker as drawMenuSoundOff, so only the marks beside the speaker
// differ.
void drawMenuSoundOn(Canvas& c);
void drawMenuSoundOff(Canvas& c);
void drawMenuRetry(Canvas& c);
void drawMenuHome(Canvas& c);
void drawMenuPause(Canvas& c);
void drawMenuPlayHud(Canvas& c);

// The keyboard focus's ring (Focus.cpp).
void drawFocusRing(Canvas& c);

// Promotion badges (Badges.cpp).
void drawBadge1(Canvas& c);
void drawBadge2(Canvas& c);
void drawBadge3(Canvas& c);
void drawBadge4(Canvas& c);
void drawBadge5(Canvas& c);
void drawBadge6(Canvas& c);
void drawStarRound(Canvas& c);
void drawPromoText(Canvas& c);

// Sprite-sheet frames (Sheet.cpp).
void drawCar0(Canvas& c);
void drawCar1(Canvas& c);
void drawCar2(Canvas& c);
void drawCar3(Canvas& c);
void drawCar4(Canvas& c);
void drawCoinFrame(Canvas& c);
void drawCross(Canvas& c);
void drawFlagFrame(Canvas& c);
void drawProgressBar(Canvas& c);
void drawRocketFrame(Canvas& c);
void drawBlockFrame(Canvas& c);
void drawStandBreak(Canvas& c);
void drawStoneBreak(Canvas& c);
void drawBlockDust(Canvas& c);
void drawPipe(Canvas& c);
void drawMainBar(Canvas& c);
void drawStarEmpty(Canvas& c);
void drawStarFill(Canvas& c);
void drawLockFrame(Canvas& c);
void drawClearStamp(Canvas& c);

}  // namespace assetgen
