#include "engine/platform/jni/JniHelper.h"

#include "engine/base/Log.h"

namespace zv {

namespace {
JavaVM* gJavaVM = nullptr;
}

void JniHelper::setJavaVM(JavaVM* vm) { gJavaVM = vm; }
JavaVM* JniHelper::getJavaVM() { return gJavaVM; }

JNIEnv* JniHelper::getEnv() {
    if (!gJavaVM) return nullptr;
    void* env = nullptr;
    jint status = gJavaVM->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) {
        Log::error("JNI: cannot get the environment of this thread (" + std::to_string(status) + ")");
        return nullptr;
    }
    // A thread the VM did not start (a native loader thread, say) has to
    // join it before it can call Java.
    JNIEnv* attached = nullptr;
    if (gJavaVM->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        Log::error("JNI: cannot attach this thread to the Java VM");
        return nullptr;
    }
    return attached;
}

bool JniHelper::clearException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    // One log line with the exception's own description.
    std::string description = "unknown exception";
    if (thrown) {
        jclass cls = env->GetObjectClass(thrown);
        jmethodID describe = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
        jobject text = describe ? env->CallObjectMethod(thrown, describe) : nullptr;
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (text) description = toString(env, static_cast<jstring>(text));
        if (text) env->DeleteLocalRef(text);
        if (cls) env->DeleteLocalRef(cls);
        env->DeleteLocalRef(thrown);
    }
    Log::warning(std::string("JNI: ") + what + ": " + description);
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    info = {};
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls || env->ExceptionCheck()) {
        // FindClass raises NoClassDefFoundError; a lookup that fails must not
        // leave it pending for the next JNI call.
        env->ExceptionClear();
        Log::warning(std::string("JNI: class ") + className + " not found (looking for " + methodName + ")");
        if (cls) env->DeleteLocalRef(cls);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method || env->ExceptionCheck()) {
        env->ExceptionClear();
        Log::warning(std::string("JNI: static method ") + className + "." + methodName + signature + " not found");
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

std::string JniHelper::toString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env, "GetStringUTFChars");
        return "";
    }
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

}  // namespace zv
