/*
 * Copies strings between native memory and Java, with the UTF-16 form as the middle step. A failed
 * JNI step passes through takeException, so callers see null or an empty string and can go on
 * using the environment. The references returned are local and belong to the caller.
 */
#include "engine/bridge/jni/JniStrings.h"

#include "engine/bridge/Utf16.h"

namespace sprig::jni {

// The casts between the two character types below rely on equal size.
static_assert(sizeof(jchar) == sizeof(char16_t));

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::u16string text = utf16::fromUtf8(utf8);
    // The length is given in UTF-16 units, not bytes, so zero characters inside the text survive.
    jstring string = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!string) takeException(env);
    return string;
}

jobjectArray newJavaStringArray(JNIEnv* env, const std::vector<std::string>& strings) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        takeException(env);
        return nullptr;
    }
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(strings.size()), stringClass, nullptr);
    // The array no longer needs this reference once it has been created.
    env->DeleteLocalRef(stringClass);
    if (!array) {
        takeException(env);
        return nullptr;
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        jstring element = newJavaString(env, strings[i]);
        if (!element) {
            // newJavaString has already cleared its exception, so only the partly filled array is
            // left to free.
            env->DeleteLocalRef(array);
            return nullptr;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        // The array now keeps the string alive. Dropping the local reference each time means a
        // long list uses no more references than a short one.
        env->DeleteLocalRef(element);
    }
    return array;
}

std::string toNativeString(JNIEnv* env, jstring string) {
    if (!string) return {};
    jsize length = env->GetStringLength(string);
    const jchar* chars = env->GetStringChars(string, nullptr);
    if (!chars) {
        takeException(env);
        return {};
    }
    // The characters need not end in zero, so the length is passed explicitly. The conversion
    // copies them, which allows the release that follows.
    std::string out = utf16::toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars),
                                                        static_cast<std::size_t>(length)));
    env->ReleaseStringChars(string, chars);
    return out;
}

std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return {};
    // The exception must be cleared before its class and method can be asked for; thrown still
    // refers to the object.
    env->ExceptionClear();
    // Stays as the answer when toString is missing, throws or returns null.
    std::string text = "(exception)";
    jclass throwableClass = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck()) {
            // An exception thrown by toString itself is dropped, so that none is pending on
            // return.
            env->ExceptionClear();
        } else if (described) {
            text = toNativeString(env, described);
            env->DeleteLocalRef(described);
        }
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(throwableClass);
    env->DeleteLocalRef(thrown);
    return text;
}

}  // namespace sprig::jni
