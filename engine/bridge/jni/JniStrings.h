#pragma once
// Native UTF-8 strings <-> Java strings, always through UTF-16 (NewString / GetStringChars) so that
// Chinese text and characters outside the basic plane arrive intact both ways.
#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

namespace sprig::jni {

// A new local reference, or null (with the Java exception cleared) when the VM is out of memory.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// A java.lang.String[] holding the strings in order; null on failure, as above.
jobjectArray newJavaStringArray(JNIEnv* env, const std::vector<std::string>& strings);
// "" for a null reference.
std::string toNativeString(JNIEnv* env, jstring string);

// Clears a pending Java exception and returns its text (its toString()), or "" when none was pending.
std::string takeException(JNIEnv* env);

}  // namespace sprig::jni
