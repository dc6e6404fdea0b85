/*
 * Writes a node and all that hangs below it as one JSON object, depth first. `dumpInto` appends a
 * complete object to the shared string and calls itself for children and for a transition's two
 * scenes, so the recursion is as deep as the tree. Fields common to all nodes come first, then
 * those that a `dynamic_cast` finds for sprites, labels and transitions, and the children last.
 */
#include "app/NodeDump.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Trace.h"
#include "engine/director/TransitionScene.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace {

std::string number(float v) {
    // JSON has no spelling for infinity or NaN, so such a value becomes null and the output stays
    // parseable.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // Seven significant digits keep the output short and hide float noise: 0.1f, which is
    // 0.100000001 as a double, prints as 0.1.
    std::snprintf(buf, sizeof buf, "%.7g", double(v));
    return buf;
}

std::string pair(float a, float b) { return "[" + number(a) + "," + number(b) + "]"; }

void dumpInto(const zv::Node* node, std::string& out) {
    using zv::trace::jsonString;
    out += "{\"class\":" + jsonString(node->className());
    out += ",\"tag\":" + std::to_string(node->getTag());
    out += ",\"z\":" + std::to_string(node->getZOrder());
    out += ",\"position\":" + pair(node->getPositionX(), node->getPositionY());
    out += ",\"size\":" + pair(node->getContentSize().width, node->getContentSize().height);
    out += ",\"anchor\":" + pair(node->getAnchorPoint().x, node->getAnchorPoint().y);
    out += ",\"scale\":" + pair(node->getScaleX(), node->getScaleY());
    out += ",\"rotation\":" + number(node->getRotation());
    // Where the node lands in the window, so a script can aim a tap at it.
    zv::Rect box = node->nodeToWorldTransform().apply(
        zv::Rect(0, 0, node->getContentSize().width, node->getContentSize().height));
    out += ",\"box\":[" + number(box.origin.x) + "," + number(box.origin.y) + "," + number(box.size.width) + "," +
           number(box.size.height) + "]";
    out += std::string(",\"visible\":") + (node->isVisible() ? "true" : "false");
    out += ",\"opacity\":" + std::to_string(node->getOpacity());
    zv::Color3B c = node->getColor();
    out += ",\"color\":[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]";
    if (auto* sprite = dynamic_cast<const zv::Sprite*>(node)) out += ",\"frame\":" + jsonString(sprite->getResourceName());
    if (auto* label = dynamic_cast<const zv::Label*>(node)) out += ",\"text\":" + jsonString(label->getString());
    if (auto* t = dynamic_cast<const zv::TransitionScene*>(node)) {
        out += ",\"transition\":" + jsonString(zv::TransitionScene::kindName(t->getKind()));
        out += ",\"duration\":" + number(t->getDuration());
        out += ",\"progress\":" + number(t->getProgress());
        out += ",\"out\":";
        // The scene is written as a nested object right after its key; without one the key still
        // appears, with null as its value.
        if (t->getOutScene()) dumpInto(t->getOutScene(), out);
        else out += "null";
        out += ",\"in\":";
        if (t->getInScene()) dumpInto(t->getInScene(), out);
        else out += "null";
    }
    out += ",\"children\":[";
    bool first = true;
    for (const auto& child : node->getChildren()) {
        // The comma goes before every child but the first, so an empty list is "[]" and none
        // trails.
        if (!first) out += ",";
        first = false;
        dumpInto(child.get(), out);
    }
    out += "]}";
}

}  // namespace

std::string dumpNodeTree(const zv::Node* node) {
    // A missing root still gives valid JSON.
    if (!node) return "null";
    std::string out;
    dumpInto(node, out);
    return out;
}
