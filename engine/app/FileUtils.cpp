#include "engine/app/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace sprig {
namespace fs = std::filesystem;

namespace {

std::string asDirectory(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A name whose ".." components would climb above the directory it is looked up in.
bool climbsOut(const std::string& name) {
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return true;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

std::string defaultWritablePath(const std::string& folder) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return asDirectory(std::string(xdg) + "/" + folder);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return asDirectory(std::string(home) + "/.local/share/" + folder);
    }
    return folder + "-data/";
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() { setAssetRoot({}); }

void FileUtils::setAssetRoot(std::string dir) {
    ++lookupGeneration_;
    // Kept absolute, so a resolved path reads the same file whatever the current directory, and
    // handing a resolved path back to fullPathForFilename returns it unchanged.
    std::error_code ec;
    fs::path absolute = dir.empty() ? fs::current_path(ec) : fs::absolute(dir, ec);
    assetRoot_ = asDirectory(ec ? dir : absolute.lexically_normal().string());
    setSearchPaths(std::vector<std::string>(requestedPaths_));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    ++lookupGeneration_;
    requestedPaths_ = paths;
    searchPaths_.clear();
    for (const std::string& entry : paths) {
        std::string dir = asDirectory(isAbsolute(entry) ? entry : assetRoot_ + entry);
        // The root is always searched last; an entry naming it would only move it forward.
        if (dir.empty() || dir == assetRoot_) continue;
        searchPaths_.push_back(std::move(dir));
    }
    searchPaths_.push_back(assetRoot_);
    purgeCachedEntries();
}

void FileUtils::purgeCachedEntries() {
    ++lookupGeneration_;
    cache_.clear();
    directories_.clear();
    reportedMissing_.clear();
}

std::string FileUtils::resolve(const std::string& name) const {
    if (isAbsolute(name)) return isRegularFile(name) ? name : std::string();
    if (climbsOut(name)) {
        log("FILE: refused %s: it leads out of the asset directories", name.c_str());
        return {};
    }
    // Most search directories hold none of a name's folder ("app_ios/JumpGame/" is not there at
    // all), so each folder is asked about once and a name is looked for only where its folder is.
    const std::size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    for (const std::string& dir : searchPaths_) {
        if (!hasDirectory(dir + folder)) continue;
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::hasDirectory(const std::string& dir) const {
    if (auto it = directories_.find(dir); it != directories_.end()) return it->second;
    std::error_code ec;
    const bool there = fs::is_directory(dir, ec);
    directories_.emplace(dir, there);
    return there;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::string found = resolve(name);
    if (found.empty() && reportedMissing_.insert(name).second) log("FILE: not found: %s", name.c_str());
    // Absolute paths are not cached: they name files the game writes, which come and go.
    if (!isAbsolute(name)) cache_.emplace(name, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (name.empty()) return false;
    if (auto it = cache_.find(name); it != cache_.end()) return !it->second.empty();
    std::string found = resolve(name);
    if (!isAbsolute(name) && !found.empty()) cache_.emplace(name, found);
    return !found.empty();
}

bool FileUtils::getContents(const std::string& fullPath, std::vector<std::uint8_t>& out) const {
    out.clear();
    if (fullPath.empty() || !isRegularFile(fullPath)) return false;
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) return false;
    std::uint8_t buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        out.insert(out.end(), buffer, buffer + n);
        if (n < sizeof buffer) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<std::uint8_t> bytes;
    if (!getContents(fullPathForFilename(name), bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

void FileUtils::setWritablePath(std::string dir) { writablePath_ = asDirectory(std::move(dir)); }

std::string FileUtils::getWritablePath() const {
    std::string dir = writablePath_.empty() ? defaultWritablePath(applicationFolder_) : writablePath_;
    std::error_code ec;
    fs::create_directories(dir, ec);  // a failure shows when the file is written
    return dir;
}

}  // namespace sprig
