/*
 * Builds the host core on the first call and returns that same object to later callers.
 */
#include "jni/Launcher.h"

#include "Classes/GameApplication.h"

namespace launcher {

zv::HostCore& core() {
    // The lambda runs when the core asks for an application, not here.
    static zv::HostCore game([] { return GameApplication::create(); });
    return game;
}

}  // namespace launcher
