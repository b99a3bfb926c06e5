/*
 * Hands out the build's ad and feedback constants, fixed at compile time as macros, and the
 * bundle's display name.
 */
#include "App/AppSettings.h"

#include "BuildSettings.h"
#include "QoCCUtility/QoCCUtility.h"

bool AppSettings::adIsEnabled() { return BOP42_ADS_ENABLED != 0; }

std::string AppSettings::adInterstitialId() { return BOP42_AD_INTERSTITIAL_ID; }

std::string AppSettings::appNameInStore() { return qo::QoCCUtility::getBundleDisplayName(); }

std::string AppSettings::feekbackEmail() { return BOP42_FEEDBACK_EMAIL; }
