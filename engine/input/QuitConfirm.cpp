/*
 * Asks about the old hint before taking it down, since showsOn needs its panel.
 */
#include "engine/input/QuitConfirm.h"

namespace zv {

bool QuitConfirm::confirm(Node* scene, double now) {
    const bool second = hint_.showsOn(scene, now);
    hint_.takeDown();
    if (second) return true;
    hint_.show(scene, kText, now);
    return false;
}

}  // namespace zv
