/*
 * Starts one Java VM inside the test process and reads or calls static Java members through plain
 * JNI. testJavaVm has to run first; it fills the shared vm and env pointers that the helpers use.
 * Each helper finds its class, resolves the member by name and signature, uses it and frees the
 * local reference. Any failure prints a message and aborts, so callers get a usable result without
 * checking for errors.
 */
#include "TestJavaVm.h"

#include <cstdio>
#include <cstdlib>

namespace bridgetest {
namespace {

JavaVM* vm = nullptr;
// Belongs to the thread that created the VM, so the helpers may be called only from that thread.
JNIEnv* env = nullptr;

[[noreturn]] void fail(const char* what, const char* classPath, const char* name) {
    std::fprintf(stderr, "test JVM: %s %s.%s\n", what, classPath, name);
    // Prints the Java exception behind the failure before the process ends; env is still null if
    // no VM was created.
    if (env && env->ExceptionCheck()) env->ExceptionDescribe();
    std::abort();
}

jclass findClass(const char* classPath) {
    // Goes through testJniEnv, which aborts without a VM. The helpers call findClass first, so
    // they can use env directly afterwards.
    jclass found = testJniEnv()->FindClass(classPath);
    if (!found) fail("no class", classPath, "");
    return found;
}

std::string ascii(jstring text) {
    if (!text) return {};
    // JNI returns modified UTF-8 here, which equals ASCII only for the characters 1 to 127; the
    // Java side must return nothing else.
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    // Takes over the caller's local reference, which must not be used after this call.
    env->DeleteLocalRef(text);
    return out;
}

}  // namespace

JavaVM* testJavaVm(const std::string& classPath) {
    // Later calls get the same VM, and their class path has no effect.
    if (vm) return vm;
    std::string option = "-Djava.class.path=" + classPath;
    JavaVMOption options[2];
    // Points into option, which therefore has to live until JNI_CreateJavaVM has returned.
    options[0].optionString = option.data();
    options[1].optionString = const_cast<char*>("-Xrs");  // leave the test binary's signals alone
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    void* created = nullptr;
    if (JNI_CreateJavaVM(&vm, &created, &args) != JNI_OK) {
        std::fprintf(stderr, "test JVM: JNI_CreateJavaVM failed\n");
        std::abort();
    }
    env = static_cast<JNIEnv*>(created);
    return vm;
}

JNIEnv* testJniEnv() {
    if (!env) {
        std::fprintf(stderr, "test JVM: not created\n");
        std::abort();
    }
    return env;
}

std::string callStaticAscii(const char* classPath, const char* name) {
    jclass cls = findClass(classPath);
    jmethodID method = env->GetStaticMethodID(cls, name, "()Ljava/lang/String;");
    if (!method) fail("no method", classPath, name);
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
    // Checked before the result is used, because it has no meaning while an exception is pending.
    if (env->ExceptionCheck()) fail("exception in", classPath, name);
    env->DeleteLocalRef(cls);
    return ascii(result);
}

void callStaticVoid(const char* classPath, const char* name) {
    jclass cls = findClass(classPath);
    jmethodID method = env->GetStaticMethodID(cls, name, "()V");
    if (!method) fail("no method", classPath, name);
    env->CallStaticVoidMethod(cls, method);
    if (env->ExceptionCheck()) fail("exception in", classPath, name);
    env->DeleteLocalRef(cls);
}

void callStaticVoidInt(const char* classPath, const char* name, int value) {
    jclass cls = findClass(classPath);
    jmethodID method = env->GetStaticMethodID(cls, name, "(I)V");
    if (!method) fail("no method", classPath, name);
    env->CallStaticVoidMethod(cls, method, static_cast<jint>(value));
    if (env->ExceptionCheck()) fail("exception in", classPath, name);
    env->DeleteLocalRef(cls);
}

std::string staticStringFieldAscii(const char* classPath, const char* field) {
    jclass cls = findClass(classPath);
    jfieldID id = env->GetStaticFieldID(cls, field, "Ljava/lang/String;");
    if (!id) fail("no field", classPath, field);
    auto value = static_cast<jstring>(env->GetStaticObjectField(cls, id));
    env->DeleteLocalRef(cls);
    // The field's value is a local reference as well, and ascii frees it.
    return ascii(value);
}

int staticIntField(const char* classPath, const char* field) {
    jclass cls = findClass(classPath);
    jfieldID id = env->GetStaticFieldID(cls, field, "I");
    if (!id) fail("no field", classPath, field);
    int value = env->GetStaticIntField(cls, id);
    env->DeleteLocalRef(cls);
    return value;
}

}  // namespace bridgetest
