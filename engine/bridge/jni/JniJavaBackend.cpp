/*
 * Looks up and calls static Java methods through JNI. A lookup gets the calling thread's JNIEnv,
 * attaching the thread if needed, and stores it in the method together with a local class
 * reference and the method ID. A call opens a local frame, converts the arguments, calls Java,
 * takes any exception and closes the frame. Failures are logged or returned as empty values, and
 * no Java exception is left pending for the next JNI call.
 */
#include "engine/bridge/jni/JniJavaBackend.h"

#include "engine/base/Log.h"
#include "engine/bridge/jni/JniStrings.h"

namespace sprig {
namespace {

// Detaches a thread that the bridge attached, when that thread ends.
struct AttachedThread {
    // Stays null on threads that were already attached when the bridge asked, such as Java's own,
    // so those are not detached here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

// AttachCurrentThread takes JNIEnv** in Android's jni.h and void** in the JDK's: exactly one of these fits.
template <class VM>
auto attachThread(VM* vm, JNIEnv** env) -> decltype(vm->AttachCurrentThread(env, nullptr)) {
    return vm->AttachCurrentThread(env, nullptr);
}
template <class VM>
auto attachThread(VM* vm, JNIEnv** env) -> decltype(vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr)) {
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

class JniJavaMethod : public JavaMethod {
public:
    JniJavaMethod(std::string classPath, std::string name, std::string signature, JavaSignature parsed,
                  JNIEnv* env, jclass javaClass, jmethodID method)
        : JavaMethod(std::move(classPath), std::move(name), std::move(signature), std::move(parsed)),
          env_(env), class_(javaClass), method_(method) {}
    // Local references and the JNIEnv belong to one thread, so the method must be destroyed on the
    // thread that looked it up, while that thread is still attached.
    ~JniJavaMethod() override { env_->DeleteLocalRef(class_); }

protected:
    JavaValue invoke(const std::vector<JavaValue>& arguments) override {
        // The engine's thread never returns to Java, so every local reference made here is freed with the frame.
        if (env_->PushLocalFrame(static_cast<jint>(arguments.size()) + 8) != 0) {
            jni::takeException(env_);
            log("BRIDGE: out of Java memory calling %s.%s", classPath().c_str(), name().c_str());
            return {};
        }
        JavaValue result;
        std::vector<jvalue> values(arguments.size());
        // If an argument cannot be converted, Java is not called and result stays monostate, but
        // the frame is still popped below.
        if (convertArguments(arguments, values)) {
            result = call(values);
            // Must run before PopLocalFrame and before control returns to the engine, since few
            // JNI functions may be called while an exception is pending.
            std::string thrown = jni::takeException(env_);
            if (!thrown.empty()) {
                log("BRIDGE: %s.%s threw %s", classPath().c_str(), name().c_str(), thrown.c_str());
                // Whatever a call returned alongside an exception has no meaning, so it is
                // discarded.
                result = {};
            }
        }
        // Frees the argument strings, arrays and returned objects together. The result is already
        // a native copy, so nothing needs to be carried out of the frame.
        env_->PopLocalFrame(nullptr);
        return result;
    }

private:
    // Fills values slot by slot in argument order. The jvalue member written must agree with the
    // signature, which argumentsMatch has already ensured.
    bool convertArguments(const std::vector<JavaValue>& arguments, std::vector<jvalue>& values) {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const JavaValue& argument = arguments[i];
            if (auto* number = std::get_if<int>(&argument)) {
                values[i].i = *number;
            } else if (auto* text = std::get_if<std::string>(&argument)) {
                values[i].l = jni::newJavaString(env_, *text);
                if (!values[i].l) return failedArgument(i);
            } else if (auto* list = std::get_if<std::vector<std::string>>(&argument)) {
                values[i].l = jni::newJavaStringArray(env_, *list);
                if (!values[i].l) return failedArgument(i);
            }
        }
        return true;
    }

    bool failedArgument(std::size_t index) {
        // Counted from one for the reader of the log, so index 0 is reported as argument 1.
        log("BRIDGE: cannot convert argument %zu of %s.%s", index + 1, classPath().c_str(), name().c_str());
        return false;
    }

    JavaValue call(const std::vector<jvalue>& values) {
        // JNI has a separate call function for each kind of result, and using one that disagrees
        // with the signature is undefined.
        switch (parsedSignature().result) {
            case JavaType::Void:
                env_->CallStaticVoidMethodA(class_, method_, values.data());
                return {};
            case JavaType::Int:
                return static_cast<int>(env_->CallStaticIntMethodA(class_, method_, values.data()));
            case JavaType::String: {
                auto text = static_cast<jstring>(env_->CallStaticObjectMethodA(class_, method_, values.data()));
                // With an exception pending the string must not be read. The exception is left in
                // place for invoke to take and log.
                if (env_->ExceptionCheck() || !text) return {};
                return jni::toNativeString(env_, text);
            }
            // JavaSignature::parse refuses this result, so it needs no call of its own.
            case JavaType::StringArray:
                break;
        }
        return {};
    }

    JNIEnv* env_;
    jclass class_;
    jmethodID method_;
};

}  // namespace

JniJavaBackend::JniJavaBackend(JavaVM* vm) : vm_(vm) {}

void JniJavaBackend::install(JavaVM* vm) { JavaBridge::setBackend(std::make_unique<JniJavaBackend>(vm)); }

JNIEnv* JniJavaBackend::currentEnv() {
    if (!vm_) return nullptr;
    void* env = nullptr;
    // GetEnv tells whether the thread is already attached. Only the detached status leads to an
    // attach; any other failure goes to the log line below.
    jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status == JNI_EDETACHED) {
        JNIEnv* attached = nullptr;
        if (attachThread(vm_, &attached) == JNI_OK && attached) {
            // Recorded only after a successful attach, so that the thread's exit detaches exactly
            // what was attached here.
            attachedThread.vm = vm_;
            return attached;
        }
    }
    log("BRIDGE: cannot attach this thread to the Java VM");
    return nullptr;
}

std::unique_ptr<JavaMethod> JniJavaBackend::findStaticMethod(const std::string& classPath, const std::string& name,
                                                             const std::string& signature,
                                                             const JavaSignature& parsed) {
    JNIEnv* env = currentEnv();
    if (!env) return nullptr;
    // On a natively attached thread Android's FindClass searches the system class loader, which
    // does not see the application's own classes.
    jclass javaClass = env->FindClass(classPath.c_str());
    if (!javaClass) {
        // A failed lookup leaves a Java error pending, and it must be cleared before more JNI
        // calls are made.
        env->ExceptionClear();  // NoClassDefFoundError: the caller reports the missing method
        return nullptr;
    }
    jmethodID method = env->GetStaticMethodID(javaClass, name.c_str(), signature.c_str());
    if (!method) {
        env->ExceptionClear();  // NoSuchMethodError
        env->DeleteLocalRef(javaClass);
        return nullptr;
    }
    // The method takes over the local class reference and deletes it in its destructor.
    return std::make_unique<JniJavaMethod>(classPath, name, signature, parsed, env, javaClass, method);
}

}  // namespace sprig
