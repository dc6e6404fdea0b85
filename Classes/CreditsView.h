#pragma once

namespace zv {
class Layer;
class MenuItem;
}  // namespace zv

/// The home screen's credits: the sky picture, the credit lines scrolling up
/// once over 25 s, and `back` (placed here) in a menu of its own tagged
/// `menuTag`. Returns an autoreleased layer for the caller to add.
zv::Layer* makeCreditsView(zv::MenuItem* back, int menuTag);
