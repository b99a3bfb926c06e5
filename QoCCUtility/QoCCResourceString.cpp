/*
 * Keeps a table of texts by key and language and looks them up for the player's language. That
 * language is read from the store once, at construction, and afterwards changes only through
 * setUserLang, which updates the member and the store together. Picture names are worked out from
 * the language alone, without the table.
 */
#include "QoCCUtility/QoCCResourceString.h"

#include "QoCCUtility/QoCCUtility.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace qo {

QoCCResourceString* QoCCResourceString::shared() {
    static QoCCResourceString* registry = new QoCCResourceString();  // lives until the process ends
    return registry;
}

QoCCResourceString::QoCCResourceString() {
    // The device language is worked out even when a choice is stored, because it is passed as the
    // default.
    userLanguage_ = sprig::KeyValueStore::getInstance().getStringForKey(kUserLanguageKey, getSystemLang());
}

void QoCCResourceString::resetLocStrings() { table_.clear(); }

void QoCCResourceString::setLocString(std::string key, std::string language, std::string text) {
    // A second text for the same key and language replaces the first.
    table_[QoCCResourceStringKey(std::move(key), std::move(language))] = std::move(text);
}

std::string QoCCResourceString::getLocString(std::string key, std::string language) {
    if (language.empty()) return key;
    // The key is copied into both lookups because it may still be needed as the result.
    auto found = table_.find(QoCCResourceStringKey(key, language));
    if (found != table_.end()) return found->second;
    found = table_.find(QoCCResourceStringKey(key, kFallbackLanguage));
    if (found != table_.end()) return found->second;
    return key;
}

std::string QoCCResourceString::getUserLocString(std::string key) {
    return getLocString(std::move(key), userLanguage_);
}

std::string QoCCResourceString::getUserLang() { return userLanguage_; }

void QoCCResourceString::setUserLang(std::string language) {
    userLanguage_ = std::move(language);
    sprig::KeyValueStore& store = sprig::KeyValueStore::getInstance();
    store.setStringForKey(kUserLanguageKey, userLanguage_);
    store.flush();
}

std::string QoCCResourceString::getSystemLang() {
    return QoCCUtility::getLanguageName(QoCCUtility::getCurrentLanguage());
}

std::string QoCCResourceString::getLocResourceString(std::string name, std::string language) {
    sprig::log("lang %s", language.c_str());
    if (language != "zh" && language != "en") language = kFallbackLanguage;
    // The language goes before the last dot: "a.b.png" with "en" gives "a.b-en.png". A name
    // without a dot gets it at the end, so "score" with "zh" gives "score-zh".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + "-" + language;
    return name.substr(0, dot) + "-" + language + name.substr(dot);
}

std::string QoCCResourceString::getUserLocResourceString(std::string name) {
    return getLocResourceString(std::move(name), userLanguage_);
}

}  // namespace qo
