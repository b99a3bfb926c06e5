/*
 * Splits the text at commas, trims spaces and stores each part as a 32-bit number, stopping at the
 * first bad one. Parts stored before a failure stay in key, so use it only after true.
 */
#include "atlaspack/KeyArg.h"

#include <cerrno>
#include <cstdlib>

namespace bop42tools {

bool parseAtlasKey(const std::string& text, sprig::AtlasKey& key, std::string& error) {
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t end = text.find(',', start);
        // A comma must follow parts 0 to 2 and must not follow part 3.
        if ((i < 3) != (end != std::string::npos)) {
            error = "the key needs four comma-separated parts";
            return false;
        }
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        while (!part.empty() && part.back() == ' ') part.pop_back();
        char* stop = nullptr;
        errno = 0;
        // Base 0 goes by the prefix: 0x10 is 16, 010 is 8.
        unsigned long long value = std::strtoull(part.c_str(), &stop, 0);
        if (part.empty() || *stop != '\0' || errno != 0 || value > 0xffffffffull) {
            error = "key part " + std::to_string(i) + " is not a 32-bit number: \"" + part + "\"";
            return false;
        }
        key.parts[i] = static_cast<std::uint32_t>(value);
        start = end + 1;
    }
    return true;
}

}  // namespace bop42tools
