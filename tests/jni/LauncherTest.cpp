// The host core's lifecycle calls, as the JNI entries and the desktop host make them.
#include "jni/Launcher.h"

#include <string>

#include "engine/input/TouchInput.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace zv::test {
namespace {

class TouchLog : public Layer {
public:
    void touchesBegan(const TouchSet& t) override { add("began", t); }
    void touchesEnded(const TouchSet& t) override { add("ended", t); }
    void touchesCancelled(const TouchSet& t) override { add("cancelled", t); }
    void add(const char* phase, const TouchSet& t) {
        for (Touch* touch : t) log += std::string(phase) + " " + std::to_string(touch->getId()) + "; ";
    }
    std::string log;
};

class LauncherTest : public RunningSceneTest {};

TEST_F(LauncherTest, PausingCancelsTheTouchesStillDownSoTheNextPressCounts) {
    auto* layer = new TouchLog();
    layer->autorelease();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    launcher::core().touchesBegan({{0, 400, 240}, {3, 100, 100}});
    launcher::core().enterBackground();
    EXPECT_EQ(TouchInput::shared().activeCount(), 0u);
    launcher::core().enterForeground();
    // Android never lifts a finger that was down when the activity paused;
    // the same pointer id is the next press.
    launcher::core().touchesBegan({{0, 420, 250}});
    launcher::core().touchesEnded({{0, 420, 250}});
    EXPECT_EQ(layer->log, "began 0; began 3; cancelled 0; cancelled 3; began 0; ended 0; ");
}

}  // namespace
}  // namespace zv::test
