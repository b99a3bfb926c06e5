#pragma once
// The desktop's Java side: the program registers native implementations of the same static methods
// the Android build's Java classes have, under the same class path, name and signature. A lookup
// succeeds only for an exact match; everything else fails as a missing Java method would.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/bridge/JavaBridge.h"

namespace sprig {

class HostJavaBackend : public JavaBackend {
public:
    // Receives the arguments already checked against the signature; returns a string for a string
    // method, anything (monostate) for a void one.
    using Function = std::function<JavaValue(const std::vector<JavaValue>& arguments)>;

    // False, with a "BRIDGE: " line, when the signature is not one the bridge converts. Registering
    // the same class path, name and signature again replaces the implementation.
    bool registerStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                              Function function);

    std::unique_ptr<JavaMethod> findStaticMethod(const std::string& classPath, const std::string& name,
                                                 const std::string& signature,
                                                 const JavaSignature& parsed) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, std::shared_ptr<const Function>> methods_;
};

}  // namespace sprig
