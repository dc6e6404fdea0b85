// The native methods of the engine's Java renderer class,
// com.puddlejam.zoomvale.engine.ZvRenderer, and the library's load entry.
// README.md describes what the Java side must call, when, and on which thread.
#include <jni.h>

#include <chrono>
#include <vector>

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

}  // namespace

#define ZV_RENDERER(name) Java_com_puddlejam_zoomvale_engine_ZvRenderer_##name

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    zv::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeSetPaths)(JNIEnv* env, jobject, jstring dataDir, jstring assetRoot) {
    launcher::setPaths(zv::JniHelper::toString(env, dataDir), zv::JniHelper::toString(env, assetRoot));
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeInit)(JNIEnv*, jobject, jint width, jint height) {
    launcher::surfaceCreated(width, height);
    gFrameClock.restart();
}

JNIEXPORT jboolean JNICALL ZV_RENDERER(nativeRender)(JNIEnv*, jobject) {
    return launcher::drawFrame(frameSeconds()) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeTouchesBegin)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs,
                                                        jfloatArray ys) {
    launcher::touchesBegan(touchPoints(env, ids, xs, ys));
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeTouchesMove)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs,
                                                       jfloatArray ys) {
    launcher::touchesMoved(touchPoints(env, ids, xs, ys));
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeTouchesEnd)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs,
                                                      jfloatArray ys) {
    launcher::touchesEnded(touchPoints(env, ids, xs, ys));
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeTouchesCancel)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs,
                                                         jfloatArray ys) {
    launcher::touchesCancelled(touchPoints(env, ids, xs, ys));
}

JNIEXPORT void JNICALL ZV_RENDERER(nativeOnBackPressed)(JNIEnv*, jobject) { launcher::backPressed(); }

JNIEXPORT void JNICALL ZV_RENDERER(nativeOnPause)(JNIEnv*, jobject) { launcher::enterBackground(); }

JNIEXPORT void JNICALL ZV_RENDERER(nativeOnResume)(JNIEnv*, jobject) {
    launcher::enterForeground();
    gFrameClock.restart();
}

}  // extern "C"
