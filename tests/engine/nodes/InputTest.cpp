/*
 * Follows raw finger input from surface pixels to the touch sets a layer receives. The layer
 * flattens each set into a log of phase, finger id and position, and the test compares that log
 * with positions worked out by hand. Pixels count y from the top while design points count it from
 * the bottom, so the expected values are flipped as well as scaled.
 */
#include "engine/input/TouchInput.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv {
namespace {

class SetLayer : public Layer {
public:
    void touchesBegan(const TouchSet& t) override { record('b', t); }
    void touchesMoved(const TouchSet& t) override { record('m', t); }
    void touchesEnded(const TouchSet& t) override { record('e', t); }
    void touchesCancelled(const TouchSet& t) override { record('c', t); }
    void record(char phase, const TouchSet& t) {
        // Id and position are copied out, so the log does not depend on the Touch objects after
        // the callback.
        for (Touch* touch : t) events.push_back({phase, touch->getId(), touch->getLocation()});
    }
    struct Event {
        char phase;
        int id;
        Vec2 at;
    };
    std::vector<Event> events;
};

class InputTest : public test::EngineTest {};

TEST_F(InputTest, TouchesArriveAsSetsInDesignPointsThroughTheNoBorderPolicy) {
    Director::shared().setFrameSize(1280, 720);  // scale 1.6, 24 px cut top and bottom
    Scene* scene = Scene::create();
    auto* layer = new SetLayer();
    layer->autorelease();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    Director::shared().runWithScene(scene);

    TouchInput::shared().began({{1, 0, 0}, {2, 640, 360}});
    TouchInput::shared().moved({{2, 1280, 720}});
    TouchInput::shared().began({{1, 5, 5}});  // repeated down of a finger already down: ignored
    TouchInput::shared().ended({{1, 0, 0}});
    TouchInput::shared().cancelAll();
    // Two begins, one move, one end and one cancel; the repeated down adds nothing.
    ASSERT_EQ(layer->events.size(), 5u);
    EXPECT_EQ(layer->events[0].phase, 'b');
    EXPECT_NEAR(layer->events[0].at.x, 0, 1e-3);
    EXPECT_NEAR(layer->events[0].at.y, 465, 1e-3);  // 15 points are cut off at the top
    EXPECT_NEAR(layer->events[1].at.x, 400, 1e-3);
    EXPECT_NEAR(layer->events[1].at.y, 240, 1e-3);
    EXPECT_EQ(layer->events[2].phase, 'm');
    EXPECT_NEAR(layer->events[2].at.x, 800, 1e-3);
    // The bottom edge, pixel 720, lies 15 points above the design area's lower edge.
    EXPECT_NEAR(layer->events[2].at.y, 15, 1e-3);
    EXPECT_EQ(layer->events[3].phase, 'e');
    EXPECT_EQ(layer->events[3].id, 1);
    EXPECT_EQ(layer->events[4].phase, 'c');
    // Finger 1 has already ended, so cancelAll() reaches finger 2 alone.
    EXPECT_EQ(layer->events[4].id, 2);
    EXPECT_EQ(TouchInput::shared().activeCount(), 0u);
}

}  // namespace
}  // namespace zv
