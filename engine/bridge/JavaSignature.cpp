/*
 * Parses a signature from left to right: takeType consumes one type at a time from the front of a
 * shrinking view, and parse supplies the brackets around them. For example,
 * "(ILjava/lang/String;)V" gives the arguments Int and String and the result Void.
 */
#include "engine/bridge/JavaSignature.h"

namespace sprig {
namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

// Reads one type at the front of `rest`; void only where `allowVoid`.
std::optional<JavaType> takeType(std::string_view& rest, bool allowVoid) {
    // front() on an empty view is undefined, so this test has to come first. A refused type leaves
    // rest as it was.
    if (rest.empty()) return std::nullopt;
    if (rest.front() == 'I') {
        rest.remove_prefix(1);
        return JavaType::Int;
    }
    if (rest.front() == 'V') {
        if (!allowVoid) return std::nullopt;
        rest.remove_prefix(1);
        return JavaType::Void;
    }
    if (rest.substr(0, kString.size()) == kString) {
        rest.remove_prefix(kString.size());
        return JavaType::String;
    }
    // The whole element type must follow the bracket, so "[I" and nested arrays are refused.
    if (rest.front() == '[' && rest.substr(1, kString.size()) == kString) {
        rest.remove_prefix(1 + kString.size());
        return JavaType::StringArray;
    }
    return std::nullopt;
}

}  // namespace

std::optional<JavaSignature> JavaSignature::parse(std::string_view signature) {
    if (signature.empty() || signature.front() != '(') return std::nullopt;
    std::string_view rest = signature.substr(1);
    JavaSignature parsed;
    while (!rest.empty() && rest.front() != ')') {
        auto type = takeType(rest, false);
        if (!type) return std::nullopt;
        parsed.arguments.push_back(*type);
    }
    // The text ran out before the closing bracket.
    if (rest.empty()) return std::nullopt;
    rest.remove_prefix(1);  // ')'
    auto result = takeType(rest, true);
    // An array is accepted as an argument but not as a result. Leftover text is refused too, as in
    // "()VI".
    if (!result || *result == JavaType::StringArray || !rest.empty()) return std::nullopt;
    parsed.result = *result;
    return parsed;
}

const char* javaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void: return "void";
        case JavaType::Int: return "int";
        case JavaType::String: return "String";
        case JavaType::StringArray: return "String[]";
    }
    return "?";
}

}  // namespace sprig
