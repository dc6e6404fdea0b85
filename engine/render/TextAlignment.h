#pragma once

namespace zv {

/// How the lines of a text sit among themselves: the text renderer lays them
/// out so, and a label (engine/nodes/Label.h) passes its own on.
enum class TextAlignment { Left, Center, Right };

}  // namespace zv
