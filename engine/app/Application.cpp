/*
 * Keeps track of the current application object and answers what it can about its surroundings.
 * The constructor registers the object for getInstance(), the language comes from the platform
 * held by the Director, and the target platform is settled at compile time.
 */
#include "engine/app/Application.h"

#include <cstring>
#include <string>

#include "engine/app/Director.h"
#include "engine/platform/Platform.h"

namespace sprig {

Application* Application::instance_ = nullptr;

Application::Application() { instance_ = this; }

Application::~Application() {
    // Clears the pointer only if it is still this object's: when a second application was built
    // before the first is destroyed, the second stays registered.
    if (instance_ == this) instance_ = nullptr;
}

Application* Application::getInstance() { return instance_; }

void Application::setAnimationInterval(float interval) { Director::getInstance()->setAnimationInterval(interval); }

LanguageType Application::languageFromCode(const char* code) {
    struct Entry {
        const char* code;
        LanguageType type;
    };
    static const Entry table[] = {
        {"en", LanguageType::ENGLISH},   {"zh", LanguageType::CHINESE},    {"fr", LanguageType::FRENCH},
        {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
        {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},    {"ko", LanguageType::KOREAN},
        {"ja", LanguageType::JAPANESE},  {"hu", LanguageType::HUNGARIAN},  {"pt", LanguageType::PORTUGUESE},
        {"ar", LanguageType::ARABIC},    {"nb", LanguageType::NORWEGIAN},  {"pl", LanguageType::POLISH},
        {"tr", LanguageType::TURKISH},   {"uk", LanguageType::UKRAINIAN},  {"ro", LanguageType::ROMANIAN},
        {"bg", LanguageType::BULGARIAN}, {"be", LanguageType::BELARUSIAN},
    };
    if (!code) return LanguageType::ENGLISH;
    for (const Entry& e : table) {
        // Compares two characters, case included, so "pt-BR" and "pt_PT" both give PORTUGUESE. A
        // null, empty or unlisted code falls back to ENGLISH.
        if (std::strncmp(code, e.code, 2) == 0) return e.type;
    }
    return LanguageType::ENGLISH;
}

LanguageType Application::getCurrentLanguage() {
    Platform* platform = Director::getInstance()->getPlatform();
    // Without a platform the answer is "en", so the language can be asked for before one is set.
    std::string code = platform ? platform->preferredLanguage() : std::string("en");
    return languageFromCode(code.c_str());
}

TargetPlatform Application::getTargetPlatform() {
#if defined(__ANDROID__)
    return TargetPlatform::OS_ANDROID;
#elif defined(__APPLE__)
    return TargetPlatform::OS_MAC;
#elif defined(_WIN32)
    return TargetPlatform::OS_WINDOWS;
#else
    return TargetPlatform::OS_LINUX;
#endif
}

}  // namespace sprig
