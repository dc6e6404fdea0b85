#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/NodeServices.h"
#include "engine/render/OccluderBands.h"
#include "engine/render/Renderer.h"

namespace zv {

namespace {
// Null before the director is made and after it is gone: there is nothing to
// stop then, and what is started is dropped, with a warning.
Scheduler* scheduler() { return NodeServices::installed().scheduler; }
NodeActions* actions() { return NodeServices::installed().actions; }

Scheduler* schedulerToStart() {
    Scheduler* s = scheduler();
    if (!s) Log::warnOnce("node-no-scheduler", "a node was scheduled with no director made: it will not run");
    return s;
}

NodeActions* actionsToStart() {
    NodeActions* a = actions();
    if (!a) Log::warnOnce("node-no-actions", "an action was run with no director made: it will not run");
    return a;
}
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // A node can die without a clean-up (removed with cleanup = false and
    // released); never leave the managers holding a dangling target.
    if (Scheduler* s = scheduler()) s->unscheduleAll(this);
    if (NodeActions* a = actions()) a->removeAllActionsFromTarget(this);
    for (auto& child : children_) child->parent_ = nullptr;
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (!child->parent_) child->tag_ = tag;
    addChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder) {
    if (!child) return;
    if (child->parent_) {
        Log::warning("addChild: the node already has a parent");
        return;
    }
    insertChild(child, zOrder);
    child->parent_ = this;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    onChildrenChanged();
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival_++;
    auto pos = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                [](int z, const RefPtr<Node>& n) { return z < n->zOrder_; });
    children_.insert(pos, RefPtr<Node>(child));
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& n) { return n.get() == child; });
    if (it == children_.end()) return;
    RefPtr<Node> keep = *it;
    children_.erase(it);
    insertChild(child, zOrder);
    onChildrenChanged();
}

Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            onChildrenChanged();
            return;
        }
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // alive until the end of this call
    if (running_) {
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // onExit or cleanup may have changed the list: find the child again.
    auto it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& n) { return n == child; });
    if (it != children_.end()) children_.erase(it);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<RefPtr<Node>> old;
    old.swap(children_);
    for (auto& child : old) {
        if (running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    onChildrenChanged();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    float radians = -rotation_ * static_cast<float>(M_PI) / 180.0f;
    rotationCos_ = std::cos(radians);
    rotationSin_ = std::sin(radians);
    transformChanged();
}

void Node::updateNodeToParentTransform() const {
    // Scale and rotate (clockwise) about the anchor, which sits at the
    // position. A node that ignores its anchor for positioning (layers,
    // scenes) has its lower left corner at the position, but still scales and
    // turns about its anchor, so a zoomed layer grows from its centre.
    float c = rotationCos_, s = rotationSin_;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pivot = ignoreAnchor_ ? position_ + anchor : position_;
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    toParent_ = t;
    toParentDirty_ = false;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

void Node::onEnter() {
    running_ = true;
    if (Scheduler* s = scheduler()) s->resumeTarget(this);
    if (NodeActions* a = actions()) a->resumeTarget(this);
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    running_ = false;
    if (Scheduler* s = scheduler()) s->pauseTarget(this);
    if (NodeActions* a = actions()) a->pauseTarget(this);
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) child->cleanup();
}

void Node::scheduleUpdate() {
    if (Scheduler* s = schedulerToStart()) s->scheduleUpdate(this, static_cast<SelSchedule>(&Node::update), !running_);
}

void Node::unscheduleUpdate() {
    if (Scheduler* s = scheduler()) s->unscheduleUpdate(this);
}

void Node::scheduleSelector(SelSchedule selector, float interval) {
    if (Scheduler* s = schedulerToStart()) s->schedule(this, selector, interval, !running_);
}

void Node::unscheduleSelector(SelSchedule selector) {
    if (Scheduler* s = scheduler()) s->unschedule(this, selector);
}

void Node::unscheduleAllSelectors() {
    if (Scheduler* s = scheduler()) s->unscheduleAll(this);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    if (NodeActions* a = actionsToStart()) a->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    if (NodeActions* a = actions()) a->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (NodeActions* a = actions()) a->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    if (NodeActions* a = actions()) a->removeAllActionsFromTarget(this);
}

size_t Node::numberOfRunningActions() const {
    const NodeActions* a = actions();
    return a ? a->numberOfRunningActions(this) : 0;
}

namespace {
// How far below a child visit looks for a cover: a screen's backdrop is
// usually a child of the view it belongs to.
constexpr int kCoverDepth = 2;
}  // namespace

bool Node::coversView(const Renderer& renderer, const AffineTransform& parentToWorld, int depth) const {
    if (!visible_ || depth <= 0 || children_.empty()) return false;
    const AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    for (const auto& child : children_)
        if (child->coversView(renderer, toWorld, depth - 1)) return true;
    return false;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    // Whatever is drawn before the last child that covers the view cannot
    // show: it starts the drawing (a screen over another, a backdrop).
    size_t i = looksForCovers_ ? children_.size() : 0;
    while (i > 0 && !children_[i - 1]->coversView(renderer, toWorld, kCoverDepth)) --i;
    bool drawOwn = true;
    if (i > 0) {
        --i;
        drawOwn = children_[i]->zOrder_ < 0;  // the node's own content comes after its z < 0 children
    }
    std::vector<OccluderBands> hiddenBefore;
    if (looksForCovers_) hiddenBefore = occludedBefore(renderer, toWorld, i);
    if (hiddenBefore.empty()) {
        for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, toWorld);
        if (drawOwn) draw(renderer, toWorld);
        for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
        return;
    }
    // Each child leaves out what the opaque children after it will cover.
    const OccluderBands* outer = renderer.hidden();
    const OccluderBands outerBands = outer ? *outer : OccluderBands();
    auto hideFor = [&](size_t k) {
        OccluderBands bands = hiddenBefore[k];
        if (outer) bands.raise(outerBands);
        renderer.setHidden(&bands);
    };
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        hideFor(i + 1);
        children_[i]->visit(renderer, toWorld);
    }
    hideFor(i);
    if (drawOwn) draw(renderer, toWorld);
    for (; i < children_.size(); ++i) {
        hideFor(i + 1);
        children_[i]->visit(renderer, toWorld);
    }
    renderer.setHidden(outer ? &outerBands : nullptr);
}

std::vector<OccluderBands> Node::occludedBefore(const Renderer& renderer, const AffineTransform& toWorld,
                                                size_t first) const {
    std::vector<OccluderBands> before;
    OccluderBands bands;
    for (size_t k = children_.size(); k > first; --k) {
        const Node* child = children_[k - 1].get();
        if (!child->isVisible() || !child->occluderBands(renderer, toWorld, &bands)) continue;
        if (before.empty()) before.resize(children_.size() + 1);
        // Everything before child k - 1 is hidden by it and by the ones after it.
        for (size_t j = 0; j < k; ++j) before[j].raise(bands);
    }
    return before;
}

}  // namespace zv
