#pragma once

// Finds nodes in a dumped node tree (the trace's "dump" events) and where
// they are on the window, in design points.

#include <optional>
#include <string>

#include "tests/e2e/support/Json.h"

namespace node_tree {

struct Point {
    double x = 0, y = 0;
};

/// The centre of the window box, in window points, of the first visible node
/// drawing `frame` (a sprite's frame or image name) in `tree`; none when
/// there is none.
inline std::optional<Point> centreOf(const json::Value& node, const std::string& frame) {
    if (!node["visible"].boolean) return std::nullopt;
    if (node["frame"].text == frame) {
        const json::Value& box = node["box"];
        return Point{box[0].number + box[2].number / 2, box[1].number + box[3].number / 2};
    }
    for (const json::Value& child : node["children"].items)
        if (std::optional<Point> found = centreOf(child, frame)) return found;
    return std::nullopt;
}

}  // namespace node_tree
