/*
 * Answers the program's Java calls in native code. Each handler is registered under a class path,
 * a method name and a JNI signature, reads its arguments by position and returns a JavaValue. The
 * mail handler turns its arguments into a mailto URL, passes that to the platform and posts a
 * notification if it is not opened. The backend is handed to the bridge once every handler is in
 * place.
 */
#include "DesktopBridge.h"

#include <memory>

#include "BuildSettings.h"
#include "QoCCUtility/QoCCUtility.h"
#include "engine/app/NotificationCenter.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/bridge/host/HostJavaBackend.h"
#include "engine/platform/Platform.h"

namespace {

constexpr const char* kUtilityClass = "qo/QoCCUtility/QoCCUtility";
constexpr const char* kAdClass = "qo/AdWrapper/AdWrapper";

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// `keep` lists the extra characters left as they are ("@" in an address); everything else outside the
// unreserved set becomes %XX of its UTF-8 bytes. Broken UTF-8 is first repaired to U+FFFD.
std::string percentEncode(const std::string& text, const char* keep = "") {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Taking the bytes as unsigned char keeps those from 0x80 up positive, so c >> 4 below stays
    // within the 16 digits.
    for (unsigned char c : sprig::utf8::sanitize(text)) {
        bool kept = c != 0 && std::string_view(keep).find(static_cast<char>(c)) != std::string_view::npos;
        if (isUnreserved(c) || kept) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: a space (0x20) becomes %20, and é (bytes C3 A9) becomes
            // %C3%A9.
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// The index must be one the method's signature covers, with a string there: the vector does not
// check its range, and std::get throws on another type. The reference lives only as long as
// `arguments`.
const std::string& stringAt(const std::vector<sprig::JavaValue>& arguments, std::size_t index) {
    return std::get<std::string>(arguments[index]);
}

}  // namespace

std::string buildMailtoUrl(const std::vector<std::string>& recipients, const std::string& subject,
                           const std::string& body) {
    std::string url = "mailto:";
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        // This comma stays raw as the separator, while one inside a recipient becomes %2C and
        // cannot split it in two.
        if (i > 0) url += ',';
        url += percentEncode(recipients[i], "@");
    }
    // Encoding turns & into %26, so the subject "A&B" gives "?subject=A%26B" and the raw & that
    // follows can only start the body.
    url += "?subject=" + percentEncode(subject);
    url += "&body=" + percentEncode(body);
    return url;
}

void registerDesktopBridge(sprig::Platform* platform) {
    using sprig::JavaValue;
    auto backend = std::make_unique<sprig::HostJavaBackend>();

    backend->registerStaticMethod(kUtilityClass, "getAppName", "()Ljava/lang/String;",
                                  [](const std::vector<JavaValue>&) { return JavaValue(std::string(BOP42_APP_NAME)); });
    backend->registerStaticMethod(kUtilityClass, "getAppVersionName", "()Ljava/lang/String;",
                                  [](const std::vector<JavaValue>&) { return JavaValue(std::string(BOP42_VERSION)); });
    backend->registerStaticMethod(
        kUtilityClass, "sendEmail", "([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        [platform](const std::vector<JavaValue>& arguments) {
            // The signature's order: the String array holds the recipients, then come the subject
            // and the body.
            const auto& recipients = std::get<std::vector<std::string>>(arguments[0]);
            std::string url = buildMailtoUrl(recipients, stringAt(arguments, 1), stringAt(arguments, 2));
            // Opened by the platform's URL handler, never through a shell.
            if (!platform || !platform->openUrl(url)) {
                sprig::log("MAIL: no mail program opened %s", url.c_str());
                // Also reached with a null platform, so the game hears of an unsent mail in both
                // cases.
                sprig::NotificationCenter::getInstance().postNotification(qo::QoCCUtility::kMailNotSentEvent, nullptr);
            }
            return JavaValue();
        });
    backend->registerStaticMethod(kAdClass, "jniAdmobRequestInterstitial", "(Ljava/lang/String;)V",
                                  [](const std::vector<JavaValue>& arguments) {
                                      sprig::log("AD, desktop has no ads: request %s", stringAt(arguments, 0).c_str());
                                      return JavaValue();
                                  });
    backend->registerStaticMethod(kAdClass, "jniAdmobShowInterstitial", "(Ljava/lang/String;)V",
                                  [](const std::vector<JavaValue>& arguments) {
                                      sprig::log("AD, desktop has no ads: show %s", stringAt(arguments, 0).c_str());
                                      return JavaValue();
                                  });

    sprig::JavaBridge::setBackend(std::move(backend));
}
