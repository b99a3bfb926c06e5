#pragma once
// A Java VM for the JNI tests, created once per test binary, with plain JNI helpers that read the
// recording Java classes without going through the bridge under test.
#include <jni.h>

#include <string>

namespace bridgetest {

// Creates the VM on first use with `classPath` as -Djava.class.path; aborts the test binary if it cannot.
JavaVM* testJavaVm(const std::string& classPath);
JNIEnv* testJniEnv();

// Calls a static `()Ljava/lang/String;` method and returns its ASCII result ("" for null).
std::string callStaticAscii(const char* classPath, const char* name);
void callStaticVoid(const char* classPath, const char* name);
void callStaticVoidInt(const char* classPath, const char* name, int value);
std::string staticStringFieldAscii(const char* classPath, const char* field);
int staticIntField(const char* classPath, const char* field);

}  // namespace bridgetest
