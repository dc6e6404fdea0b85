#pragma once

#include <jni.h>

#include <string>

namespace zv {

/// What a static-method lookup yields: the calling thread's environment, a
/// local reference to the class (the caller deletes it) and the method.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

/// The Java virtual machine the library was loaded into, and lookups in it.
/// Without a VM (desktop and headless hosts) every lookup finds nothing.
class JniHelper {
public:
    /// Remembers the VM (JNI_OnLoad hands it over); null forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    /// The calling thread's environment, attaching the thread to the VM when
    /// it is not yet attached (and detaching it again when the thread ends);
    /// null without a VM.
    static JNIEnv* getEnv();
    /// Finds the static method `methodName` with the JNI `signature` in the
    /// class `className` ("com/example/Name"). False, with the pending Java
    /// exception cleared and one log line, when the class or method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    /// Clears a pending Java exception, logging it with `what`; true when
    /// there was one.
    static bool clearException(JNIEnv* env, const char* what);
    /// The characters of a Java string in UTF-8 ("" for null).
    static std::string toString(JNIEnv* env, jstring text);
    /// A new Java string of UTF-8 `text`, any character included (through
    /// UTF-16: NewStringUTF takes only modified UTF-8); malformed bytes become
    /// U+FFFD. Null, with the exception cleared and logged, when it fails.
    static jstring newString(JNIEnv* env, const std::string& text);
};

}  // namespace zv
