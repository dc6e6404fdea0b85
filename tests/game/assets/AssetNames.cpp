/*
 * Supplies the asset tests with the names, scales and limits they check the asset files against.
 * Each table is a local static, built on the first call and returned by const reference, so a
 * caller may keep the reference. The root folder is instead read from the environment on each
 * call, and the tests join it with these names to form paths.
 */
#include "tests/game/assets/AssetNames.h"

#include <cstdlib>

// The name is also the set's folder. Scales are relative to ipad, so 30 points span 20, 30, 48 and
// 96 pixels in the order listed.
const std::vector<AssetSetInfo>& assetSetsUnderTest() {
    static const std::vector<AssetSetInfo> sets = {{"iphone", 2.0 / 3.0}, {"ipad", 1.0}, {"ipadhd", 1.6}, {"HD", 3.2}};
    return sets;
}

// Names are relative to the set's folder. The flag decides whether the scaling test wants the
// nearest power of two or a size within one pixel.
const std::vector<ImageName>& gameImages() {
    static const std::vector<ImageName> images = {
        {"home.jpg", false}, {"story.jpg", false}, {"tut.jpg", false}, {"missioncleared.jpg", false},
        {"missionfailed.jpg", false}, {"background.png", false}, {"hud.png", false},
        {"backTerrain.png", true}, {"hill.png", true}, {"hillnight.png", true}, {"rain.png", true},
        {"snowTile.png", true},
        {"Menu/play.png", false}, {"Menu/more.png", false}, {"Menu/info.png", false},
        {"Menu/achievement.png", false}, {"Menu/soundon.png", false}, {"Menu/soundoff.png", false},
        {"Menu/review.png", false}, {"Menu/Like.png", false}, {"Menu/back.png", false},
        {"Menu/retry.png", false}, {"Menu/home.png", false}, {"Menu/pause.png", false},
        {"Menu/playhud.png", false}, {"Menu/level.png", false},
        {"badges/badge01.png", false}, {"badges/badge02.png", false}, {"badges/badge03.png", false},
        {"badges/badge04.png", false}, {"badges/badge05.png", false}, {"badges/badge06.png", false},
        {"badges/starround.png", false}, {"badges/promotext.png", false},
    };
    return images;
}

const std::vector<std::string>& sheetFrames() {
    static const std::vector<std::string> frames = {
        "car_00.png", "car_01.png", "car_02.png", "car_03.png", "car_04.png", "coinfront.png", "x.png",
        "flag.png", "bar.png", "rocket.png", "block_stone.png", "standbreak.png", "stonebreak.png",
        "blockdust.png", "pipe.png", "mainbar.png", "starempty.png", "starfill.png", "lock.png", "clear.png",
    };
    return frames;
}

// The lengths are inclusive limits in seconds.
const std::vector<SoundName>& gameSounds() {
    static const std::vector<SoundName> sounds = {
        {"tap.mp3", 0.02, 3}, {"tap.wav", 0.02, 3}, {"coin.mp3", 0.1, 3}, {"stone.mp3", 0.1, 3},
        {"upshort.mp3", 0.1, 3}, {"heehaa.mp3", 0.1, 3}, {"levelstart.mp3", 0.1, 3},
        {"levelend.mp3", 0.1, 3}, {"star.mp3", 0.1, 3}, {"3star.mp3", 0.1, 3}, {"medal.mp3", 0.1, 3},
        {"failed.mp3", 0.1, 3}, {"backloop.mp3", 10, 180}, {"Unending_Moonwade.mp3", 40, 600},
    };
    return sounds;
}

std::string assetRoot() {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* root = std::getenv("ZV_ASSETS");
    return root ? root : "";
}
