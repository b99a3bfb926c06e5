/*
 * Runs the start-up steps in a fixed order and passes advertisement calls on when the build has
 * ads enabled. The texts and search paths are set before the first sound and the first ad request.
 */
#include "App/AppCommon.h"

#include "App/AppLocalStrings.h"
#include "App/AppSettings.h"
#include "App/AppSharedData.h"
#include "QoCCUtility/QoCCAd.h"
#include "engine/app/FileUtils.h"
#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

bool AppCommon::appInit() {
    AppLocalStrings::init();
    resetResPath(AppCommonResPathDefault);
    AppSharedData::getInstance();
    // Wakes the audio before any scene runs; an empty name plays nothing.
    sprig::AudioEngine::getInstance().playEffect("", false, 1.0f, 0.0f, 1.0f);
    requestInterstitialAd();
    return true;
}

void AppCommon::resetResPath(AppCommonResPath /*path*/) {
    // Static, so the list is built on the first call and the same one is handed over on later
    // calls.
    static const std::vector<std::string> kSearchPaths = {
        "app_ios", "app_android", "image", "image/quit", "sound", "image/tplfw", "sound/tplfw",
    };
    sprig::FileUtils::getInstance().setSearchPaths(kSearchPaths);
}

// Start-up asks for an ad here, ahead of any showInterstitialAd(), with the same id.
void AppCommon::requestInterstitialAd() {
    if (AppSettings::adIsEnabled()) qo::QoCCAd::requestInterstitialAd(AppSettings::adInterstitialId());
}

void AppCommon::showInterstitialAd() {
    if (AppSettings::adIsEnabled()) qo::QoCCAd::showInterstitialAd(AppSettings::adInterstitialId());
}
