#pragma once
// The world board's lines from the string table, with their {placeholders} filled in.
#include <string>
#include <utility>
#include <vector>

// The text under `key` in the player's language, each {name} replaced by its value.
std::string worldText(const char* key, const std::vector<std::pair<const char*, std::string>>& values = {});

// The settlement screen's line for an answer: "#123 of 4,567 in the world" (without a total when the
// server gave none).
std::string worldRankLine(int rank, int total);
