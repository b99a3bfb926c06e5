#pragma once
// The native method that the Java class "qo/AdWrapper/AdWrapper" declares as
// `public static native void jniHandleAdmobRequestCallback(int result);`.
#include <jni.h>

extern "C" JNIEXPORT void JNICALL Java_qo_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback(JNIEnv* env,
                                                                                           jclass caller,
                                                                                           jint result);
