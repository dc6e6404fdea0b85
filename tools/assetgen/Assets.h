#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

/// One asset set: a folder of the same file names drawn at one scale.
struct AssetSet {
    const char* name = "";
    double scale = 1;  ///< pixels per point
};
/// "iphone", "ipad", "ipadhd" and "HD".
const std::vector<AssetSet>& assetSets();

/// Pixels for a length in points. Repeating textures take the nearest power
/// of two, because OpenGL ES 2.0 repeats nothing else.
int pixelsFor(double points, double scale, bool powerOfTwo);

using DrawFn = void (*)(Canvas&);

enum class Format { Png, Jpeg };

/// An image file of every set; drawn in a canvas of w x h points.
struct ImageSpec {
    std::string name;
    double w = 0, h = 0;
    Format format = Format::Png;
    bool repeats = false;
    DrawFn draw = nullptr;
    /// Covers every pixel: the PNG has no alpha channel, so the game keeps
    /// its full colour depth.
    bool opaque = false;
};
const std::vector<ImageSpec>& imageSpecs();

/// A frame of the sprite sheet "main.png".
struct FrameSpec {
    std::string name;
    double w = 0, h = 0;
    DrawFn draw = nullptr;
};
const std::vector<FrameSpec>& frameSpecs();

}  // namespace assetgen
