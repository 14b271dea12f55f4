#pragma once
// A durable key-value store: string keys holding a 32-bit integer, a float or a string.
// Sets and deletes live in memory until Flush, which writes them in one transaction; once
// Flush has returned true the values survive a killed process (and a power cut: the journal
// is synced before the commit returns). Main thread only.
//
// Damage: opening runs SQLite's integrity check. A file that fails it (cut short, overwritten,
// not a database at all) is kept aside byte for byte as "<file>.damaged-<date>" (its journal
// beside it), every record that still reads is salvaged into a fresh file, and the log says so.
// A file that cannot be used at all (a folder in its place, locked by another program, a
// symbolic link, no permission) leaves the store in memory only: CanSave() is false, and every
// Flush tries to open the file again. A file that opens only later and already holds values is
// never overwritten by what this run built without it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class KeyValueStore {
public:
    KeyValueStore();
    // Flushes and closes.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The run's store (the current context's): store.sqlite in the data folder, opened on first
    // use, flushed when the context ends (at exit for the program's own).
    static KeyValueStore& Current();

    // Opens (creating) the store file, flushing and closing any file open before. Returns false
    // and logs when the file cannot be opened; the store then keeps values in memory only.
    [[nodiscard]] bool Open(const std::filesystem::path& file);
    // Flushes, then closes the file. The values stay readable in memory.
    void Close();
    bool IsOpen() const { return database != nullptr; }
    // True when a flush can reach the file (the game tells the player when it cannot).
    bool CanSave() const { return IsOpen(); }
    // Where the last damaged file was kept aside (empty when none was).
    const std::filesystem::path& DamagedCopy() const { return damagedCopy; }
    // Records salvaged from the last damaged file.
    int SalvagedCount() const { return salvaged; }
    const std::filesystem::path& File() const { return file; }

    // The value under key, or fallback when the key is absent or holds another kind of value.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    // Sets the value (replacing a value of any kind); durable after the next Flush.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // Removes the key (no effect if absent); durable after the next Flush.
    void DeleteKey(std::string_view key);
    // Removes every key; durable after the next Flush.
    void DeleteAll();

    // Writes every change since the last flush in one transaction and syncs it to disk.
    // Returns false (and logs) when the write failed; the changes then stay pending.
    // Without an open file it first tries to open it again (see above); false when it still cannot.
    [[nodiscard]] bool Flush();
    // True when some change has not been flushed yet.
    bool HasPendingChanges() const { return !pending.empty() || clearPending; }

private:
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    struct Pending {
        bool erase = false;
    };

    struct Database;  // the SQLite connection and its prepared statements
    enum class Opened { Ready, Damaged, Unusable };

    // Connects to the file, checks it and reads every value into `read` (what still reads,
    // when damaged); `reason` says what failed.
    Opened Connect(std::unique_ptr<Database>& connection, Values& read, std::string& reason) const;
    // Keeps the damaged file (and its journal) aside and starts a fresh one holding `salvage`.
    bool ReplaceDamaged(Values salvage, const std::string& reason);
    // Opens the file again after a failed open; true when the store can save from now on.
    bool Reopen();
    void MarkAllPending();

    std::filesystem::path file;
    std::unique_ptr<Database> database;
    Values values;
    std::map<std::string, Pending, std::less<>> pending;
    bool clearPending = false;
    std::filesystem::path damagedCopy;
    int salvaged = 0;
    std::string lastFailure;  // logged once until it changes
};

}  // namespace engine
