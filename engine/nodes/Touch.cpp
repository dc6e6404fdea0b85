/*
 * Hands out touches already autoreleased, so a keeper must retain them.
 */
#include "engine/nodes/Touch.h"

namespace zv {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

}  // namespace zv
