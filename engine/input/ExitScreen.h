#pragma once

namespace zv {

/// A layer on which, while `backKeyEndsGame()` says so, the back key ends
/// the game. The keyboard's Escape and a pad's B ask first ("Press again to
/// quit"), since they also close views and pause levels and a player may
/// press once too often; Backspace and a device's back key do not.
class ExitScreen {
public:
    virtual bool backKeyEndsGame() const = 0;

protected:
    ~ExitScreen() = default;
};

}  // namespace zv
