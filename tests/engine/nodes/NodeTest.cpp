/*
 * Checks how nodes order and place their children, clean up when they leave the tree, and reach
 * the scheduler, action manager and input dispatchers. Order, tag and transform tests read their
 * results straight from detached trees; tests that need time hang nodes under the fixture's
 * running scene and step it with frame(). Helper nodes remove themselves or their siblings from
 * inside action callbacks, while the action manager is still at work. Some tests swap the shared
 * NodeServices and rely on a guard object to put the earlier set back.
 */
#include "engine/nodes/Node.h"

#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Scheduler.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/NodeServices.h"
#include "engine/nodes/Scene.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

using test::Tracked;

class NodeTest : public test::RunningSceneTest {};

// Returns the tags in the order the parent stores its children, so a single comparison checks the
// whole sort.
std::vector<int> tagsOf(const Node* parent) {
    std::vector<int> tags;
    for (const auto& c : parent->getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST_F(NodeTest, ChildrenSortByZThenInsertionAndTagsFindThem) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 2, 20);
    parent->addChild(Node::create(), 0, 1);
    parent->addChild(Node::create(), 2, 21);
    parent->addChild(Node::create(), -1, 99);
    parent->addChild(Node::create(), 0, 2);
    // Z order comes first (-1, 0, 0, 2, 2). Within equal z the earlier child stays ahead: 1 before
    // 2, and 20 before 21.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{99, 1, 2, 20, 21}));
    EXPECT_EQ(parent->getChildByTag(21)->getZOrder(), 2);
    EXPECT_EQ(parent->getChildByTag(12345), nullptr);
    parent->removeChildByTag(12345);  // absent: nothing happens
    parent->removeChildByTag(1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{99, 2, 20, 21}));
    parent->reorderChild(parent->getChildByTag(99), 2);
    // A reordered child goes behind those already at its new z, just as a newly added one would.
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 20, 21, 99}));
}

TEST_F(NodeTest, AChildAddedWithoutATagKeepsItsOwn) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    tagged->setTag(2225);
    // The second argument is the z order; without a third, the tag set beforehand must stay.
    parent->addChild(tagged, 5);
    EXPECT_EQ(parent->getChildByTag(2225), tagged);
    Node* retagged = Node::create();
    retagged->setTag(7);
    parent->addChild(retagged, 0, 8);
    EXPECT_EQ(retagged->getTag(), 8);
    parent->addChild(retagged, 0, 9);  // refused: it has a parent
    EXPECT_EQ(retagged->getTag(), 8);
    // A fresh node carries the invalid tag, so it is not mistaken for one tagged by hand.
    EXPECT_EQ(Node::create()->getTag(), Node::kInvalidTag);
}

TEST_F(NodeTest, TransformsComposePositionRotationScaleAndAnchor) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setRotation(90);  // clockwise: local +x points down
    parent->addChild(child);
    // The anchor (5, 10) sits at the position (10, 0) in the parent.
    Vec2 anchorWorld = child->convertToWorldSpace({5, 10});
    // The parent doubles the offset of 10 and adds its own position: 100 + 2 * 10 = 120, and y
    // stays at 50.
    EXPECT_NEAR(anchorWorld.x, 120, 1e-4);
    EXPECT_NEAR(anchorWorld.y, 50, 1e-4);
    Vec2 right = child->convertToWorldSpace({6, 10});
    EXPECT_NEAR(right.x, 120, 1e-4);
    // One unit along local +x turns to point down and is doubled by the parent, so y falls from 50
    // to 48 and x does not change.
    EXPECT_NEAR(right.y, 48, 1e-4);
    // The inverse has to undo the rotation, scale and anchor of the whole chain to give (6, 10)
    // again.
    Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 6, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
}

class SelfRemovingLayer : public Tracked<Layer> {
public:
    // The destruction counter goes both to Tracked, which raises it, and to this class, which
    // reads it in leave(). Both pointers refer to the test's locals, so results can be read after
    // the layer is gone.
    SelfRemovingLayer(int* destroyed, bool* survived) : Tracked(destroyed), destroyed_(destroyed), survived_(survived) {}
    void leave() {
        // This drops the parent's hold and stops the very action that is calling us, so something
        // else must keep the layer alive until leave() returns.
        removeFromParentAndCleanup(true);
        // Touch our own state after the removal: it must still be there.
        ++calls_;
        *survived_ = *destroyed_ == 0 && calls_ == 1 && getParent() == nullptr;
    }

private:
    int* destroyed_;
    bool* survived_;
    int calls_ = 0;
};

TEST_F(NodeTest, LayerRemovingItselfInItsOwnCallFuncSurvivesTheCallAndIsFreedAfter) {
    int destroyed = 0;
    bool survived = false;
    auto* layer = new SelfRemovingLayer(&destroyed, &survived);
    layer->autorelease();
    scene->addChild(layer);
    layer->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(layer, &SelfRemovingLayer::leave)}));
    frame(0.05f);
    EXPECT_EQ(destroyed, 0);
    // Brings the time to 0.15 s, past the 0.1 s delay, so leave() runs inside this frame; the
    // layer must also be freed by the end of it.
    frame(0.1f);
    EXPECT_TRUE(survived);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, CleanupStopsActionsAndSchedulesOfAllDescendants) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    child->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    parent->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    frame(0.25f);
    EXPECT_NEAR(child->getRotation(), 90, 1e-3);
    // Keeps the parent, and through it the child, alive after removal so that both can be
    // inspected and added again.
    RefPtr<Node> keep(parent);
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_EQ(parent->numberOfRunningActions(), 0u);
    scene->addChild(parent);
    frame(0.25f);
    // A spin that was only paused would resume when the parent is added back and reach 180
    // degrees.
    EXPECT_NEAR(child->getRotation(), 90, 1e-3);
}

class ChildRemover : public Node {
public:
    // The caller is among the children removed, so its own action is cleaned up while its callback
    // is still running.
    void removeAll() { getParent()->removeAllChildrenWithCleanup(true); }
    void stopSiblings() {
        // The loop includes the calling node itself, so it also stops the action that made this
        // call.
        for (const auto& c : getParent()->getChildren()) c->stopAllActions();
    }
};

TEST_F(NodeTest, ActionCallbacksMayRemoveSiblingsAndStopTheirActions) {
    Node* holder = Node::create();
    scene->addChild(holder);
    std::vector<Node*> spinners;
    for (int i = 0; i < 3; ++i) {
        Node* n = Node::create();
        holder->addChild(n);
        n->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
        spinners.push_back(n);
    }
    auto* stopper = new ChildRemover();
    stopper->autorelease();
    holder->addChild(stopper);
    stopper->runAction(CallFunc::create(stopper, &ChildRemover::stopSiblings));
    auto* remover = new ChildRemover();
    remover->autorelease();
    holder->addChild(remover);
    remover->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(remover, &ChildRemover::removeAll)}));
    // The stopper's CallFunc has no delay and fires in this frame, well before the remover's 0.5 s
    // are up.
    frame(0.1f);
    // The holder still owns the spinners here; after the next frame these raw pointers must not be
    // used.
    for (Node* n : spinners) EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(remover->numberOfRunningActions(), 0u);  // the stopper stopped it too
    // Start the remover again; its call-back empties the holder mid-walk.
    remover->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(remover, &ChildRemover::removeAll)}));
    frame(0.2f);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // Runs the action manager once more after the removal, so that anything it still held for the
    // removed nodes would be used.
    frame(0.2f);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(NodeTest, LayerPlacedByItsCornerZoomsAboutItsCentre) {
    Layer* layer = Layer::create();  // 800 x 480, anchor in the middle
    scene->addChild(layer);
    // For a layer the position sets the lower left corner, although scaling still works about the
    // central anchor.
    layer->setPosition(0, 0);
    Vec2 corner = layer->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    layer->setScale(1.5f);
    Vec2 centre = layer->convertToWorldSpace({400, 240});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 240, 1e-3);
    corner = layer->convertToWorldSpace({0, 0});
    // Half the scaled size is 600 x 360, so the corner lies at 400 - 600 = -200 and 240 - 360 =
    // -120.
    EXPECT_NEAR(corner.x, -200, 1e-3);
    EXPECT_NEAR(corner.y, -120, 1e-3);
}

// Installs other services for the length of a test, then puts the director's back.
class ServicesInstalled {
public:
    // The installed set is copied before the new one replaces it; the other way round, the
    // destructor would put back the wrong set.
    explicit ServicesInstalled(const NodeServices& services) : saved_(NodeServices::installed()) {
        NodeServices::install(services);
    }
    // Being a destructor, this also runs when a test returns early, so later tests still find the
    // director's services.
    ~ServicesInstalled() { NodeServices::install(saved_); }

private:
    NodeServices saved_;
};

class UpdateCounter : public Layer {
public:
    void update(float dt) override { ++updates; }
    int updates = 0;
};

TEST_F(NodeTest, NodesScheduleRunActionsAndSignUpWithTheServicesInstalled) {
    Scheduler scheduler;
    ActionManager actions;
    TouchDispatcher touches;
    KeypadDispatcher keypad;
    // Declared after the four services, so it is destroyed before them and no installed pointer
    // outlives its object.
    ServicesInstalled own({&scheduler, &actions, &touches, &keypad});
    Director& director = Director::shared();
    // Taken as a baseline, since the director's scheduler may already hold entries that have
    // nothing to do with this layer.
    const size_t directorEntries = director.getScheduler().entryCount();
    auto* layer = new UpdateCounter();
    layer->autorelease();
    layer->setKeypadEnabled(true);
    // The scene is already running, so adding the layer is enough to sign it up with the installed
    // keypad dispatcher.
    scene->addChild(layer);
    layer->scheduleUpdate();
    layer->runAction(RotateBy::create(1.0f, 90));
    EXPECT_EQ(keypad.delegateCount(), 1u);
    EXPECT_EQ(director.getKeypadDispatcher().delegateCount(), 0u);
    EXPECT_EQ(director.getActionManager().numberOfRunningActions(layer), 0u);

    frame(0.5f);  // the director's own scheduler and actions know nothing of it
    EXPECT_EQ(layer->updates, 0);
    EXPECT_EQ(layer->getRotation(), 0);
    // Only stepping the local objects moves the layer: one update, and half of the 90 degree turn.
    scheduler.tick(0.5f);
    actions.update(0.5f);
    EXPECT_EQ(layer->updates, 1);
    EXPECT_NEAR(layer->getRotation(), 45, 1e-3);

    // The layer has to leave while the local services still exist and are installed, because
    // clean-up is what takes its entries out of them.
    layer->removeFromParentAndCleanup(true);
    EXPECT_EQ(scheduler.entryCount(), 0u);
    EXPECT_EQ(actions.numberOfRunningActions(layer), 0u);
    EXPECT_EQ(keypad.delegateCount(), 0u);
    EXPECT_EQ(director.getScheduler().entryCount(), directorEntries);
}

TEST_F(NodeTest, WithNoServicesInstalledANodeStartsNothingAndWarnsOnce) {
    // An empty set stands for having no director; the guard ends it with the test.
    ServicesInstalled none({});
    testing::internal::CaptureStderr();
    auto* layer = new UpdateCounter();
    layer->autorelease();
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    // Two different scheduling calls follow, so a warning given per call would appear twice in the
    // captured text.
    layer->scheduleUpdate();
    layer->schedule(&UpdateCounter::update, 0.1f);
    layer->runAction(RotateBy::create(1.0f, 90));
    layer->runAction(RotateBy::create(1.0f, 90));
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    layer->removeFromParentAndCleanup(true);
    // Read only after the removal, so that the captured text covers the clean-up without services
    // too.
    const std::string said = testing::internal::GetCapturedStderr();
    // The first and last match coincide when the text occurs once, but also when it is absent, so
    // the next check makes sure that it is there.
    EXPECT_EQ(said.find("scheduled with no director"), said.rfind("scheduled with no director")) << said;
    EXPECT_NE(said.find("a node was scheduled with no director made: it will not run"), std::string::npos) << said;
    EXPECT_NE(said.find("an action was run with no director made: it will not run"), std::string::npos) << said;
}

}  // namespace
}  // namespace zv
