#pragma once

namespace zv::stop_request {

/// Asks the process to end soon (a signal to quit came): the host's loop
/// stops at its next frame, and every wait for a lock gives up, so that the
/// exit saves what it can at once instead of waiting for another program.
/// Safe to call from a signal handler.
void request();
/// True once `request` was called.
bool requested();

}  // namespace zv::stop_request
