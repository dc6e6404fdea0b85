// Test-only native helper for the JNI harness: an EGL pbuffer context on
// Mesa's surfaceless platform (no display needed), pixel read-back, and
// direct calls of the game library's exported functions.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <jni.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lets Java test code reach native state: it makes an offscreen OpenGL ES 2 context current, reads
// pixels back from it, and calls the game library's exported functions by symbol name. The context
// functions share gDisplay, gSurface and gContext, and destroyContext belongs between two
// createContext calls because the second overwrites the surface and context handles. Symbol
// lookups depend on gGame, so bindGameLibrary has to succeed before the functions that call into
// the game. Of the functions that return strings, those that only report success or failure give
// Java null for success and the reason otherwise.
EGLDisplay gDisplay = EGL_NO_DISPLAY;
EGLSurface gSurface = EGL_NO_SURFACE;
EGLContext gContext = EGL_NO_CONTEXT;
void* gGame = nullptr;

// eglGetError also resets the error it returns, so this must run right after the failing call,
// before another EGL call on the same thread. EGL_BAD_ALLOC, for example, prints as 0x3003.
std::string eglFailure(const char* step) {
    char code[16];
    snprintf(code, sizeof code, "0x%04x", eglGetError());
    return std::string(step) + " failed (EGL error " + code + ")";
}

// Returns an empty string on success, otherwise the first step that failed. Handles made before a
// failure stay in the globals, where destroyContext can release them.
std::string createContext(int width, int height) {
    // The display outlives destroyContext, so this block is skipped once a display has been found.
    if (gDisplay == EGL_NO_DISPLAY) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // eglGetProcAddress may give null for an extension function. In that case, or when the
        // surfaceless platform has no display, the default display is tried.
        if (getPlatformDisplay)
            gDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (gDisplay == EGL_NO_DISPLAY) gDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (!eglInitialize(gDisplay, nullptr, nullptr)) return eglFailure("eglInitialize");
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked before
    // config is used.
    if (!eglChooseConfig(gDisplay, configAttributes, &config, 1, &count) || count < 1)
        return eglFailure("eglChooseConfig");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    gSurface = eglCreatePbufferSurface(gDisplay, config, surfaceAttributes);
    if (gSurface == EGL_NO_SURFACE) return eglFailure("eglCreatePbufferSurface");
    // The bound API decides which kind of context eglCreateContext makes, so it is chosen first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    gContext = eglCreateContext(gDisplay, config, EGL_NO_CONTEXT, contextAttributes);
    if (gContext == EGL_NO_CONTEXT) return eglFailure("eglCreateContext");
    // A context is current only on the thread that made it so; readPixel must be called from that
    // same thread.
    if (!eglMakeCurrent(gDisplay, gSurface, gSurface, gContext)) return eglFailure("eglMakeCurrent");
    return "";
}

// The cast is unchecked, so Function must match the exported signature exactly. Null means that no
// library is bound or that the symbol is not exported; callers test for it before calling.
template <class Function>
Function gameFunction(const char* symbol) {
    return gGame ? reinterpret_cast<Function>(dlsym(gGame, symbol)) : nullptr;
}

// What a native thread saw of its attachment to the VM. Made before the thread
// first calls the game, so it is destroyed after the game's own per-thread
// state: its destructor sees whether the game detached the thread.
JavaVM* gVM = nullptr;
// The answer goes out through a pointer because the probe itself dies with its thread. GetEnv only
// reports the attachment and does not create one, so asking cannot change the result.
struct AttachmentProbe {
    bool* detachedAtEnd = nullptr;
    ~AttachmentProbe() {
        void* env = nullptr;
        if (detachedAtEnd) *detachedAtEnd = gVM->GetEnv(&env, JNI_VERSION_1_4) == JNI_EDETACHED;
    }
};

// Calls the game from a thread the JVM has never seen and reports the outcome as text. A game that
// attaches the thread and detaches it at its end gives "attached=true detached=true" after the
// result.
std::string bridgeFromNativeThread(JNIEnv* env) {
    env->GetJavaVM(&gVM);
    auto analytics = gameFunction<int (*)(const char*)>("jni_Analytics");
    if (!analytics) return "jni_Analytics is not exported";
    int result = 0;
    bool attachedDuring = false, detachedAtEnd = false;
    std::thread([&] {
        // Thread-local objects are destroyed in reverse order of construction, so this line has to
        // stay ahead of the analytics call. The flag it points to lives on the caller's stack and
        // remains valid because join waits for the thread to finish.
        thread_local AttachmentProbe probe;
        probe.detachedAtEnd = &detachedAtEnd;
        result = analytics("from a native thread");
        void* threadEnv = nullptr;
        attachedDuring = gVM->GetEnv(&threadEnv, JNI_VERSION_1_4) == JNI_OK;
    }).join();
    return "result=" + std::to_string(result) + " attached=" + (attachedDuring ? "true" : "false") +
           " detached=" + (detachedAtEnd ? "true" : "false");
}

// A JNI environment and a VM whose first call throws a C++ exception, as a
// failing callee would: the entries must not let it reach the JVM.
jsize JNICALL throwingArrayLength(JNIEnv*, jarray) { throw std::runtime_error("GetArrayLength fails on purpose"); }
jsize JNICALL throwingStringLength(JNIEnv*, jstring) { throw std::runtime_error("GetStringLength fails on purpose"); }
jint JNICALL throwingGetEnv(JavaVM*, void**, jint) { throw std::runtime_error("GetEnv fails on purpose"); }

// Calls the entries with copied function tables in which one function throws. For the touch and
// path entries, getting back here is the whole check; for the bridge call, the result must be -1
// as well.
std::string throwThroughEntries(JNIEnv* env, jobject renderer) {
    using Touches = void (*)(JNIEnv*, jobject, jintArray, jfloatArray, jfloatArray);
    using Paths = void (*)(JNIEnv*, jobject, jstring, jstring);
    using OnLoad = jint (*)(JavaVM*, void*);
    auto touches = gameFunction<Touches>("Java_com_puddlejam_zoomvale_engine_ZvRenderer_nativeTouchesBegin");
    auto paths = gameFunction<Paths>("Java_com_puddlejam_zoomvale_engine_ZvRenderer_nativeSetPaths");
    auto onLoad = gameFunction<OnLoad>("JNI_OnLoad");
    auto analytics = gameFunction<int (*)(const char*)>("jni_Analytics");
    if (!touches || !paths || !onLoad || !analytics) return "an entry is not exported";

    // The table is copied so that the replacements affect only the failing environment; env itself
    // keeps working for the calls below.
    JNINativeInterface_ table = *env->functions;
    table.GetArrayLength = throwingArrayLength;
    table.GetStringLength = throwingStringLength;
    JNIEnv failing{};
    failing.functions = &table;
    // Any non-null handles: the environment throws before it looks at them.
    jintArray ids = env->NewIntArray(1);
    jfloatArray xs = env->NewFloatArray(1);
    jstring path = env->NewStringUTF("/tmp");
    touches(&failing, renderer, ids, xs, xs);
    paths(&failing, renderer, path, path);

    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    JNIInvokeInterface_ invoke = *vm->functions;
    invoke.GetEnv = throwingGetEnv;
    JavaVM failingVM{};
    failingVM.functions = &invoke;
    onLoad(&failingVM, nullptr);
    int result = analytics("while the VM fails");
    // failingVM and its table are locals, so the real VM is handed over again before they go out
    // of scope. Keep this ahead of every return that follows the failing onLoad.
    onLoad(vm, nullptr);
    env->DeleteLocalRef(ids);
    env->DeleteLocalRef(xs);
    env->DeleteLocalRef(path);
    return result == -1 ? "" : "jni_Analytics gave " + std::to_string(result) + " with a failing VM, not -1";
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_zvtest_TestNative_createContext(JNIEnv* env, jclass, jint w, jint h) {
    std::string why = createContext(w, h);
    return why.empty() ? nullptr : env->NewStringUTF(why.c_str());
}

// The context is released from the thread first, since EGL defers destroying one that is still
// current. Clearing the handles makes a second call harmless and leaves createContext free to
// start again on the same display.
JNIEXPORT void JNICALL Java_zvtest_TestNative_destroyContext(JNIEnv*, jclass) {
    if (gDisplay == EGL_NO_DISPLAY) return;
    eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gContext != EGL_NO_CONTEXT) eglDestroyContext(gDisplay, gContext);
    if (gSurface != EGL_NO_SURFACE) eglDestroySurface(gDisplay, gSurface);
    gContext = EGL_NO_CONTEXT;
    gSurface = EGL_NO_SURFACE;
}

// Packs the colour as 0xRRGGBB and drops alpha: red 255, green 128, blue 0 gives 0xFF8000, or
// 16744448. As usual in OpenGL, y counts from the bottom row.
JNIEXPORT jint JNICALL Java_zvtest_TestNative_readPixel(JNIEnv*, jclass, jint x, jint y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (p[0] << 16) | (p[1] << 8) | p[2];
}

JNIEXPORT jstring JNICALL Java_zvtest_TestNative_bindGameLibrary(JNIEnv* env, jclass, jstring path) {
    const char* chars = env->GetStringUTFChars(path, nullptr);
    // The JVM loaded it already (System.load); this only finds it again.
    gGame = dlopen(chars, RTLD_NOW | RTLD_NOLOAD);
    env->ReleaseStringUTFChars(path, chars);
    if (gGame) return nullptr;
    // dlerror clears its message when read, so it is called once and kept; it may also be null.
    const char* why = dlerror();
    return env->NewStringUTF(why ? why : "dlopen failed");
}

// Runs the library's JNI_OnLoad once more with the real VM and returns the version it reports, or
// -1 if it cannot be found.
JNIEXPORT jint JNICALL Java_zvtest_TestNative_onLoadVersion(JNIEnv* env, jclass) {
    using OnLoad = jint (*)(JavaVM*, void*);
    auto onLoad = gGame ? reinterpret_cast<OnLoad>(dlsym(gGame, "JNI_OnLoad")) : nullptr;
    if (!onLoad) return -1;
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return onLoad(vm, nullptr);
}

// Takes raw bytes so that a test can pass text a Java string would not deliver unchanged, such as
// malformed UTF-8. The result -9999 means the function was not found.
JNIEXPORT jint JNICALL Java_zvtest_TestNative_callBridgeBytes(JNIEnv* env, jclass, jstring name, jbyteArray bytes) {
    const char* n = env->GetStringUTFChars(name, nullptr);
    std::string symbol = std::string("jni_") + n;
    env->ReleaseStringUTFChars(name, n);
    auto function = gameFunction<int (*)(const char*)>(symbol.c_str());
    if (!function) return -9999;
    // The extra zero byte ends the C string: three bytes give a vector of four, and only the first
    // three are overwritten. An empty array becomes an empty string.
    std::vector<char> text(size_t(env->GetArrayLength(bytes)) + 1, '\0');
    env->GetByteArrayRegion(bytes, 0, jsize(text.size() - 1), reinterpret_cast<jbyte*>(text.data()));
    return function(text.data());
}

JNIEXPORT jstring JNICALL Java_zvtest_TestNative_bridgeFromNativeThread(JNIEnv* env, jclass) {
    return env->NewStringUTF(bridgeFromNativeThread(env).c_str());
}

JNIEXPORT jstring JNICALL Java_zvtest_TestNative_throwThroughEntries(JNIEnv* env, jclass, jobject renderer) {
    std::string why = throwThroughEntries(env, renderer);
    return why.empty() ? nullptr : env->NewStringUTF(why.c_str());
}

// The name comes without its prefix, so "Analytics" calls jni_Analytics. As in callBridgeBytes,
// -9999 stands for a missing function.
JNIEXPORT jint JNICALL Java_zvtest_TestNative_callBridge(JNIEnv* env, jclass, jstring name, jstring text) {
    const char* n = env->GetStringUTFChars(name, nullptr);
    std::string symbol = std::string("jni_") + n;
    env->ReleaseStringUTFChars(name, n);
    void* function = gGame ? dlsym(gGame, symbol.c_str()) : nullptr;
    if (!function) return -9999;
    // A null text selects the signature without parameters, so the caller must pass null exactly
    // for the functions that take none.
    if (!text) return reinterpret_cast<int (*)()>(function)();
    const char* t = env->GetStringUTFChars(text, nullptr);
    int result = reinterpret_cast<int (*)(const char*)>(function)(t);
    env->ReleaseStringUTFChars(text, t);
    return result;
}

}  // extern "C"
