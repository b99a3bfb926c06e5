#pragma once
// JNI method type signatures, restricted to what the bridge converts:
// int "I", string "Ljava/lang/String;", string array "[Ljava/lang/String;", and a void "V" result.
#include <optional>
#include <string_view>
#include <vector>

namespace sprig {

enum class JavaType { Void, Int, String, StringArray };

struct JavaSignature {
    std::vector<JavaType> arguments;
    JavaType result = JavaType::Void;

    // Null for a malformed signature or one with a type the bridge cannot convert.
    static std::optional<JavaSignature> parse(std::string_view signature);
};

const char* javaTypeName(JavaType type);

}  // namespace sprig
