#include "bridge/ServiceBridge.h"

#include "bridge/ServiceFallback.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/jni/JniHelper.h"

namespace {

using zv::JniHelper;

constexpr const char* kServiceClass = "com/puddlejam/zel/zel";
constexpr const char* kServiceSignature = "(Lcom/puddlejam/zel/MyVector;)I";
constexpr const char* kVectorClass = "com/puddlejam/zel/MyVector";
constexpr const char* kVectorConstructor = "(IILjava/lang/String;)V";

// Every step that can raise a Java exception is checked: a missing MyVector
// or a service that throws gives -1 and leaves nothing pending, so the next
// call (ours or the Java side's) works.
int callJava(const char* method, const char* text) {
    zv::JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kServiceClass, method, kServiceSignature)) return -1;
    JNIEnv* env = info.env;
    int result = -1;
    jclass vectorClass = env->FindClass(kVectorClass);
    if (JniHelper::clearException(env, "FindClass MyVector") || !vectorClass) {
        env->DeleteLocalRef(info.classID);
        return -1;
    }
    jmethodID constructor = env->GetMethodID(vectorClass, "<init>", kVectorConstructor);
    if (JniHelper::clearException(env, "MyVector constructor") || !constructor) {
        env->DeleteLocalRef(vectorClass);
        env->DeleteLocalRef(info.classID);
        return -1;
    }
    jstring string = JniHelper::newString(env, text);
    if (!string) {
        env->DeleteLocalRef(vectorClass);
        env->DeleteLocalRef(info.classID);
        return -1;
    }
    jobject vector = env->NewObject(vectorClass, constructor, jint{0}, jint{0}, string);
    if (!JniHelper::clearException(env, "new MyVector") && vector) {
        jint value = env->CallStaticIntMethod(info.classID, info.methodID, vector);
        if (!JniHelper::clearException(env, method)) result = value;
    }
    env->DeleteLocalRef(string);
    if (vector) env->DeleteLocalRef(vector);
    env->DeleteLocalRef(info.classID);
    // Also dropped here rather than left to the Java frame: a host that calls
    // the game from one long native call would otherwise pile them up.
    env->DeleteLocalRef(vectorClass);
    return result;
}

bridge::ServiceFallback& fallback() {
    static bridge::ServiceFallback installed;
    return installed;
}

int callService(const char* method, const char* text) {
    if (!text) text = "";
    int result = -1;
    // Exported with C linkage: nothing thrown below may travel on into the caller.
    try {
        if (JniHelper::getJavaVM()) result = callJava(method, text);
        else if (fallback()) result = fallback()(method, text);
    } catch (const std::exception& e) {
        zv::Log::error(std::string("JNI ") + method + ": " + e.what());
    } catch (...) {
        zv::Log::error(std::string("JNI ") + method + ": an exception that is not a std::exception");
    }
    zv::trace::emit("bridge", {{"method", method}, {"text", text}, {"result", result}});
    return result;
}

}  // namespace

void bridge::setServiceFallback(ServiceFallback f) { fallback() = std::move(f); }

extern "C" {
int jni_OpenURL(const char* url) { return callService("OpenURL", url); }
int jni_Analytics(const char* text) { return callService("Analytics", text); }
int jni_FBPageRedirect() { return callService("FBPageRedirect", ""); }
int jni_ReviewRedirect() { return callService("ReviewRedirect", ""); }
int jni_ReviewDialogBox() { return callService("ReviewDialogBox", ""); }
int jni_ChartBoostLoadMore() { return callService("ChartBoostLoadMore", ""); }
int jni_ExitApp() { return callService("ExitApp", ""); }
int jni_ChartBoostCacheInsertial() { return callService("ChartBoostCacheInsertial", ""); }
int jni_showAdmob() { return callService("ShowAds", ""); }
int jni_hideAdmob() { return callService("HideAds", ""); }
int jni_ChartBoostLoadInsertial() { return callService("ChartBoostLoadInsertial", ""); }
}
