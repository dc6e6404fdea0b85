package com.puddlejam.zel;

import java.util.ArrayList;
import java.util.List;

/**
 * The Java side's services, as the tests see them: every method records the
 * MyVector it got as "Method|x|y|text" (text "<null>" for a null string) and
 * returns {@code result}; the method named by {@code throwIn} throws instead.
 */
public class zel {
    public static final List<String> calls = new ArrayList<>();
    public static int result = 0;
    public static String throwIn = "";

    private static int record(String method, MyVector v) {
        calls.add(method + "|" + v.x + "|" + v.y + "|" + (v.text == null ? "<null>" : v.text));
        if (method.equals(throwIn)) throw new IllegalStateException("service " + method + " fails on purpose");
        return result;
    }

    public static int OpenURL(MyVector v) { return record("OpenURL", v); }
    public static int Analytics(MyVector v) { return record("Analytics", v); }
    public static int FBPageRedirect(MyVector v) { return record("FBPageRedirect", v); }
    public static int ReviewRedirect(MyVector v) { return record("ReviewRedirect", v); }
    public static int ReviewDialogBox(MyVector v) { return record("ReviewDialogBox", v); }
    public static int ChartBoostLoadMore(MyVector v) { return record("ChartBoostLoadMore", v); }
    public static int ExitApp(MyVector v) { return record("ExitApp", v); }
    public static int ChartBoostCacheInsertial(MyVector v) { return record("ChartBoostCacheInsertial", v); }
    public static int ShowAds(MyVector v) { return record("ShowAds", v); }
    public static int HideAds(MyVector v) { return record("HideAds", v); }
    public static int ChartBoostLoadInsertial(MyVector v) { return record("ChartBoostLoadInsertial", v); }
}
