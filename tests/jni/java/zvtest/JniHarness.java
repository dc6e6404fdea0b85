package zvtest;

import com.puddlejam.zoomvale.engine.ZvRenderer;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.lang.reflect.Field;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * Drives libzoomvale.so from a real JVM the way the game's Java side does.
 *
 * Parent mode (what CTest runs): {@code <scenario> <classesDir> <libzoomvale> <libtest> <assets>}
 * starts one or two child JVMs with -Xcheck:jni and the classpath of the
 * scenario, shows their output, and fails when a child fails or the JVM's JNI
 * checker complains. Scenarios: "twice" (two starts on one data directory),
 * "noclass" (no com.puddlejam.zel.zel), "novector" (no MyVector), "hostile"
 * (input a careless or broken Java side could send, threads, any text).
 *
 * Child mode: {@code child <scenario> <launch> <libzoomvale> <libtest> <dataDir> <assets>}.
 */
public final class JniHarness {
    private static final int JNI_VERSION_1_4 = 0x00010004;
    private static final int WIDTH = 800;
    private static final int HEIGHT = 480;
    /** A pixel of the home screen on the first surface (its title picture, textured). */
    private static int firstHomePixel = -1;

    /** bridge function, Java method, text (null: the function takes none). */
    private static final String[][] BRIDGE = {
        {"OpenURL", "OpenURL", "https://example.org/a b"},
        {"Analytics", "Analytics", "Level 4 Home cleared"},
        {"FBPageRedirect", "FBPageRedirect", null},
        {"ReviewRedirect", "ReviewRedirect", null},
        {"ReviewDialogBox", "ReviewDialogBox", null},
        {"ChartBoostLoadMore", "ChartBoostLoadMore", null},
        {"ExitApp", "ExitApp", null},
        {"ChartBoostCacheInsertial", "ChartBoostCacheInsertial", null},
        {"showAdmob", "ShowAds", null},
        {"hideAdmob", "HideAds", null},
        {"ChartBoostLoadInsertial", "ChartBoostLoadInsertial", null},
    };

    private static int failures = 0;

    private JniHarness() {}

    public static void main(String[] args) throws Exception {
        if (args.length > 0 && args[0].equals("child")) {
            child(args);
        } else if (args.length == 5) {
            System.exit(parent(args[0], args[1], args[2], args[3], args[4]));
        } else {
            System.err.println("usage: JniHarness twice|noclass|novector|hostile CLASSES LIBZOOMVALE LIBTEST ASSETS");
            System.exit(2);
        }
    }

    // ---------------------------------------------------------------- parent

    private static int parent(String scenario, String classes, String game, String test, String assets)
            throws Exception {
        String app = classes + "/app";
        String zel = classes + "/zel";
        String vector = classes + "/vector";
        String classpath;
        switch (scenario) {
            case "twice":
            case "hostile": classpath = String.join(File.pathSeparator, app, zel, vector); break;
            case "noclass": classpath = String.join(File.pathSeparator, app, vector); break;
            case "novector": classpath = String.join(File.pathSeparator, app, zel); break;
            default:
                System.err.println("unknown scenario " + scenario);
                return 2;
        }
        Path dataDir = Files.createTempDirectory("zoomvale-jni-");
        try {
            int starts = scenario.equals("twice") ? 2 : 1;
            boolean passed = true;
            for (int launch = 1; launch <= starts; ++launch) {
                System.out.println("== " + scenario + ": start " + launch + " of the JVM, data in " + dataDir);
                List<String> command = new ArrayList<>(List.of(
                    System.getProperty("java.home") + "/bin/java", "-Xcheck:jni", "-cp", classpath,
                    "zvtest.JniHarness", "child", scenario, Integer.toString(launch), game, test,
                    dataDir.toString(), assets));
                passed &= runChild(command);
            }
            return passed ? 0 : 1;
        } finally {
            try (Stream<Path> walk = Files.walk(dataDir)) {
                walk.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
            }
        }
    }

    private static boolean runChild(List<String> command) throws IOException, InterruptedException {
        Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
        boolean checkerComplained = false;
        try (BufferedReader out = new BufferedReader(new InputStreamReader(p.getInputStream()))) {
            for (String line; (line = out.readLine()) != null;) {
                System.out.println("   " + line);
                if (line.contains("in native method")) checkerComplained = true;
            }
        }
        int status = p.waitFor();
        if (status != 0) System.out.println("FAIL: the child JVM exited with status " + status);
        if (checkerComplained) System.out.println("FAIL: -Xcheck:jni reported misuse of JNI (lines above)");
        return status == 0 && !checkerComplained;
    }

    // ----------------------------------------------------------------- child

    private static void child(String[] a) throws Exception {
        String scenario = a[1];
        int launch = Integer.parseInt(a[2]);
        String game = a[3];
        System.load(a[4]);
        System.load(game);
        String why = TestNative.bindGameLibrary(game);
        check(why == null, "the game library is found again after System.load (" + why + ")");
        check(TestNative.onLoadVersion() == JNI_VERSION_1_4, "JNI_OnLoad returns 0x00010004");

        why = TestNative.createContext(WIDTH, HEIGHT);
        check(why == null, "an offscreen GL ES 2 context is current (" + why + ")");
        if (why != null) finish();

        ZvRenderer renderer = new ZvRenderer();
        renderer.nativeSetPaths(a[5], a[6]);
        switch (scenario) {
            case "twice": fullRun(renderer, launch); break;
            case "noclass": serviceClassAbsent(renderer); break;
            case "novector": vectorClassAbsent(renderer); break;
            case "hostile": hostileJavaSide(renderer); break;
            default: check(false, "known scenario " + scenario);
        }
        finish();
    }

    private static void fullRun(ZvRenderer renderer, int launch) throws Exception {
        renderer.nativeInit(WIDTH, HEIGHT);
        List<String> calls = calls();
        List<String> analytics = new ArrayList<>();
        for (String c : calls) if (c.startsWith("Analytics|")) analytics.add(c);
        check(analytics.equals(List.of("Analytics|0|0|Launch " + launch)),
              "the launch sends exactly \"Launch " + launch + "\" to Analytics, got " + analytics);
        int analyticsAt = calls.indexOf("Analytics|0|0|Launch " + launch);
        int cacheAt = calls.indexOf("ChartBoostCacheInsertial|0|0|");
        check(cacheAt > analyticsAt && analyticsAt >= 0,
              "ChartBoostCacheInsertial follows the launch analytics, calls " + calls);
        check(calls.stream().filter(c -> c.startsWith("ChartBoostCacheInsertial|")).count() == 1,
              "one interstitial is cached, calls " + calls);

        for (int i = 0; i < 3; ++i) check(renderer.nativeRender(), "frame " + i + " runs");
        checkHomeDrawn("the first surface shows the home screen");

        renderer.nativeOnPause();
        check(renderer.nativeRender(), "a frame while paused returns true");
        renderer.nativeOnResume();
        check(renderer.nativeRender(), "the game runs after resume");

        // The GL context is lost: a new surface and context, as after returning from the background.
        TestNative.destroyContext();
        String why = TestNative.createContext(WIDTH, HEIGHT);
        check(why == null, "a second GL context is current (" + why + ")");
        clearCalls();
        renderer.nativeInit(WIDTH, HEIGHT);
        check(calls().isEmpty(), "a second renderer initialisation launches nothing, calls " + calls());
        check(renderer.nativeRender(), "the frame after the second initialisation runs");
        checkHomeDrawn("the frame after the second initialisation still draws the home screen");

        eachBridgeFunctionReachesItsMethod();
        throwingServiceGivesMinusOne();

        clearCalls();
        renderer.nativeOnBackPressed();
        check(calls().equals(List.of("ChartBoostLoadMore|0|0|")),
              "the home screen's back key calls ChartBoostLoadMore, calls " + calls());
        check(!renderer.nativeRender(), "nativeRender returns false once the game has ended");

        // Last, since a touch may change the screen: the touch entries take
        // their arrays (uneven or null ones too) without upsetting the JNI checker.
        int[] ids = {0};
        renderer.nativeTouchesBegin(ids, new float[] {400}, new float[] {240});
        renderer.nativeTouchesMove(ids, new float[] {410}, new float[] {250});
        renderer.nativeTouchesEnd(ids, new float[] {410}, new float[] {250});
        renderer.nativeTouchesBegin(new int[] {1, 2}, new float[] {10, 20}, new float[] {10});
        renderer.nativeTouchesCancel(new int[] {1, 2}, new float[] {10, 20}, new float[] {10, 20});
        renderer.nativeTouchesBegin(null, null, null);
        check(!renderer.nativeRender(), "touches after the end start nothing");
    }

    private static void eachBridgeFunctionReachesItsMethod() throws Exception {
        int madeBefore = vectorsMade();
        for (int i = 0; i < BRIDGE.length; ++i) {
            String[] b = BRIDGE[i];
            setStatic("com.puddlejam.zel.zel", "result", 100 + i);
            clearCalls();
            int result = TestNative.callBridge(b[0], b[2]);
            String expected = b[1] + "|0|0|" + (b[2] == null ? "" : b[2]);
            check(result == 100 + i, "jni_" + b[0] + " returns its method's int, got " + result);
            check(calls().equals(List.of(expected)), "jni_" + b[0] + " calls " + expected + ", got " + calls());
        }
        check(vectorsMade() - madeBefore == BRIDGE.length, "one MyVector per call");
    }

    private static void throwingServiceGivesMinusOne() throws Exception {
        setStatic("com.puddlejam.zel.zel", "result", 5);
        for (String[] b : new String[][] {{"Analytics", "Analytics", "boom"}, {"hideAdmob", "HideAds", null}}) {
            setStatic("com.puddlejam.zel.zel", "throwIn", b[1]);
            clearCalls();
            int result;
            try {
                result = TestNative.callBridge(b[0], b[2]);
            } catch (Throwable t) {
                check(false, "the exception of " + b[1] + " stays inside the bridge, got " + t);
                continue;
            }
            check(result == -1, "jni_" + b[0] + " gives -1 when " + b[1] + " throws, got " + result);
            check(calls().size() == 1, b[1] + " was called once before it threw");
            setStatic("com.puddlejam.zel.zel", "throwIn", "");
            result = TestNative.callBridge(b[0], b[2] == null ? null : "after");
            check(result == 5, "the call after the exception works, got " + result);
        }
    }

    private static void serviceClassAbsent(ZvRenderer renderer) throws Exception {
        check(loadable("com.puddlejam.zel.zel") == null, "precondition: com.puddlejam.zel.zel is absent");
        renderer.nativeInit(WIDTH, HEIGHT);
        check(renderer.nativeRender(), "the game runs without the services");
        for (String[] b : BRIDGE) {
            int result = TestNative.callBridge(b[0], b[2]);
            check(result == -1, "jni_" + b[0] + " gives -1 without the service class, got " + result);
        }
        check(vectorsMade() == 0, "no MyVector is made, " + vectorsMade() + " were");
    }

    private static void vectorClassAbsent(ZvRenderer renderer) throws Exception {
        check(loadable("com.puddlejam.zel.zel") != null, "precondition: com.puddlejam.zel.zel loads");
        check(loadable("com.puddlejam.zel.MyVector") == null, "precondition: MyVector is absent");
        renderer.nativeInit(WIDTH, HEIGHT);
        check(renderer.nativeRender(), "the game runs without MyVector");
        for (String[] b : BRIDGE) {
            int result;
            try {
                result = TestNative.callBridge(b[0], b[2]);
            } catch (Throwable t) {
                check(false, "jni_" + b[0] + " leaves no exception pending, got " + t);
                continue;
            }
            check(result == -1, "jni_" + b[0] + " gives -1 without MyVector, got " + result);
        }
        check(calls().isEmpty(), "no service method runs without MyVector, calls " + calls());
    }

    private static void hostileJavaSide(ZvRenderer renderer) throws Exception {
        // Before the first surface: nothing to draw or touch yet, and nothing breaks.
        check(renderer.nativeRender(), "a frame before nativeInit returns true");
        renderer.nativeTouchesBegin(new int[] {0}, new float[] {1}, new float[] {1});
        renderer.nativeTouchesEnd(new int[] {0}, new float[] {1}, new float[] {1});
        renderer.nativeOnBackPressed();
        renderer.nativeOnPause();
        renderer.nativeOnResume();
        renderer.nativeInit(WIDTH, HEIGHT);
        for (int i = 0; i < 3; ++i) check(renderer.nativeRender(), "frame " + i + " after the launch runs");

        // Touch arrays that are null, of different lengths, with ids beyond
        // any limit, odd positions, thousands of fingers.
        float[] one = {10};
        renderer.nativeTouchesBegin(null, one, one);
        renderer.nativeTouchesBegin(new int[] {1}, null, one);
        renderer.nativeTouchesMove(new int[] {1}, one, null);
        renderer.nativeTouchesBegin(new int[] {1, 2, 3}, new float[] {1}, new float[] {1, 2});
        renderer.nativeTouchesEnd(new int[] {1}, new float[] {1, 2, 3}, new float[0]);
        int[] extreme = {Integer.MAX_VALUE, Integer.MIN_VALUE, -1, 1 << 30};
        float[] odd = {Float.NaN, Float.POSITIVE_INFINITY, -1e30f, Float.MAX_VALUE};
        renderer.nativeTouchesBegin(extreme, odd, odd);
        renderer.nativeTouchesMove(extreme, odd, odd);
        renderer.nativeTouchesEnd(extreme, odd, odd);
        int[] many = new int[10000];
        float[] spots = new float[many.length];
        for (int i = 0; i < many.length; ++i) many[i] = i * 7919;
        renderer.nativeTouchesBegin(many, spots, spots);
        renderer.nativeTouchesCancel(many, spots, spots);
        check(renderer.nativeRender(), "the game runs after odd touch arrays");

        // A second surface of another size, and a third of yet another.
        for (int[] size : new int[][] {{1280, 720}, {480, 800}}) {
            TestNative.destroyContext();
            String why = TestNative.createContext(size[0], size[1]);
            check(why == null, "a " + size[0] + "x" + size[1] + " context is current (" + why + ")");
            renderer.nativeInit(size[0], size[1]);
            check(renderer.nativeRender(), "the frame on the " + size[0] + "x" + size[1] + " surface runs");
        }

        // Another Java thread calls in: refused, and the game goes on here.
        boolean[] secondThreadFrame = {false};
        Thread other = new Thread(() -> {
            secondThreadFrame[0] = renderer.nativeRender();
            renderer.nativeTouchesBegin(new int[] {4}, one, one);
            renderer.nativeOnBackPressed();  // on home it would end the game
            renderer.nativeOnPause();
            renderer.nativeInit(WIDTH, HEIGHT);  // a new GL thread: this one now draws
            secondThreadFrame[0] &= renderer.nativeRender();
        });
        other.start();
        other.join();
        check(secondThreadFrame[0], "frames from the second thread return true");
        renderer.nativeInit(WIDTH, HEIGHT);  // the first thread takes the surface back
        check(renderer.nativeRender(), "the game still runs after calls from another thread");

        // A native thread calls the bridge and ends: it leaves the VM detached.
        setStatic("com.puddlejam.zel.zel", "result", 7);
        String thread = TestNative.bridgeFromNativeThread();
        check(thread.equals("result=7 attached=true detached=true"), "a native thread's bridge call, got " + thread);

        // Texts of any character reach the Java side as they are.
        String url = "https://example.org/\uD83D\uDE97?q=\u00FC&k=\u65E5\u672C";
        clearCalls();
        int result = TestNative.callBridgeBytes("OpenURL", url.getBytes(StandardCharsets.UTF_8));
        check(result == 7 && calls().equals(List.of("OpenURL|0|0|" + url)),
              "jni_OpenURL passes an emoji unchanged, got " + result + " " + calls());
        clearCalls();
        TestNative.callBridgeBytes("Analytics", new byte[] {'a', (byte) 0xFF, 'b', (byte) 0xF0, (byte) 0x9F});
        check(calls().equals(List.of("Analytics|0|0|a\uFFFDb\uFFFD\uFFFD")),
              "bytes that are not UTF-8 arrive as U+FFFD, got " + calls());

        // C++ exceptions thrown below the entries stay inside the library.
        String why = TestNative.throwThroughEntries(renderer);
        check(why == null, "entries catch what their callees throw (" + why + ")");
        check(renderer.nativeRender(), "the game runs after the exceptions");
    }

    // ---------------------------------------------------------------- helpers

    // The first surface must show something drawn (not the black clear colour);
    // every later one the same picture, which needs the textures back.
    private static void checkHomeDrawn(String what) {
        int pixel = TestNative.readPixel(10, 10);
        if (firstHomePixel < 0) {
            firstHomePixel = pixel;
            check(!close(pixel, 0x000000), what + String.format(" (pixel 0x%06X, expected the picture, not black)", pixel));
            return;
        }
        check(close(pixel, firstHomePixel),
              what + String.format(" (pixel 0x%06X, expected about 0x%06X as before)", pixel, firstHomePixel));
    }

    private static boolean close(int a, int b) {
        for (int shift = 0; shift <= 16; shift += 8)
            if (Math.abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 8) return false;
        return true;
    }

    private static Class<?> loadable(String name) {
        try {
            return Class.forName(name);
        } catch (ClassNotFoundException | NoClassDefFoundError e) {
            return null;
        }
    }

    @SuppressWarnings("unchecked")
    private static List<String> calls() throws Exception {
        Class<?> zel = loadable("com.puddlejam.zel.zel");
        if (zel == null) return List.of();
        return new ArrayList<>((List<String>) zel.getField("calls").get(null));
    }

    @SuppressWarnings("unchecked")
    private static void clearCalls() throws Exception {
        Class<?> zel = loadable("com.puddlejam.zel.zel");
        if (zel != null) ((List<String>) zel.getField("calls").get(null)).clear();
    }

    private static int vectorsMade() throws Exception {
        Class<?> vector = loadable("com.puddlejam.zel.MyVector");
        return vector == null ? 0 : vector.getField("made").getInt(null);
    }

    private static void setStatic(String className, String field, Object value) throws Exception {
        Field f = Class.forName(className).getField(field);
        f.set(null, value);
    }

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) ++failures;
    }

    private static void finish() {
        System.out.println(failures == 0 ? "all checks passed" : failures + " check(s) failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
