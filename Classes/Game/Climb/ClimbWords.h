#pragma once
// The words of a climb's text line (its setup, its carry): the runs between blanks, where a blank is what
// the C library's isspace calls one (space, tab, newline, vertical tab, form feed, carriage return). The
// lines are read on the desktop, by the world's verifier and in the page alike, so they split one way; no
// string stream, whose locale machinery the page would otherwise download for this alone.
#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> climbWords(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    std::vector<std::string> words;
    for (std::size_t start = text.find_first_not_of(kBlanks); start != std::string_view::npos;) {
        const std::size_t end = text.find_first_of(kBlanks, start);
        words.emplace_back(text.substr(start, end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(kBlanks, end);
    }
    return words;
}
