#pragma once
// Per-build constants: each call returns a fresh value.
#include <string>

class AppSettings {
public:
    static bool adIsEnabled();
    static std::string adInterstitialId();
    static std::string appNameInStore();
    static std::string feekbackEmail();
};
