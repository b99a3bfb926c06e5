#pragma once
// Where the game's files are: the asset root and its search directories for the shipped pictures,
// atlases and sounds, and the writable directory for the store and other saved files.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sprig {

class FileUtils {
public:
    static FileUtils& getInstance();

    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The directory the shipped files live under, made absolute (an empty one is the current
    // directory). Directory paths are kept with a trailing '/'.
    void setAssetRoot(std::string dir);
    const std::string& getAssetRoot() const { return assetRoot_; }

    // Replaces the list of directories searched for a relative name, in order. Relative entries are
    // taken relative to the asset root. The asset root itself is always the last place looked in.
    void setSearchPaths(const std::vector<std::string>& paths);
    // The directories searched, in order, as full directory paths; the asset root is the last one.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // An absolute path to an existing file is returned as it is. A relative name is looked for in the
    // search directories in order, then in the asset root; the first directory holding it wins.
    // Returns "" when no directory holds the file ("FILE: not found: <name>" is logged once per name).
    // Results are cached until the search paths or the root change, and so is whether each search
    // directory has a name's folder at all: a file that appears later in a folder that was there is
    // found, one in a folder made after it was first asked about only after purgeCachedEntries().
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Forgets the cached lookups (for a file or folder that appeared after it was first looked for).
    void purgeCachedEntries();
    // Changes whenever the asset root or the search paths change, so that callers caching resolved
    // names know when to look again.
    unsigned int lookupGeneration() const { return lookupGeneration_; }

    // Reads a whole file given by its path (not resolved through the search paths).
    bool getContents(const std::string& fullPath, std::vector<std::uint8_t>& out) const;
    // Resolves `name` through the search paths and returns the file's bytes; "" when it cannot be read.
    std::string getStringFromFile(const std::string& name) const;

    // Directory for the store and other files the game writes, with a trailing '/'. Created when asked
    // for. Default: the application's folder under $XDG_DATA_HOME, else under ~/.local/share.
    void setWritablePath(std::string dir);
    // The application's folder name in the user's data directory (the default writable path).
    void setApplicationFolder(std::string name) { applicationFolder_ = std::move(name); }
    std::string getWritablePath() const;

private:
    std::string resolve(const std::string& name) const;
    bool hasDirectory(const std::string& dir) const;

    std::string assetRoot_;
    unsigned int lookupGeneration_ = 0;
    std::vector<std::string> requestedPaths_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::string applicationFolder_ = "sprig";
    mutable std::unordered_map<std::string, std::string> cache_;
    mutable std::unordered_map<std::string, bool> directories_;  // search folder -> it exists
    mutable std::unordered_set<std::string> reportedMissing_;
};

}  // namespace sprig
