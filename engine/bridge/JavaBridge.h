#pragma once
// The engine's bridge to static methods on the Java side. A caller looks a method up by class path
// ("qo/QoCCUtility/QoCCUtility"), method name and JNI type signature, then calls it with native values.
// Which Java side answers is the process-wide backend: the JNI backend when a Java VM is attached
// (Android, tests), or the desktop host backend in which the program registers native stand-ins.
// With no backend installed every lookup fails, and the caller reports it as it would any missing class.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/bridge/JavaSignature.h"

namespace sprig {

// A native value crossing the bridge: nothing (a void result), an int, a string (UTF-8) or a string array.
using JavaValue = std::variant<std::monostate, int, std::string, std::vector<std::string>>;
JavaType javaTypeOf(const JavaValue& value);

// One static method that was found. It belongs to the thread that looked it up; call it there and drop it.
class JavaMethod {
public:
    JavaMethod(std::string classPath, std::string name, std::string signature, JavaSignature parsed);
    virtual ~JavaMethod() = default;
    JavaMethod(const JavaMethod&) = delete;
    JavaMethod& operator=(const JavaMethod&) = delete;

    // Arguments must match the signature in count and kind; otherwise a "BRIDGE: " line is written and
    // nothing is called. callString returns "" when the call fails or the method returns null.
    void callVoid(const std::vector<JavaValue>& arguments);
    std::string callString(const std::vector<JavaValue>& arguments);

    const std::string& classPath() const { return classPath_; }
    const std::string& name() const { return name_; }
    const std::string& signature() const { return signature_; }
    const JavaSignature& parsedSignature() const { return parsed_; }

protected:
    // The backend's call. Arguments are already checked against the signature; the result must be a
    // string for a string method (monostate stands for null), anything for a void one.
    virtual JavaValue invoke(const std::vector<JavaValue>& arguments) = 0;

private:
    bool argumentsMatch(const std::vector<JavaValue>& arguments) const;

    std::string classPath_;
    std::string name_;
    std::string signature_;
    JavaSignature parsed_;
};

class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // Null when the class or the method (with exactly this signature) does not exist.
    virtual std::unique_ptr<JavaMethod> findStaticMethod(const std::string& classPath, const std::string& name,
                                                         const std::string& signature,
                                                         const JavaSignature& parsed) = 0;
};

class JavaBridge {
public:
    // Replaces the process-wide backend (null removes it) and hands back the previous one. Methods
    // looked up earlier stay valid only as long as the backend that made them.
    static std::unique_ptr<JavaBackend> setBackend(std::unique_ptr<JavaBackend> backend);
    static JavaBackend* getBackend();

    // Looks up a static method for the calling thread. Null when there is no backend, the signature is
    // not one the bridge can convert (a "BRIDGE: " line says so), or the backend has no such method.
    static std::unique_ptr<JavaMethod> findStaticMethod(const std::string& classPath, const std::string& name,
                                                        const std::string& signature);
};

}  // namespace sprig
