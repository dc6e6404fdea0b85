package com.puddlejam.zel;

/** The argument of every service call: two ints and a text. Counts how many were made. */
public class MyVector {
    public static int made = 0;

    public final int x;
    public final int y;
    public final String text;

    public MyVector(int x, int y, String text) {
        this.x = x;
        this.y = y;
        this.text = text;
        made++;
    }
}
