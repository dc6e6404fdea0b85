package zvtest;

/** The test's own native helper: a GL context as a GL surface view makes one, and direct calls into the game library. */
final class TestNative {
    private TestNative() {}

    /** An offscreen GL ES 2 context of w x h pixels, current on this thread; null or the reason it failed. */
    static native String createContext(int width, int height);
    /** Destroys the context and its surface, as when the device loses them. */
    static native void destroyContext();
    /** The colour 0xRRGGBB at (x, y) of the current surface, origin bottom left. */
    static native int readPixel(int x, int y);
    /** Finds the already loaded game library; null or the reason it failed. */
    static native String bindGameLibrary(String path);
    /** Calls the library's JNI_OnLoad again and returns its version. */
    static native int onLoadVersion();
    /** Calls jni_<name>: with the text when it is not null, else without an argument. -9999 when not exported. */
    static native int callBridge(String name, String text);
    /** Calls jni_<name> with the bytes as they are (standard UTF-8, or not UTF-8 at all), NUL-terminated. */
    static native int callBridgeBytes(String name, byte[] text);
    /** jni_Analytics from a native thread that then ends: "result=R attached=A detached=D". */
    static native String bridgeFromNativeThread();
    /** Calls entries with a JNI environment and a VM that throw C++ exceptions; null or what went wrong. */
    static native String throwThroughEntries(Object renderer);
}
