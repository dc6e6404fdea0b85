/*
 * Lists the pictures to generate, with their sizes and drawing routines, and converts those sizes
 * to pixels. Each table is a function-local static, built on the first call and handed out by
 * const reference, so an entry keeps its address until the program ends; the image tasks in
 * Generate.cpp capture entries by reference and depend on that. Sizes are in points and become
 * pixels only when pixelsFor combines them with the scale of a set. A new row in a table is
 * therefore rendered for every set without further changes.
 */
#include "tools/assetgen/Assets.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/art/Art.h"

namespace assetgen {

// The name is also the output folder. The scale multiplies sizes in points: an 800 x 480 picture
// becomes 533 x 320 pixels for "iphone", 1280 x 768 for "ipadhd" and 2560 x 1536 for "HD".
const std::vector<AssetSet>& assetSets() {
    static const std::vector<AssetSet> sets = {
        {"iphone", 2.0 / 3.0}, {"ipad", 1.0}, {"ipadhd", 1.6}, {"HD", 3.2}};
    return sets;
}

// With powerOfTwo the result can be well off the requested scale: 512 points at 1.6 give 819.2,
// which lies nearer to 1024 than to 512, while 512 points at 2/3 give 341.3 and end up as 256. The
// Canvas takes its scale from the final pixel size, so the drawing still fills the texture.
int pixelsFor(double points, double scale, bool powerOfTwo) {
    double px = points * scale;
    // The lower bound of 1 keeps a very short length from rounding to an image without pixels.
    if (!powerOfTwo) return std::max(1, static_cast<int>(std::lround(px)));
    int p = 1;
    while (p * 2 <= px) p *= 2;
    // p <= px < 2p: take the nearer one, ties going up.
    return (px - p < 2 * p - px) ? p : 2 * p;
}

// Fields are positional: name, width, height, format, repeats, draw, opaque. A row without the
// last value keeps its alpha channel and, as a PNG, is dithered. JPEG rows must be opaque, since
// writeJpeg drops the alpha byte. A folder in the name is created on writing.
const std::vector<ImageSpec>& imageSpecs() {
    static const std::vector<ImageSpec> specs = {
        // Full-window pictures.
        {"home.jpg", 800, 480, Format::Jpeg, false, drawHome, true},
        {"story.jpg", 800, 480, Format::Jpeg, false, drawStory, true},
        {"tut.jpg", 800, 480, Format::Jpeg, false, drawTutorial, true},
        {"missioncleared.jpg", 800, 480, Format::Jpeg, false, drawMissionCleared, true},
        {"missionfailed.jpg", 800, 480, Format::Jpeg, false, drawMissionFailed, true},
        {"background.png", 800, 480, Format::Png, false, drawSky, true},
        {"hud.png", 800, 60, Format::Png, false, drawHud},
        // Repeating textures.
        {"backTerrain.png", 1024, 256, Format::Png, true, drawBackTerrain},
        {"hill.png", 512, 512, Format::Png, true, drawHillDay, true},
        {"hillnight.png", 512, 512, Format::Png, true, drawHillNight, true},
        {"rain.png", 256, 256, Format::Png, true, drawRain},
        {"snowTile.png", 256, 256, Format::Png, true, drawSnow},
        // Menu items.
        {"Menu/play.png", 160, 80, Format::Png, false, drawMenuPlay},
        {"Menu/more.png", 120, 60, Format::Png, false, drawMenuMore},
        {"Menu/review.png", 120, 60, Format::Png, false, drawMenuReview},
        {"Menu/Like.png", 120, 60, Format::Png, false, drawMenuLike},
        {"Menu/achievement.png", 120, 60, Format::Png, false, drawMenuAchievement},
        {"Menu/back.png", 80, 40, Format::Png, false, drawMenuBack},
        {"Menu/level.png", 160, 160, Format::Png, false, drawMenuLevel},
        {"Menu/info.png", 36, 36, Format::Png, false, drawMenuInfo},
        {"Menu/soundon.png", 36, 36, Format::Png, false, drawMenuSoundOn},
        {"Menu/soundoff.png", 36, 36, Format::Png, false, drawMenuSoundOff},
        {"Menu/retry.png", 36, 36, Format::Png, false, drawMenuRetry},
        {"Menu/home.png", 36, 36, Format::Png, false, drawMenuHome},
        {"Menu/pause.png", 36, 36, Format::Png, false, drawMenuPause},
        {"Menu/playhud.png", 36, 36, Format::Png, false, drawMenuPlayHud},
        {"Menu/focus.png", 64, 64, Format::Png, false, drawFocusRing},
        // Promotions.
        {"badges/badge01.png", 120, 120, Format::Png, false, drawBadge1},
        {"badges/badge02.png", 120, 120, Format::Png, false, drawBadge2},
        {"badges/badge03.png", 120, 120, Format::Png, false, drawBadge3},
        {"badges/badge04.png", 120, 120, Format::Png, false, drawBadge4},
        {"badges/badge05.png", 120, 120, Format::Png, false, drawBadge5},
        {"badges/badge06.png", 120, 120, Format::Png, false, drawBadge6},
        {"badges/starround.png", 180, 180, Format::Png, false, drawStarRound},
        {"badges/promotext.png", 260, 56, Format::Png, false, drawPromoText},
    };
    return specs;
}

// The row order matters only for frames of equal size, which the packer places in this order; the
// property list is sorted by name.
const std::vector<FrameSpec>& frameSpecs() {
    static const std::vector<FrameSpec> specs = {
        {"car_00.png", kCarW, kCarH, drawCar0},
        {"car_01.png", kCarW, kCarH, drawCar1},
        {"car_02.png", kCarW, kCarH, drawCar2},
        {"car_03.png", kCarW, kCarH, drawCar3},
        {"car_04.png", kCarW, kCarH, drawCar4},
        {"coinfront.png", kCoinSize, kCoinSize, drawCoinFrame},
        {"x.png", 18, 18, drawCross},
        {"flag.png", kFlagW, kFlagH, drawFlagFrame},
        {"bar.png", 140, 12, drawProgressBar},
        {"rocket.png", kRocketW, kRocketH, drawRocketFrame},
        {"block_stone.png", kBlockSize, kBlockSize, drawBlockFrame},
        {"standbreak.png", 26, 22, drawStandBreak},
        {"stonebreak.png", 16, 14, drawStoneBreak},
        {"blockdust.png", 40, 32, drawBlockDust},
        {"pipe.png", 16, 140, drawPipe},
        {"mainbar.png", 300, 50, drawMainBar},
        {"starempty.png", kStarSize, kStarSize, drawStarEmpty},
        {"starfill.png", kStarSize, kStarSize, drawStarFill},
        {"lock.png", kLockW, kLockH, drawLockFrame},
        {"clear.png", 160, 80, drawClearStamp},
    };
    return specs;
}

}  // namespace assetgen
