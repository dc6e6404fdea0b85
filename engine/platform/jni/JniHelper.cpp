#include "engine/platform/jni/JniHelper.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace zv {

namespace {

JavaVM* gJavaVM = nullptr;

// A thread that getEnv attached leaves the VM when it ends: a native thread
// that exits still attached aborts Android's runtime.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

/// UTF-8 to UTF-16; each byte that is not part of well-formed UTF-8 becomes U+FFFD.
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        size_t length = decodeUtf8(text, at, c);
        if (length == 0) {
            out += u'\uFFFD';
            at += 1;
            continue;
        }
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        at += length;
    }
    return out;
}

/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(const jchar* units, jsize count) {
    std::string out;
    for (jsize i = 0; i < count; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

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
    tAttached.vm = gJavaVM;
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
    // GetStringUTFChars would give modified UTF-8, not what the rest of the engine reads.
    jsize count = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearException(env, "GetStringChars");
        return "";
    }
    std::string out = toUtf8(units, count);
    env->ReleaseStringChars(text, units);
    return out;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& text) {
    std::u16string units = toUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
    jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    if (clearException(env, "NewString") || !string) return nullptr;
    return string;
}

}  // namespace zv
