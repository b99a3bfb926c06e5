#pragma once
// The game's saved settings and score board: typed values under string keys, in an SQLite file in the
// writable directory. Every set is on disk when it returns (each commit is synced before it returns),
// unless another program holds the file (below). A change that spans keys goes through batch(): it lands
// whole or not at all. A damaged file, or one whose schema is not the store's own, is moved aside and a
// fresh store started; a file that cannot be written leaves the game running on values kept in memory.
// Only plain files are opened, at the store's name and at its side files (-journal, -wal, -shm), and
// the name is always a path, never read as an SQLite URI.
//
// A file another program holds locked (another copy of the game saving, a tool with a transaction open)
// is not a broken one, and the game never waits on it for more than a moment: it reads what was
// committed (readers are not held up by a writer), keeps its own changes in memory, and writes them when
// the lock is free: retryWaitingChanges() each frame, or finishWrites() at exit. A "STORE: " line names
// a lock only once it has outlasted the lock wait. Main thread only.
#include <chrono>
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
    // "<writable path>store.sqlite" (a run names its application's own file). While that file does not
    // exist, reads answer "nothing stored" without making it; the first write, or isWritable(), makes it.
    static KeyValueStore& getInstance();
    // Points the shared store at another file (the runner's --data-dir); it is opened on next use.
    static void setInstanceFile(const std::string& file);
    // The one name that is not a path: a store held only in memory, which keeps nothing when it closes
    // (a climb played again to check its score). Every other name is a file, whatever it looks like.
    static constexpr const char* kInMemory = ":memory:";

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
    // file stops taking writes, the change is made again on the values kept in memory; when another
    // program holds the file, it is made on the values in memory now and made again on the file once it
    // is free, reading what the file holds then. A batch inside a batch joins it.
    // So `change` may run more than once, and after batch() has returned: it owns (captures by value)
    // what it enters and only reads it, never moves it out (a name moved out on the first run would be
    // entered empty on the second), and it refers to nothing that may be gone by then.
    void batch(const std::function<void()>& change);

    // Every set is already durable; this folds the write-ahead log into the main file (and writes what
    // waits for a locked file, if it is free now). Never waits on a lock.
    void flush();
    // Writes what was kept while another program held the file, if it is free now; never waits. The
    // runner calls it once a frame; it costs nothing while nothing waits.
    void retryWaitingChanges();
    // At exit: waits up to the lock wait for a held file to be free, writes what was kept, and folds the
    // log. What still cannot be written is named in a "STORE: " line.
    void finishWrites();
    // How long a lock may keep the store's changes waiting before a line says so (and how long
    // finishWrites waits for it). Five seconds unless set.
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    // Every key with its value as text (bools as "true"/"false"), ordered by key.
    std::vector<std::pair<std::string, std::string>> allEntries();
    // False when the store runs from memory because its file cannot be written (a file only locked by
    // another program is writable: its changes are written when it is free).
    bool isWritable();
    // Whether changes wait in memory for a file another program holds.
    bool isWaiting() const { return fileDb_ != nullptr; }

    struct Stored;  // a value as kept in the file

private:
    struct Attempt;
    Attempt openFile();
    void closeDb();
    bool prepareOn(sqlite3* db);
    void waitForLock();
    bool writeWaiting(int waitMs);
    void stopWaiting(const std::string& reason);
    void finishWaiting();
    std::string lookReadOnly();
    void runFromMemory(const std::string& reason, bool copyCurrent);
    bool prepareStatements();
    void nameFile();
    void ensureOpen();
    bool nothingStoredYet();
    bool read(const char* key, Stored& out);
    void write(const char* key, const Stored& value);
    int writeOnce(const char* key, const Stored& value);
    int runBatch(const std::function<void()>& change, std::string& reason);
    void failBatch(int rc);

    std::string file_;
    sqlite3* db_ = nullptr;      // where gets and sets go: the file, or the values kept in memory
    sqlite3* fileDb_ = nullptr;  // the file another program holds, while changes wait for it
    std::vector<std::function<void()>> waiting_;  // the changes made in memory since, in order
    std::chrono::steady_clock::time_point waitingSince_{};
    std::chrono::milliseconds lockWait_{5000};
    bool saidLocked_ = false;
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
