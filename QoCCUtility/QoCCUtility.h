#pragma once
// Platform queries and the device services that the application's Java side provides: its name and
// version, and handing a feedback mail to the mail composer. Every service call goes through the
// engine's Java bridge; a missing Java class or method is logged and gives an empty result.
#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace qo {

class QoCCUtility {
public:
    // The game runs as its Android build everywhere, the desktop included.
    static bool isAndroid();
    static bool isIos();
    static sprig::TargetPlatform getCurrentTargetPlatform();

    // The device language as the engine reports it (English when there is no application yet).
    static sprig::LanguageType getCurrentLanguage();
    // Its two-letter code: "en", "zh", "fr", "it", "de", "es", "ru", "ko", "ja", "hu"; "en" for the rest.
    static std::string getLanguageName(sprig::LanguageType language);

    static std::string getBundleDisplayName();
    static std::string getBundleVersion();
    // Hands the mail to the device's mail composer. False when it could not: an empty recipient list
    // (nothing is done at all), no Java method, or a device side that posted kMailNotSentEvent during
    // the call (the desktop with no mail program); the caller then shows the address instead.
    static bool sendEmail(const std::vector<std::string>& recipients, const std::string& subject,
                          const std::string& body);
    // Posted by the device side while handing a mail over when no mail program took it.
    static constexpr const char* kMailNotSentEvent = "QO_CC_EVENT_MAIL_NOT_SENT";
};

}  // namespace qo
