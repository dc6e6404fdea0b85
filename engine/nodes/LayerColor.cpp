#include "engine/nodes/LayerColor.h"

#include "engine/director/Director.h"

namespace zv {

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->setContentSize({width, height});
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(Color4B color) {
    Size win = Director::shared().getWinSize();
    return create(color, win.width, win.height);
}

}  // namespace zv
