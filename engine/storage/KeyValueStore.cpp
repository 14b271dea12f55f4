// The key-value store's SQLite backend. One table, key -> value, where SQLite's own value type
// (integer, real, text) tells the kind. Every statement binds its parameters: no key or value
// ever becomes part of the SQL text.
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <limits>
#include <system_error>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

struct KeyValueStore::Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    ~Database() {
        for (sqlite3_stmt* statement : {upsert, erase, eraseAll, begin, commit, rollback}) sqlite3_finalize(statement);
        // Closing the last connection checkpoints the journal into the main file.
        if (db) sqlite3_close_v2(db);
    }

    std::string Error() const { return db ? sqlite3_errmsg(db) : "no database"; }

    bool Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        Log::Error("saved data: {} failed: {}", sql, message ? message : Error());
        sqlite3_free(message);
        return false;
    }

    bool Prepare(const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK) return true;
        Log::Error("saved data: cannot prepare {}: {}", sql, Error());
        return false;
    }

    // Runs a prepared statement to completion and resets it (clearing its bindings).
    bool Run(sqlite3_stmt* statement) {
        int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (result == SQLITE_DONE || result == SQLITE_ROW) return true;
        Log::Error("saved data: write failed: {}", Error());
        return false;
    }
};

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() { Close(); }

namespace {
// The run's store handle: a fresh context starts with a closed one.
struct StoreState : ContextState {
    static constexpr ContextSlot Slot = ContextSlot::Store;
    KeyValueStore store;
};
}  // namespace

KeyValueStore& KeyValueStore::Current() {
    KeyValueStore& store = Context::Current().Get<StoreState>().store;
    // A file that cannot be opened is logged by Open; the store then keeps values in memory.
    if (!store.IsOpen() && store.file.empty()) (void)store.Open(Paths::DataDir() / "store.sqlite");
    return store;
}

bool KeyValueStore::Open(const std::filesystem::path& path) {
    Close();
    values.clear();
    pending.clear();
    clearPending = false;
    file = path;

    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    auto opened = std::make_unique<Database>();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.string().c_str(), &opened->db, flags, nullptr) != SQLITE_OK) {
        Log::Error("saved data: cannot open {}: {}; keeping values in memory only", path.string(), opened->Error());
        return false;
    }
    sqlite3_busy_timeout(opened->db, 250);
    // WAL: a commit appends to the journal and never rewrites pages in place, so a process
    // killed mid-write leaves the last committed state intact. FULL syncs the journal at every
    // commit, so a flush that returned is also safe from a power cut (NORMAL would only be
    // safe from a killed process).
    bool ready = opened->Exec("PRAGMA journal_mode=WAL") && opened->Exec("PRAGMA synchronous=FULL") &&
                 opened->Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID") &&
                 opened->Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 &opened->upsert) &&
                 opened->Prepare("DELETE FROM kv WHERE key = ?1", &opened->erase) &&
                 opened->Prepare("DELETE FROM kv", &opened->eraseAll) &&
                 opened->Prepare("BEGIN IMMEDIATE", &opened->begin) && opened->Prepare("COMMIT", &opened->commit) &&
                 opened->Prepare("ROLLBACK", &opened->rollback);
    if (!ready) {
        Log::Error("saved data: {} is not usable; keeping values in memory only", path.string());
        return false;
    }
    database = std::move(opened);
    if (!Load()) {
        database.reset();
        Log::Error("saved data: {} cannot be read; keeping values in memory only", path.string());
        return false;
    }
    return true;
}

bool KeyValueStore::Load() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(database->db, "SELECT key, value FROM kv", -1, &select, nullptr) != SQLITE_OK) {
        Log::Error("saved data: cannot read {}: {}", file.string(), database->Error());
        return false;
    }
    int result;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        if (!keyText) continue;
        std::string key(reinterpret_cast<const char*>(keyText), sqlite3_column_bytes(select, 0));
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(select, 1);
                if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
                    Log::Warning("saved data: key \"{}\" holds {}, outside the integer range; ignored", key, number);
                    break;
                }
                values[key] = static_cast<int32_t>(number);
                break;
            }
            case SQLITE_FLOAT: values[key] = static_cast<float>(sqlite3_column_double(select, 1)); break;
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(select, 1);
                values[key] = std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(select, 1));
                break;
            }
            default: Log::Warning("saved data: key \"{}\" holds no integer, float or text; ignored", key); break;
        }
    }
    sqlite3_finalize(select);
    if (result != SQLITE_DONE) {
        Log::Error("saved data: reading {} failed: {}", file.string(), database->Error());
        values.clear();
        return false;
    }
    return true;
}

void KeyValueStore::Close() {
    if (!database) return;
    if (HasPendingChanges() && !Flush())
        Log::Error("store {}: closed with changes that could not be written", file.string());
    database.reset();
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
    auto found = values.find(key);
    if (found == values.end()) return fallback;
    if (const int32_t* number = std::get_if<int32_t>(&found->second)) return *number;
    return fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    auto found = values.find(key);
    if (found == values.end()) return fallback;
    if (const float* number = std::get_if<float>(&found->second)) return *number;
    return fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    auto found = values.find(key);
    if (found != values.end())
        if (const std::string* text = std::get_if<std::string>(&found->second)) return *text;
    return std::string(fallback);
}

bool KeyValueStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    values.insert_or_assign(std::string(key), value);
    pending.insert_or_assign(std::string(key), Pending{false});
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    values.insert_or_assign(std::string(key), value);
    pending.insert_or_assign(std::string(key), Pending{false});
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    values.insert_or_assign(std::string(key), std::string(value));
    pending.insert_or_assign(std::string(key), Pending{false});
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto found = values.find(key);
    if (found == values.end()) return;
    values.erase(found);
    pending.insert_or_assign(std::string(key), Pending{true});
}

void KeyValueStore::DeleteAll() {
    values.clear();
    pending.clear();
    clearPending = true;
}

bool KeyValueStore::Flush() {
    if (!database) return false;
    if (!HasPendingChanges()) return true;
    Database& d = *database;
    if (!d.Run(d.begin)) return false;
    bool ok = !clearPending || d.Run(d.eraseAll);
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
        const std::string& key = it->first;
        if (it->second.erase) {
            sqlite3_bind_text(d.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = d.Run(d.erase);
            continue;
        }
        auto value = values.find(key);
        if (value == values.end()) continue;
        sqlite3_bind_text(d.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int32_t* number = std::get_if<int32_t>(&value->second)) {
            sqlite3_bind_int(d.upsert, 2, *number);
        } else if (const float* real = std::get_if<float>(&value->second)) {
            sqlite3_bind_double(d.upsert, 2, *real);
        } else {
            const std::string& text = std::get<std::string>(value->second);
            sqlite3_bind_text(d.upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        ok = d.Run(d.upsert);
    }
    if (ok) ok = d.Run(d.commit);
    if (!ok) {
        if (!sqlite3_get_autocommit(d.db)) d.Run(d.rollback);
        Log::Error("saved data: flush of {} failed; the changes stay pending", file.string());
        return false;
    }
    pending.clear();
    clearPending = false;
    return true;
}

}  // namespace engine
