// The native methods of the engine's Java renderer class,
// com.puddlejam.zoomvale.engine.ZvRenderer, and the library's load entry.
// README.md describes what the Java side must call, when, and on which thread.
#include <jni.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FrameClock.h"
#include "engine/platform/jni/JniHelper.h"
#include "jni/Launcher.h"

namespace {

// Restarted after nativeInit and nativeOnResume, so time spent in the
// background or without a surface is not played.
zv::FrameClock gFrameClock;

float frameSeconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return float(gFrameClock.tick(std::chrono::duration<double>(now).count()));
}

std::vector<zv::TouchPoint> touchPoints(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    std::vector<zv::TouchPoint> points;
    if (!ids || !xs || !ys) return points;
    jsize n = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) < n) n = env->GetArrayLength(xs);
    if (env->GetArrayLength(ys) < n) n = env->GetArrayLength(ys);
    std::vector<jint> id(n);
    std::vector<jfloat> x(n), y(n);
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    for (jsize i = 0; i < n; ++i) points.push_back({int(id[i]), float(x[i]), float(y[i])});
    return points;
}

// The thread of the latest nativeInit: the GL thread. The engine is not
// thread-safe, so a call from any other thread is refused (and logged once
// per entry) rather than run against a frame in progress. A new GL thread
// (the view re-created) announces itself with nativeInit.
std::atomic<std::thread::id> gRenderThread{};

bool onRenderThread(const char* entry) {
    std::thread::id render = gRenderThread.load();
    if (render == std::thread::id() || render == std::this_thread::get_id()) return true;
    zv::Log::warnOnce(std::string("jni-thread-") + entry,
                      std::string("JNI ") + entry + ": called from a thread other than the GL thread; ignored");
    return false;
}

// No C++ exception may leave a JNI entry: past it lies the JVM, and
// std::terminate. Each entry logs what was thrown and gives its failure value.
template <class Result, class Body>
Result guarded(const char* entry, Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        zv::Log::error(std::string("JNI ") + entry + ": " + e.what());
    } catch (...) {
        zv::Log::error(std::string("JNI ") + entry + ": an exception that is not a std::exception");
    }
    return failure;
}

template <class Body>
void guarded(const char* entry, Body&& body) noexcept {
    guarded(entry, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace

#define ZV_RENDERER(name) Java_com_puddlejam_zoomvale_engine_ZvRenderer_##name

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    return guarded("JNI_OnLoad", jint(JNI_ERR), [&] {
        zv::JniHelper::setJavaVM(vm);
        return jint(JNI_VERSION_1_4);
    });
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeSetPaths)(JNIEnv* env, jobject, jstring dataDir, jstring assetRoot) {
    guarded("nativeSetPaths", [&] {
        if (!onRenderThread("nativeSetPaths")) return;
        launcher::core().setPaths(zv::JniHelper::toString(env, dataDir), zv::JniHelper::toString(env, assetRoot));
    });
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeInit)(JNIEnv*, jobject, jint width, jint height) {
    guarded("nativeInit", [&] {
        gRenderThread = std::this_thread::get_id();
        launcher::core().surfaceCreated(width, height);
        gFrameClock.restart();
    });
}

// A frame that throws ends the game (false: the activity finishes) rather than the process.
JNIEXPORT jboolean JNICALL ZV_RENDERER(nativeRender)(JNIEnv*, jobject) {
    return guarded("nativeRender", jboolean(JNI_FALSE), [&] {
        if (!onRenderThread("nativeRender")) return jboolean(JNI_TRUE);
        zv::HostCore& core = launcher::core();
        core.frame(frameSeconds());
        return core.hasEnded() ? jboolean(JNI_FALSE) : jboolean(JNI_TRUE);
    });
}

#define ZV_TOUCH_ENTRY(name, call)                                                                         \
    JNIEXPORT void JNICALL ZV_RENDERER(name)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) { \
        guarded(#name, [&] {                                                                              \
            if (onRenderThread(#name)) launcher::core().call(touchPoints(env, ids, xs, ys));               \
        });                                                                                               \
    }

ZV_TOUCH_ENTRY(nativeTouchesBegin, touchesBegan)
ZV_TOUCH_ENTRY(nativeTouchesMove, touchesMoved)
ZV_TOUCH_ENTRY(nativeTouchesEnd, touchesEnded)
ZV_TOUCH_ENTRY(nativeTouchesCancel, touchesCancelled)

JNIEXPORT void JNICALL ZV_RENDERER(nativeOnBackPressed)(JNIEnv*, jobject) {
    guarded("nativeOnBackPressed", [&] {
        if (onRenderThread("nativeOnBackPressed")) launcher::core().backPressed();
    });
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeOnPause)(JNIEnv*, jobject) {
    guarded("nativeOnPause", [&] {
        if (onRenderThread("nativeOnPause")) launcher::core().enterBackground();
    });
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeOnResume)(JNIEnv*, jobject) {
    guarded("nativeOnResume", [&] {
        if (!onRenderThread("nativeOnResume")) return;
        launcher::core().enterForeground();
        gFrameClock.restart();
    });
}

}  // extern "C"
