#pragma once

// The Java side's services (advertising, analytics, store review, social
// page, web links, leaving the app). Each call runs the static method of the
// same purpose of com.puddlejam.zel.zel with a new MyVector(0, 0, text) and
// returns its int, or -1 when the method is not there or the call threw.
// With no Java VM, the host's fallback answers (bridge/ServiceFallback.h),
// else -1. Exported under these plain names.

#define ZV_EXPORT __attribute__((visibility("default")))

extern "C" {
ZV_EXPORT int jni_OpenURL(const char* url);
ZV_EXPORT int jni_Analytics(const char* text);
ZV_EXPORT int jni_FBPageRedirect();
ZV_EXPORT int jni_ReviewRedirect();
ZV_EXPORT int jni_ReviewDialogBox();
ZV_EXPORT int jni_ChartBoostLoadMore();
ZV_EXPORT int jni_ExitApp();
ZV_EXPORT int jni_ChartBoostCacheInsertial();
ZV_EXPORT int jni_showAdmob();
ZV_EXPORT int jni_hideAdmob();
ZV_EXPORT int jni_ChartBoostLoadInsertial();
}
