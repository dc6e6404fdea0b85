#include "engine/audio/AlsaMessages.h"

#include <dlfcn.h>  // libasound is SDL's to load; the handler is set on the same copy

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"

namespace zv {

namespace {

// libasound's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void toDebugLog(const char* file, int line, const char* function, int, const char* fmt, ...) {
    if (Log::level() > LogLevel::Debug) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::debug(std::string("ALSA lib ") + (file ? file : "") + ":" + std::to_string(line) + ":(" +
               (function ? function : "") + ") " + text);
}

}  // namespace

void routeAlsaMessagesToLog() {
    static bool done = false;
    if (done) return;
    done = true;
    // Kept open for the life of the process, so the handler stays set when
    // SDL opens (and closes) the library.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&toDebugLog);
}

}  // namespace zv
