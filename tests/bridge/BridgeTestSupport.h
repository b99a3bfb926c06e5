/*
 * Lets a test observe the bridge from both ends: the log lines written while a capture object is
 * alive, and the class, name and signature of each static method asked for. The recorder passes
 * each request on unchanged, so the code under test still gets the real backend's answer. Both
 * work on process-wide state, the log sink and the installed backend.
 */
#pragma once
// What the bridge tests share: captured log lines, and a backend that records every lookup before
// handing it to the real one.
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"

namespace bridgetest {

class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, which is why copying is deleted and the
        // destructor takes the sink out again.
        sprig::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { sprig::resetLogSink(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

struct Lookup {
    std::string classPath, name, signature;
    bool operator==(const Lookup& other) const {
        return std::tie(classPath, name, signature) == std::tie(other.classPath, other.name, other.signature);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Lookup& lookup) {
    return out << lookup.classPath << " " << lookup.name << " " << lookup.signature;
}

class RecordingBackend : public sprig::JavaBackend {
public:
    explicit RecordingBackend(std::unique_ptr<sprig::JavaBackend> inner) : inner_(std::move(inner)) {}

    std::unique_ptr<sprig::JavaMethod> findStaticMethod(const std::string& classPath, const std::string& name,
                                                        const std::string& signature,
                                                        const sprig::JavaSignature& parsed) override {
        // Recorded before the inner backend answers, so lookups that fail are in the list too.
        lookups.push_back({classPath, name, signature});
        return inner_->findStaticMethod(classPath, name, signature, parsed);
    }

    std::vector<Lookup> lookups;

private:
    std::unique_ptr<sprig::JavaBackend> inner_;
};

// Installs `inner` behind a recorder as the process-wide backend and returns the recorder.
inline RecordingBackend* installRecording(std::unique_ptr<sprig::JavaBackend> inner) {
    auto recorder = std::make_unique<RecordingBackend>(std::move(inner));
    // Taken before the move, which empties the unique_ptr. The pointer does not own the recorder
    // and is good only while the installed backend lives.
    RecordingBackend* raw = recorder.get();
    sprig::JavaBridge::setBackend(std::move(recorder));
    return raw;
}

}  // namespace bridgetest
