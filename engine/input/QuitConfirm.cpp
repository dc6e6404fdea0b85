#include "engine/input/QuitConfirm.h"

#include <utility>

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/View.h"

namespace zv {

namespace {

constexpr float kFontSize = 26;                          // points
constexpr float kPaddingX = 24, kPaddingY = 10;          // points around the text
constexpr float kHeightShare = 0.5f;                     // of the window, where the line's middle sits
// White on black at 200 of 255: even over a white screen the panel is no
// lighter than (55, 55, 55), about 12:1 against the text.
constexpr Color4B kPanel(0, 0, 0, 200);
constexpr int kHintZOrder = 2000;                        // above every screen's own nodes

}  // namespace

bool QuitConfirm::confirm(Node* scene, double now) {
    const bool second = hint_ && hint_->getParent() == scene && now - shownAt_ < kSeconds;
    takeDown();
    if (second) return true;
    if (!scene) return false;
    Label* text = Label::create(kText, font_, kFontSize);
    const Size size = text->getContentSize();
    const Size win = View::shared().winSize();
    LayerColor* panel = LayerColor::create(kPanel, size.width + 2 * kPaddingX, size.height + 2 * kPaddingY);
    panel->setPosition(win.width / 2 - panel->getContentSize().width / 2,
                       win.height * kHeightShare - panel->getContentSize().height / 2);
    text->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    panel->addChild(text);
    scene->addChild(panel, kHintZOrder);
    hint_ = panel;
    shownAt_ = now;
    return false;
}

void QuitConfirm::update(double now) {
    if (hint_ && now - shownAt_ >= kSeconds) takeDown();
}

void QuitConfirm::takeDown() {
    if (hint_ && hint_->getParent()) hint_->removeFromParentAndCleanup(true);
    hint_.reset();
}

}  // namespace zv
