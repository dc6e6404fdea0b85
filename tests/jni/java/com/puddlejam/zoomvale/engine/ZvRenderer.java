package com.puddlejam.zoomvale.engine;

/**
 * The native half of the game's GL renderer (see README.md, "The Java side").
 * Call every method on the GL thread, with the surface's context current.
 */
public class ZvRenderer {
    /** Where progress is kept and where the asset sets are; before the first nativeInit. */
    public native void nativeSetPaths(String dataDir, String assetRoot);
    /** A surface of the given size in pixels was created (the first one launches the game). */
    public native void nativeInit(int widthPixels, int heightPixels);
    /** Draws one frame; false once the game has ended and the activity should finish. */
    public native boolean nativeRender();
    /** Touches by pointer id, positions in surface pixels from the top left. */
    public native void nativeTouchesBegin(int[] ids, float[] xs, float[] ys);
    public native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public native void nativeTouchesEnd(int[] ids, float[] xs, float[] ys);
    public native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    /** The back key. */
    public native void nativeOnBackPressed();
    /** The activity paused / resumed. */
    public native void nativeOnPause();
    public native void nativeOnResume();
}
