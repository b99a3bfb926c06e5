#pragma once
// The string registry: every visible text by key and language, the player's chosen language (kept in the
// store across runs) and the per-language names of the pictures that carry words.
// Main thread only.
#include <map>
#include <string>

namespace qo {

// One table entry's key; ordered by key, then by language, both byte-wise.
struct QoCCResourceStringKey {
    std::string key;
    std::string language;

    QoCCResourceStringKey() = default;
    QoCCResourceStringKey(std::string k, std::string lang) : key(std::move(k)), language(std::move(lang)) {}

    bool operator<(const QoCCResourceStringKey& other) const {
        if (key != other.key) return key < other.key;
        return language < other.language;
    }
    bool operator==(const QoCCResourceStringKey& other) const {
        return key == other.key && language == other.language;
    }
};

class QoCCResourceString {
public:
    // The store key that remembers the language the player chose.
    static constexpr const char* kUserLanguageKey = "QO_CC_USER_DEFAULT_USER_LANGUAGE";
    // The language every lookup falls back to.
    static constexpr const char* kFallbackLanguage = "en";

    // The shared registry, created on the first call.
    static QoCCResourceString* shared();

    // A registry with an empty table whose user language is the stored choice, else the device language.
    // The shared one is made this way; tests make their own to play a fresh start of the process.
    QoCCResourceString();

    void resetLocStrings();
    void setLocString(std::string key, std::string language, std::string text);
    // The text for (key, language); else the English text; else the key. An empty language gives the key.
    std::string getLocString(std::string key, std::string language);
    std::string getUserLocString(std::string key);

    std::string getUserLang();
    // Also writes the choice to the store and flushes it at once.
    void setUserLang(std::string language);
    // The device language as a two-letter code.
    std::string getSystemLang();

    // "score.png" with "zh" gives "score-zh.png"; languages other than "zh" and "en" give the "-en" name.
    std::string getLocResourceString(std::string name, std::string language);
    std::string getUserLocResourceString(std::string name);

private:
    std::string userLanguage_;
    std::map<QoCCResourceStringKey, std::string> table_;
};

}  // namespace qo
