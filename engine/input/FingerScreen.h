#pragma once

namespace zv {

/// A layer on which, while `fingerKeysPlay()` says so (a level being
/// played), every key or button that presses is the finger held on the
/// screen, and no menu focus is shown. The keyboard's navigator asks the
/// running scene and its layers.
class FingerScreen {
public:
    virtual bool fingerKeysPlay() const = 0;

protected:
    ~FingerScreen() = default;
};

}  // namespace zv
