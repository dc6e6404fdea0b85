/*
 * Signs layers up for touches and the back key while they run, and makes scenes and layers
 * window-sized. The enabled flags only record what a layer wants: onEnter turns them into
 * registrations, onExit and the destructor withdraw these, and the setters act at once only on a
 * running layer.
 */
#include "engine/nodes/Layer.h"

#include "engine/nodes/NodeServices.h"
#include "engine/nodes/Scene.h"
#include "engine/render/View.h"

namespace zv {

namespace {
// Null before the director is made and after it is gone: nothing to sign up with.
TouchDelegates* touchDelegates() { return NodeServices::installed().touches; }
KeypadDelegates* keypadDelegates() { return NodeServices::installed().keypad; }

void leaveTouches(Layer* layer) {
    if (TouchDelegates* t = touchDelegates()) t->removeDelegate(layer);
}

void joinKeypad(Layer* layer) {
    if (KeypadDelegates* k = keypadDelegates()) k->addDelegate(layer);
}

void leaveKeypad(Layer* layer) {
    if (KeypadDelegates* k = keypadDelegates()) k->removeDelegate(layer);
}
}  // namespace

Scene::Scene() {
    // Counts up from 1, so a new scene at a freed scene's address still gets a different serial.
    static unsigned long scenesMade = 0;
    serial_ = ++scenesMade;
    lookForCovers();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(View::shared().winSize());
}

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Layer::Layer() {
    lookForCovers();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(View::shared().winSize());
}

Layer::~Layer() {
    // The keypad dispatcher holds raw pointers, so a layer destroyed without onExit must still be
    // taken off its list.
    leaveTouches(this);
    leaveKeypad(this);
}

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->autorelease();
    return layer;
}

void Layer::registerWithTouchDispatcher() {
    if (TouchDelegates* t = touchDelegates()) t->addStandardDelegate(this, 0);
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) registerWithTouchDispatcher();
    else leaveTouches(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) joinKeypad(this);
    else leaveKeypad(this);
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    // Joins before Node::onEnter enters the children, so a parent layer gets the back key ahead of
    // child layers that join then.
    if (keypadEnabled_) joinKeypad(this);
    Node::onEnter();
}

void Layer::onExit() {
    leaveTouches(this);
    leaveKeypad(this);
    Node::onExit();
}

}  // namespace zv
