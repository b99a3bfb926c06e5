/*
 * Turns a lookup by class path, name and signature into a callable method, and guards each call. A
 * lookup needs a backend set beforehand; it parses the signature once and hands both forms to the
 * backend, which builds the JavaMethod. callVoid and callString check the arguments against that
 * parsed form, and only then reach the backend's invoke.
 */
#include "engine/bridge/JavaBridge.h"

#include "engine/base/Log.h"

namespace sprig {
namespace {

// Built on first use, so code that runs during static initialisation can already reach it.
std::unique_ptr<JavaBackend>& currentBackend() {
    static std::unique_ptr<JavaBackend> backend;
    return backend;
}

}  // namespace

JavaType javaTypeOf(const JavaValue& value) {
    // The indexes follow the order of alternatives in JavaValue, so reordering the variant means
    // changing these cases too.
    switch (value.index()) {
        case 1: return JavaType::Int;
        case 2: return JavaType::String;
        case 3: return JavaType::StringArray;
        default: return JavaType::Void;
    }
}

JavaMethod::JavaMethod(std::string classPath, std::string name, std::string signature, JavaSignature parsed)
    : classPath_(std::move(classPath)), name_(std::move(name)), signature_(std::move(signature)),
      parsed_(std::move(parsed)) {}

bool JavaMethod::argumentsMatch(const std::vector<JavaValue>& arguments) const {
    bool match = arguments.size() == parsed_.arguments.size();
    // Testing match first keeps i inside parsed_.arguments when the counts differ.
    for (std::size_t i = 0; match && i < arguments.size(); ++i) {
        match = javaTypeOf(arguments[i]) == parsed_.arguments[i];
    }
    if (!match) {
        log("BRIDGE: arguments do not match %s.%s %s (%zu given)", classPath_.c_str(), name_.c_str(),
            signature_.c_str(), arguments.size());
    }
    return match;
}

void JavaMethod::callVoid(const std::vector<JavaValue>& arguments) {
    // The result is dropped, so a method that returns an int or a string can be called this way as
    // well.
    if (argumentsMatch(arguments)) invoke(arguments);
}

std::string JavaMethod::callString(const std::vector<JavaValue>& arguments) {
    if (parsed_.result != JavaType::String) {
        log("BRIDGE: %s.%s %s does not return a string", classPath_.c_str(), name_.c_str(), signature_.c_str());
        return {};
    }
    if (!argumentsMatch(arguments)) return {};
    JavaValue result = invoke(arguments);
    // A null from Java arrives as monostate, which holds no string and falls through to the empty
    // result.
    if (auto* text = std::get_if<std::string>(&result)) return std::move(*text);
    return {};
}

std::unique_ptr<JavaBackend> JavaBridge::setBackend(std::unique_ptr<JavaBackend> backend) {
    // After the swap the parameter holds the old backend, so ownership passes to the caller, who
    // decides when it is destroyed.
    std::swap(currentBackend(), backend);
    return backend;
}

JavaBackend* JavaBridge::getBackend() { return currentBackend().get(); }

std::unique_ptr<JavaMethod> JavaBridge::findStaticMethod(const std::string& classPath, const std::string& name,
                                                         const std::string& signature) {
    JavaBackend* backend = currentBackend().get();
    if (!backend) return nullptr;
    auto parsed = JavaSignature::parse(signature);
    if (!parsed) {
        log("BRIDGE: cannot convert the signature %s of %s.%s", signature.c_str(), classPath.c_str(), name.c_str());
        return nullptr;
    }
    return backend->findStaticMethod(classPath, name, signature, *parsed);
}

}  // namespace sprig
