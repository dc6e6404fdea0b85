#include "engine/input/ScreenHint.h"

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

void ScreenHint::show(Node* scene, const std::string& text, double now) {
    takeDown();
    if (!scene) return;
    Label* label = Label::create(text, font_, kFontSize);
    const Size size = label->getContentSize();
    const Size win = View::shared().winSize();
    LayerColor* panel = LayerColor::create(kPanel, size.width + 2 * kPaddingX, size.height + 2 * kPaddingY);
    panel->setPosition(win.width / 2 - panel->getContentSize().width / 2,
                       win.height * kHeightShare - panel->getContentSize().height / 2);
    label->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    panel->addChild(label);
    scene->addChild(panel, kHintZOrder);
    panel_ = panel;
    shownAt_ = now;
}

bool ScreenHint::showsOn(const Node* scene, double now) const {
    return panel_ && scene && panel_->getParent() == scene && now - shownAt_ < kSeconds;
}

void ScreenHint::update(double now) {
    if (panel_ && now - shownAt_ >= kSeconds) takeDown();
}

void ScreenHint::takeDown() {
    if (panel_ && panel_->getParent()) panel_->removeFromParentAndCleanup(true);
    panel_.reset();
}

}  // namespace zv
