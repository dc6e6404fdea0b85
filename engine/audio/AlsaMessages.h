#pragma once

namespace zv {

/// Sends libasound's own error lines ("ALSA lib pcm.c:... Unknown PCM
/// default", nine of them on a machine without a sound card) to the engine's
/// debug log instead of the terminal; the audio engine's one warning says
/// what matters. Safe to call more than once and where there is no libasound.
void routeAlsaMessagesToLog();

}  // namespace zv
