#pragma once
// The game's saved settings and score board: typed values under string keys, in an SQLite file in the
// writable directory. Every set is on disk when it returns (each commit is synced before it returns). A
// change that spans keys goes through batch(): it lands whole or not at all. A damaged file is moved aside
// and a fresh store started; a file that cannot be written leaves the game running on values kept in
// memory. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sprig {

class KeyValueStore {
public:
    // The shared store. It opens its file on first use: the one given to setInstanceFile, else
    // "<writable path>store.sqlite" (a run names its application's own file).
    static KeyValueStore& getInstance();
    // Points the shared store at another file (the runner's --data-dir); it is opened on next use.
    static void setInstanceFile(const std::string& file);

    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the store in `file`. Returns whether values will be saved.
    bool open(const std::string& file);
    // Closes the file; the next use opens the same file again.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& file() const { return file_; }

    // A missing key, or a value that does not read as the asked type, gives the default.
    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    // Runs `change` as one transaction that takes the file's write lock before its first read, so the
    // values it reads are the ones its sets replace, and another program on the same file waits for it
    // (or it for them). After a kill or a failed write the file holds all of its sets or none; when the
    // file stops taking writes, the change is made again on the values kept in memory. A batch inside a
    // batch joins it.
    void batch(const std::function<void()>& change);

    // Every set is already durable; this folds the write-ahead log into the main file.
    void flush();
    // Every key with its value as text (bools as "true"/"false"), ordered by key.
    std::vector<std::pair<std::string, std::string>> allEntries();
    // False when the store runs from memory because its file cannot be written.
    bool isWritable();

    struct Stored;  // a value as kept in the file

private:
    struct Attempt;
    Attempt openFile();
    void closeDb();
    void runFromMemory(const std::string& reason, bool copyCurrent);
    bool prepareStatements();
    void ensureOpen();
    bool read(const char* key, Stored& out);
    void write(const char* key, const Stored& value);
    int writeOnce(const char* key, const Stored& value);
    bool runBatch(const std::function<void()>& change, std::string& reason);
    void failBatch(int rc);

    std::string file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    bool writable_ = false;
    bool inBatch_ = false;
    int batchError_ = 0;  // the first failed write of the batch under way; 0 while all went well
    std::string batchReason_;
};

}  // namespace sprig
