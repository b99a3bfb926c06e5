#pragma once
// The application object that the platform entry creates and the engine drives. The game derives from it
// and answers the three notifications: launch finished, entered the background, will enter the foreground.
#include <string>
#include <vector>

namespace sprig {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    BELARUSIAN,
};

enum class TargetPlatform {
    OS_WINDOWS,
    OS_LINUX,
    OS_MAC,
    OS_ANDROID,
    OS_IPHONE,
    OS_IPAD,
};

class Application {
public:
    Application();
    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(float interval);
    // Lines (without the leading "# ") an input recording of a run starts with after its seed: what else
    // the application needs to play the run again the same way. Asked once the application has launched.
    virtual std::vector<std::string> recordingHeader() { return {}; }
    virtual LanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();

    static Application* getInstance();

    // The device's language as the platform reports it, mapped to the engine's kinds.
    static LanguageType languageFromCode(const char* isoCode);

private:
    static Application* instance_;
};

}  // namespace sprig
