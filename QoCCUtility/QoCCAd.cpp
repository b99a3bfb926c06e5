/*
 * Passes ad requests and shows to static Java methods by name, and turns the result that comes
 * back into a notification.
 */
#include "QoCCUtility/QoCCAd.h"

#include "engine/app/NotificationCenter.h"
#include "engine/base/Integer.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"

namespace qo {
namespace {

// The signature stands for one String argument and no result, so a Java method named here must be
// declared that way. When the lookup fails, the call is logged and dropped, and the caller is not
// told.
void callAdWrapper(const char* name, const std::string& unitId) {
    auto method = sprig::JavaBridge::findStaticMethod("qo/AdWrapper/AdWrapper", name, "(Ljava/lang/String;)V");
    if (!method) {
        sprig::log("FAIL: AdWrapper - %s", name);
        return;
    }
    method->callVoid({unitId});
}

}  // namespace

void QoCCAd::requestInterstitialAd(const std::string& unitId) { callAdWrapper("jniAdmobRequestInterstitial", unitId); }

void QoCCAd::showInterstitialAd(const std::string& unitId) { callAdWrapper("jniAdmobShowInterstitial", unitId); }

void QoCCAd::handleRequestCallback(int result) {
    sprig::log("AD, handleRequestCallback: %d", result);
    sprig::NotificationCenter::getInstance().postNotification("QO_CC_EVENT_AD_REQUEST_RESULT",
                                                              sprig::Integer::create(result));
}

}  // namespace qo
