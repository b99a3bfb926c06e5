#pragma once
// The bridge's backend over a real Java VM (Android's, or one a test creates). Lookups and calls use
// the JNIEnv of the calling thread, attaching a native thread to the VM the first time it asks.
#include <jni.h>

#include "engine/bridge/JavaBridge.h"

namespace sprig {

class JniJavaBackend : public JavaBackend {
public:
    explicit JniJavaBackend(JavaVM* vm);

    // Makes a JNI backend over `vm` the process-wide bridge backend.
    static void install(JavaVM* vm);

    // The calling thread's environment; null (with a "BRIDGE: " line) when it cannot be attached.
    JNIEnv* currentEnv();
    JavaVM* vm() const { return vm_; }

    std::unique_ptr<JavaMethod> findStaticMethod(const std::string& classPath, const std::string& name,
                                                 const std::string& signature,
                                                 const JavaSignature& parsed) override;

private:
    JavaVM* vm_;
};

}  // namespace sprig
