#pragma once
// The AdMob interstitial, owned by the application's Java side ("qo/AdWrapper/AdWrapper"). Requests and
// shows are fire-and-forget; the Java side reports a request's result through the native callback,
// which arrives here as handleRequestCallback.
#include <string>

namespace qo {

class QoCCAd {
public:
    static void requestInterstitialAd(const std::string& unitId);
    static void showInterstitialAd(const std::string& unitId);

    // Logs the result and posts "QO_CC_EVENT_AD_REQUEST_RESULT" with it as an engine integer object.
    static void handleRequestCallback(int result);
};

}  // namespace qo
