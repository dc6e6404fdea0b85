#pragma once

#include "app/Autoplay.h"
#include "engine/director/Director.h"
#include "engine/input/TouchInput.h"

namespace zv::bench {

/// The autoplay driver's touches (window points) delivered as the hosts
/// deliver a finger (surface pixels, origin top left), and its back key.
class TouchDriverInput : public AutoplayInput {
public:
    void touchDown(int id, float x, float y) override { TouchInput::shared().began({toPixels(id, x, y)}); }
    void touchUp(int id, float x, float y) override { TouchInput::shared().ended({toPixels(id, x, y)}); }
    void back() override { Director::shared().getKeypadDispatcher().dispatchBack(); }

private:
    static TouchPoint toPixels(int id, float x, float y) {
        const ViewPolicy& view = Director::shared().getViewPolicy();
        return {id, view.viewport.origin.x + x * view.scale,
                view.frameSize.height - (view.viewport.origin.y + y * view.scale)};
    }
};

}  // namespace zv::bench
