#pragma once

// The parts of a sprite's quad where its texture has anything to show.
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/Renderer.h"

namespace zv {

class Texture2D;

/// True when a texel of alpha 0 leaves the target as it was under `blend`:
/// the source is weighed by its alpha and the target kept whole.
bool clearTexelsLeaveTarget(BlendFunc blend);

/// The quads that cover `whole` (a sprite's quad of an upright texture
/// rectangle, one colour) only where `texture` has ink (Texture2D::inkRects),
/// its repeats included, into `out` (cleared first), none overlapping.
/// False, with `out` empty, when the whole quad should be drawn instead: the
/// texture is not mostly clear, its rectangle is turned or shaded, reaches
/// past an edge that does not repeat, or repeats into too many quads.
bool inkQuads(const Quad& whole, Texture2D& texture, std::vector<Quad>& out);

}  // namespace zv
