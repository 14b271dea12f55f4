#pragma once
// A durable key-value store: string keys holding a 32-bit integer, a float or a string.
// Sets and deletes live in memory until Flush, which writes them in one transaction; once
// Flush has returned true the values survive a killed process (and a power cut: the journal
// is synced before the commit returns). Main thread only.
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
    // Without an open file it does nothing and returns false.
    [[nodiscard]] bool Flush();
    // True when some change has not been flushed yet.
    bool HasPendingChanges() const { return !pending.empty() || clearPending; }

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Pending {
        bool erase = false;
    };

    struct Database;  // the SQLite connection and its prepared statements

    bool Load();

    std::filesystem::path file;
    std::unique_ptr<Database> database;
    std::map<std::string, Value, std::less<>> values;
    std::map<std::string, Pending, std::less<>> pending;
    bool clearPending = false;
};

}  // namespace engine
