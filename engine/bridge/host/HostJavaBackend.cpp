/*
 * Keeps native functions in a map keyed by the exact class path, name and signature, and wraps the
 * one found in a JavaMethod. Registration has to come before the lookup that needs it. The
 * argument checks happen in JavaMethod, so the wrapper only forwards the call.
 */
#include "engine/bridge/host/HostJavaBackend.h"

#include "engine/base/Log.h"

namespace sprig {
namespace {

class HostJavaMethod : public JavaMethod {
public:
    HostJavaMethod(std::string classPath, std::string name, std::string signature, JavaSignature parsed,
                   std::shared_ptr<const HostJavaBackend::Function> function)
        : JavaMethod(std::move(classPath), std::move(name), std::move(signature), std::move(parsed)),
          function_(std::move(function)) {}

protected:
    JavaValue invoke(const std::vector<JavaValue>& arguments) override { return (*function_)(arguments); }

private:
    // Shared so that a method found earlier survives its registration being replaced.
    std::shared_ptr<const HostJavaBackend::Function> function_;
};

}  // namespace

bool HostJavaBackend::registerStaticMethod(const std::string& classPath, const std::string& name,
                                           const std::string& signature, Function function) {
    // The parsed form is only a test here, since a lookup brings its own. An empty function is
    // refused now because calling it later would throw std::bad_function_call.
    if (!JavaSignature::parse(signature) || !function) {
        log("BRIDGE: cannot register %s.%s %s", classPath.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    // Each registration makes a new shared function and never alters the old one, so methods
    // already handed out keep calling the implementation they were found with.
    methods_[Key{classPath, name, signature}] = std::make_shared<const Function>(std::move(function));
    return true;
}

std::unique_ptr<JavaMethod> HostJavaBackend::findStaticMethod(const std::string& classPath, const std::string& name,
                                                              const std::string& signature,
                                                              const JavaSignature& parsed) {
    // Signatures are compared as text, so one name can be registered several times with different
    // signatures.
    auto it = methods_.find(Key{classPath, name, signature});
    if (it == methods_.end()) return nullptr;
    return std::make_unique<HostJavaMethod>(classPath, name, signature, parsed, it->second);
}

}  // namespace sprig
