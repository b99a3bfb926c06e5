#pragma once
// Start-up helpers and the advertisement calls; static operations only.

// Which resource layout to use. Every value sets the same search paths.
enum AppCommonResPath {
    AppCommonResPathDefault = 0,
};

class AppCommon {
public:
    // Strings, search paths, shared data, the audio wake-up and the first ad request. Always true.
    static bool appInit();
    static void resetResPath(AppCommonResPath path);

    // Both do nothing when ads are off for this build.
    static void requestInterstitialAd();
    static void showInterstitialAd();
};
