#pragma once
// UTF-8 <-> UTF-16 for strings crossing to Java. Java's own "modified UTF-8" (what JNI's NewStringUTF
// reads) differs from real UTF-8 for characters outside the basic plane and for U+0000, so the bridge
// always goes through UTF-16.
#include <string>
#include <string_view>

namespace sprig::utf16 {

// Invalid UTF-8 sequences become U+FFFD; characters above U+FFFF become surrogate pairs.
std::u16string fromUtf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);

}  // namespace sprig::utf16
