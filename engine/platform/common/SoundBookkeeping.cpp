/*
 * Keeps the state behind sound calls, without playing anything here: which files exist, whether
 * music plays or is paused, and the next effect id. Both start calls ask fileExists() first, so a
 * missing file leaves music state and ids untouched.
 */
#include "engine/platform/common/SoundBookkeeping.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace sprig {

bool SoundBookkeeping::fileExists(const std::string& path) {
    if (path.empty()) return false;
    auto it = known_.find(path);
    // The first answer is reused, good or bad, so a missing file is not logged again on every
    // play.
    if (it != known_.end()) return it->second;
    struct stat st;
    const bool ok = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) log("AUDIO: cannot load %s: %s", path.c_str(), errno == ENOENT ? "no such file" : std::strerror(errno));
    known_[path] = ok;
    return ok;
}

bool SoundBookkeeping::startMusic(const std::string& path) {
    if (!fileExists(path)) return false;
    music_ = Music::Playing;
    return true;
}

bool SoundBookkeeping::pauseMusic() {
    // Pausing works only from Playing, so a false result means the state did not change.
    if (music_ != Music::Playing) return false;
    music_ = Music::Paused;
    return true;
}

bool SoundBookkeeping::resumeMusic() {
    if (music_ != Music::Paused) return false;
    music_ = Music::Playing;
    return true;
}

unsigned int SoundBookkeeping::startEffect(const std::string& path) {
    return fileExists(path) ? nextEffectId_++ : 0;
}

}  // namespace sprig
