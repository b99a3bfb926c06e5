/*
 * Answers questions about the platform and language from the engine's application object, and
 * reaches the app's name, version and mail composer through static Java methods. The Java calls
 * share findUtilityMethod, which logs a failed lookup and returns null, so each caller chooses its
 * own fallback.
 */
#include "QoCCUtility/QoCCUtility.h"

#include "engine/app/NotificationCenter.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"

namespace qo {
namespace {

constexpr const char* kUtilityClass = "qo/QoCCUtility/QoCCUtility";
constexpr const char* kStringResult = "()Ljava/lang/String;";

std::unique_ptr<sprig::JavaMethod> findUtilityMethod(const char* name, const char* signature) {
    auto method = sprig::JavaBridge::findStaticMethod(kUtilityClass, name, signature);
    if (!method) sprig::log("FAIL: QoCCUtility - %s", name);
    return method;
}

// Fits only Java getters without arguments that return a String; a missing one gives an empty
// string.
std::string callStringGetter(const char* name) {
    auto method = findUtilityMethod(name, kStringResult);
    return method ? method->callString({}) : std::string();
}

}  // namespace

bool QoCCUtility::isAndroid() { return true; }

bool QoCCUtility::isIos() { return false; }

sprig::TargetPlatform QoCCUtility::getCurrentTargetPlatform() {
    sprig::Application* app = sprig::Application::getInstance();
    // Without an application object the answer is Android, in line with isAndroid.
    return app ? app->getTargetPlatform() : sprig::TargetPlatform::OS_ANDROID;
}

sprig::LanguageType QoCCUtility::getCurrentLanguage() {
    sprig::Application* app = sprig::Application::getInstance();
    return app ? app->getCurrentLanguage() : sprig::LanguageType::ENGLISH;
}

std::string QoCCUtility::getLanguageName(sprig::LanguageType language) {
    using sprig::LanguageType;
    switch (language) {
        case LanguageType::CHINESE: return "zh";
        case LanguageType::FRENCH: return "fr";
        case LanguageType::ITALIAN: return "it";
        case LanguageType::GERMAN: return "de";
        case LanguageType::SPANISH: return "es";
        case LanguageType::RUSSIAN: return "ru";
        case LanguageType::KOREAN: return "ko";
        case LanguageType::JAPANESE: return "ja";
        case LanguageType::HUNGARIAN: return "hu";
        default: return "en";  // English, Dutch and every language without a string table of its own
    }
}

std::string QoCCUtility::getBundleDisplayName() { return callStringGetter("getAppName"); }

std::string QoCCUtility::getBundleVersion() { return callStringGetter("getAppVersionName"); }

bool QoCCUtility::sendEmail(const std::vector<std::string>& recipients, const std::string& subject,
                            const std::string& body) {
    if (recipients.empty()) return false;
    // The signature takes a String array and two Strings, in the order recipients, subject, body.
    auto method = findUtilityMethod("sendEmail", "([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!method) return false;
    // The Java method has no result; a device side that cannot hand the mail on says so while it runs.
    bool notSent = false;
    int listener = 0;  // any object of ours: the observer's identity for the call
    auto& notifications = sprig::NotificationCenter::getInstance();
    // The observer must be in place before the Java call, since a notification posted during the
    // call would otherwise be missed.
    notifications.addObserver(&listener, kMailNotSentEvent, [&notSent](sprig::Ref*) { notSent = true; });
    method->callVoid({recipients, subject, body});
    // The observer refers to two locals, notSent and listener, so it has to be removed before they
    // go out of scope. A notification posted after this point no longer affects the result.
    notifications.removeObserver(&listener, kMailNotSentEvent);
    // True means that no failure was reported during the call, not that the mail was sent.
    return !notSent;
}

}  // namespace qo
