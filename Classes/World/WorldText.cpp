/*
 * Fetches texts in the player's language and fills in their named marks.
 */
#include "World/WorldText.h"

#include "QoCCUtility/QoCCResourceString.h"
#include "World/WorldClimb.h"

std::string worldText(const char* key, const std::vector<std::pair<const char*, std::string>>& values) {
    std::string text = qo::QoCCResourceString::shared()->getUserLocString(key);
    for (const auto& [name, value] : values) {
        const std::string mark = std::string("{") + name + "}";
        // The search resumes behind the inserted value, so a value that contains its own mark is
        // not expanded again and the loop ends.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

std::string worldRankLine(int rank, int total) {
    // A total of zero or less selects the text without a total.
    if (total <= 0) return worldText("worldRankOnlyLine", {{"rank", groupedNumber(rank)}});
    return worldText("worldRankLine", {{"rank", groupedNumber(rank)}, {"total", groupedNumber(total)}});
}
