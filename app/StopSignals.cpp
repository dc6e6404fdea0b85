#include "app/StopSignals.h"

#include <signal.h>
#include <unistd.h>  // alarm

#include <initializer_list>

#include "engine/base/StopRequest.h"

namespace {

/// Past this, something waits where no stop is checked: the default SIGALRM ends the process.
constexpr unsigned kLastResortSeconds = 2;

void onStopSignal(int) {
    zv::stop_request::request();
    ::alarm(kLastResortSeconds);
}

}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns EINTR and the loop sees the
    // request. SA_RESETHAND: a second signal acts as if none were caught.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}
