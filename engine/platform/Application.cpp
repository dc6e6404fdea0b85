/*
 * Keeps the process-wide application pointer and turns the launch result into an exit status.
 */
#include "engine/platform/Application.h"

#include "engine/platform/LargeAllocations.h"

namespace zv {

namespace {
Application* gApplication = nullptr;
}

Application::Application() {
    gApplication = this;
    returnLargeAllocationsToSystem();
}

Application::~Application() {
    // A later application may have replaced this one; its registration then stays.
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::shared() { return gApplication; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

}  // namespace zv
