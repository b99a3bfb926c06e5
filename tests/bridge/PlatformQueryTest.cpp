// QoCCUtility's platform queries: the game always takes its Android branch, and device languages map
// to the codes the string table knows.
#include <gtest/gtest.h>

#include "QoCCUtility/QoCCUtility.h"

namespace {

using qo::QoCCUtility;
using sprig::LanguageType;

TEST(QoCCUtility, TheGameRunsAsItsAndroidBuild) {
    EXPECT_TRUE(QoCCUtility::isAndroid());
    EXPECT_FALSE(QoCCUtility::isIos());
}

TEST(QoCCUtility, EachDeviceLanguageHasItsCode) {
    const std::pair<LanguageType, const char*> cases[] = {
        {LanguageType::ENGLISH, "en"},   {LanguageType::CHINESE, "zh"},   {LanguageType::FRENCH, "fr"},
        {LanguageType::ITALIAN, "it"},   {LanguageType::GERMAN, "de"},    {LanguageType::SPANISH, "es"},
        {LanguageType::DUTCH, "en"},     {LanguageType::RUSSIAN, "ru"},   {LanguageType::KOREAN, "ko"},
        {LanguageType::JAPANESE, "ja"},  {LanguageType::HUNGARIAN, "hu"}, {LanguageType::PORTUGUESE, "en"},
        {LanguageType::ARABIC, "en"},    {LanguageType::POLISH, "en"},    {LanguageType::BELARUSIAN, "en"},
    };
    for (const auto& [language, code] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(QoCCUtility::getLanguageName(language), code) << static_cast<int>(language);
    }
}

}  // namespace
