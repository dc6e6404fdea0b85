/*
 * Gives SIGPIPE a handler that does nothing, for the whole process.
 */
#include "app/BrokenPipe.h"

#include <signal.h>

namespace {

void onBrokenPipe(int) {}

}  // namespace

void reportBrokenPipesAsWriteErrors() {
    struct sigaction action {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    // Restartable calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}
