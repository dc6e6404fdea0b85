#pragma once

#include <string>
#include <vector>

// The asset names the game uses, written out here on their own (not taken
// from the generator) so that the tests catch a name the generator drops.

struct AssetSetInfo {
    const char* name;
    double scale;  // pixels per point
};
/// The four asset sets with their content scale.
const std::vector<AssetSetInfo>& assetSetsUnderTest();

struct ImageName {
    const char* name;
    bool repeats;  // a repeating tile, so a power of two in pixels
};
/// Every image file of a set, except the sprite sheet.
const std::vector<ImageName>& gameImages();
/// Every frame the game takes from "main.plist".
const std::vector<std::string>& sheetFrames();
/// Sound files shared by all sets.
struct SoundName {
    const char* name;
    double minSeconds, maxSeconds;
};
const std::vector<SoundName>& gameSounds();

/// The asset root from ZV_ASSETS (set by the test runner), or "".
std::string assetRoot();
