#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace zv {

class Action;
class Renderer;
struct OccluderBands;
class SpriteBatch;

/// A node of the scene graph. The parent owns its children (`addChild`
/// retains, removal releases); children are kept sorted by z-order, in
/// insertion order among equal z. Positions are in the parent's points.
class Node : public Ref {
public:
    Node();
    static constexpr int kInvalidTag = -1;

    /// A new, autoreleased plain node.
    static Node* create();

    // Tree --------------------------------------------------------------
    /// Adds `child` (retained) with a z-order; it keeps its own tag. A child
    /// that already has a parent is refused.
    void addChild(Node* child, int zOrder = 0);
    /// The same, giving the child `tag`.
    void addChild(Node* child, int zOrder, int tag);
    /// First child with `tag`, or null.
    Node* getChildByTag(int tag) const;
    /// Removes the first child with `tag`; an absent tag does nothing.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup = true);
    /// Removes this node from its parent; with `cleanup` its actions and
    /// schedules (and those of its descendants) are stopped.
    void removeFromParentAndCleanup(bool cleanup = true);
    /// Changes the z-order among the siblings (moves to the end of its z).
    void reorderChild(Node* child, int zOrder);
    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }

    // Geometry ----------------------------------------------------------
    void setPosition(Vec2 position) { position_ = position; transformChanged(); }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; transformChanged(); }
    void setPositionY(float y) { position_.y = y; transformChanged(); }
    /// Uniform scale.
    void setScale(float s) { scaleX_ = scaleY_ = s; transformChanged(); }
    void setScaleX(float s) { scaleX_ = s; transformChanged(); }
    void setScaleY(float s) { scaleY_ = s; transformChanged(); }
    /// The x scale (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// Rotation in degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    /// Anchor in 0..1 of the content size; the point that sits at the position.
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; transformChanged(); }
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    /// When set, the node's lower left corner sits at its position whatever
    /// the anchor, while scale and rotation still pivot about the anchor
    /// (layers and scenes start this way).
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; transformChanged(); }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    /// Size at scale 1, in points.
    virtual void setContentSize(Size size) { contentSize_ = size; transformChanged(); }
    Size getContentSize() const { return contentSize_; }
    /// The content rectangle in the parent's coordinates.
    Rect boundingBox() const;

    /// Worked out again only after the position, scale, turn, anchor or size changed.
    const AffineTransform& nodeToParentTransform() const {
        if (toParentDirty_) updateNodeToParentTransform();
        return toParent_;
    }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

    // Appearance --------------------------------------------------------
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    /// 0 (transparent) .. 255 (opaque).
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    /// Name of the shader program the node draws with ("" for the default).
    void setShaderProgram(const std::string& name) { shaderProgram_ = name; }
    const std::string& getShaderProgram() const { return shaderProgram_; }

    // Life cycle ----------------------------------------------------------
    /// The node entered a running scene: its schedules and actions resume.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    /// The node's scene starts to be replaced through a transition; it keeps
    /// running until the transition ends, then `onExit` follows.
    virtual void onExitTransitionDidStart();
    /// The node left the running scene: its schedules and actions pause.
    virtual void onExit();
    /// Stops actions and schedules of this node and of all descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Scheduling --------------------------------------------------------
    /// Calls the virtual `update(dt)` every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    /// Per-frame hook, dt in seconds.
    virtual void update(float dt) {}
    /// Calls `selector` every `interval` seconds (0: every frame).
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0) { scheduleSelector(zv::scheduleSelector(selector), interval); }
    template <class T>
    void unschedule(void (T::*selector)(float)) { unscheduleSelector(zv::scheduleSelector(selector)); }
    void scheduleSelector(SelSchedule selector, float interval);
    void unscheduleSelector(SelSchedule selector);
    void unscheduleAllSelectors();

    // Actions -----------------------------------------------------------
    /// Runs `action` on this node (retained until done or stopped); returns it.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    size_t numberOfRunningActions() const;

    // Drawing -----------------------------------------------------------
    /// Draws this node and its children: children with z < 0, the node, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Draws the node's own content with its node-to-world transform.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}
    /// True when this node, drawn now through `parentToWorld`, leaves no
    /// pixel of the view showing what was drawn before it: its own content
    /// or a descendant's (looked for `depth` levels down) covers the whole
    /// view opaquely. The visit of a scene or layer skips what such a child hides.
    virtual bool coversView(const Renderer& renderer, const AffineTransform& parentToWorld, int depth) const;
    /// A node that draws an opaque region reaching the bottom of the surface
    /// (the ground of a level) gives, through Renderer::bandsBelow, the
    /// floors under which it will cover every pixel, and returns true; the
    /// visit of a scene or layer leaves that part out of the children drawn
    /// before it. The default hides nothing.
    virtual bool occluderBands(const Renderer& renderer, const AffineTransform& parentToWorld,
                               OccluderBands* out) const {
        return false;
    }
    /// Draws the node's own content as part of `batch` (its texture and
    /// blend); a node that is no sprite draws as it always does.
    virtual void drawInBatch(Renderer& renderer, const AffineTransform& nodeToWorld, const SpriteBatch& batch) {
        draw(renderer, nodeToWorld);
    }

    /// Name used in dumps and traces.
    virtual const char* className() const { return "Node"; }

protected:
    ~Node() override;
    virtual void onChildrenChanged() {}
    /// Screens and scenes call this: their children are what covers one
    /// another (a backdrop, a view over a screen), so only their visit pays
    /// for looking at the children for a cover.
    void lookForCovers() { looksForCovers_ = true; }

    std::vector<RefPtr<Node>> children_;

private:
    void insertChild(Node* child, int zOrder);
    void transformChanged() { toParentDirty_ = true; }
    void updateNodeToParentTransform() const;
    void detachChild(size_t index, bool cleanup);
    // Empty when no child from `first` on occludes; else entry j: what the
    // children from j on will cover (one more entry than children).
    std::vector<OccluderBands> occludedBefore(const Renderer& renderer, const AffineTransform& toWorld,
                                              size_t first) const;

    Node* parent_ = nullptr;
    bool looksForCovers_ = false;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;
    Vec2 position_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    // Of the clockwise turn, worked out when it is set: every transform needs them.
    float rotationCos_ = 1;
    float rotationSin_ = 0;
    // Most nodes stand still relative to their parent from frame to frame.
    mutable AffineTransform toParent_;
    mutable bool toParentDirty_ = true;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    std::string shaderProgram_;
    bool running_ = false;
};

}  // namespace zv
