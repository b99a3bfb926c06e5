#include "QoCCAdJni.h"

#include "QoCCUtility/QoCCAd.h"

// Runs on whichever thread the Java side reports from; it only logs and posts a notification.
extern "C" JNIEXPORT void JNICALL Java_qo_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback(JNIEnv*, jclass,
                                                                                           jint result) {
    qo::QoCCAd::handleRequestCallback(static_cast<int>(result));
}
