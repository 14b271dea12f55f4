// The key-value store's SQLite backend. One table, key -> value, where SQLite's own value type
// (integer, real, text) tells the kind. Every statement binds its parameters: no key or value
// ever becomes part of the SQL text.
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <fstream>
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

namespace {

bool IsDamageCode(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

using StoredValues = std::map<std::string, std::variant<int32_t, float, std::string>, std::less<>>;

// Reads the rows of the statement into read until the first that cannot be read (keyless rows
// are skipped and flagged); returns the last step's result.
int ReadRows(sqlite3* db, const char* sql, StoredValues& read, bool& keyless) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) != SQLITE_OK) return sqlite3_errcode(db);
    int result;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(select, 0);
        if (!keyText) {
            keyless = true;
            continue;
        }
        std::string key(reinterpret_cast<const char*>(keyText), sqlite3_column_bytes(select, 0));
        if (read.count(key)) continue;  // a salvage's second pass meets the first pass's rows
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(select, 1);
                if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
                    Log::Warning("saved data: key \"{}\" holds {}, outside the integer range; ignored", key, number);
                    break;
                }
                read[key] = static_cast<int32_t>(number);
                break;
            }
            case SQLITE_FLOAT: read[key] = static_cast<float>(sqlite3_column_double(select, 1)); break;
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(select, 1);
                read[key] = std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(select, 1));
                break;
            }
            default: Log::Warning("saved data: key \"{}\" holds no integer, float or text; ignored", key); break;
        }
    }
    sqlite3_finalize(select);
    return result;
}

// A big-endian varint of SQLite's file format at data[at]; advances at. False past the end.
bool Varint(const std::string& data, size_t end, size_t& at, uint64_t& value) {
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return false;
        const auto byte = static_cast<unsigned char>(data[at++]);
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) return true;
    }
    return true;
}

// One (key, value) record of the store's table from an index-leaf cell; false when the cell
// does not hold one whole (overflowing, cut, or of another shape).
bool ReadCell(const std::string& data, size_t cell, size_t pageEnd, size_t usable, StoredValues& read) {
    size_t at = cell;
    uint64_t payload = 0;
    if (!Varint(data, pageEnd, at, payload) || payload > usable - 35 || at + payload > pageEnd) return false;
    const size_t end = at + payload;
    size_t header = at;
    uint64_t headerSize = 0, keyType = 0, valueType = 0;
    if (!Varint(data, end, header, headerSize) || headerSize > payload) return false;
    const size_t body = at + headerSize;
    if (!Varint(data, body, header, keyType) || !Varint(data, body, header, valueType)) return false;
    if (keyType < 13 || keyType % 2 == 0) return false;  // the key is text
    const size_t keyLength = (keyType - 13) / 2;
    if (body + keyLength > end) return false;
    std::string key = data.substr(body, keyLength);
    size_t v = body + keyLength;
    static const int intBytes[] = {0, 1, 2, 3, 4, 6, 8};
    if (valueType >= 1 && valueType <= 6) {
        const int bytes = intBytes[valueType];
        if (v + static_cast<size_t>(bytes) > end) return false;
        int64_t number = static_cast<signed char>(data[v]);
        for (int i = 1; i < bytes; ++i) number = (number << 8) | static_cast<unsigned char>(data[v + i]);
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return false;
        read.emplace(std::move(key), static_cast<int32_t>(number));
    } else if (valueType == 8 || valueType == 9) {
        read.emplace(std::move(key), static_cast<int32_t>(valueType - 8));
    } else if (valueType == 7) {
        if (v + 8 > end) return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(data[v + i]);
        double real;
        std::memcpy(&real, &bits, sizeof real);
        read.emplace(std::move(key), static_cast<float>(real));
    } else if (valueType >= 13 && valueType % 2 == 1) {
        const size_t length = (valueType - 13) / 2;
        if (v + length > end) return false;
        read.emplace(std::move(key), data.substr(v, length));
    } else {
        return false;
    }
    return true;
}

// Records straight from the file's pages, for a file whose tree can no longer be walked (a page
// near the root lost): every index-leaf page is read cell by cell. Keys read already are kept.
void SalvagePages(const std::filesystem::path& path, StoredValues& read) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 100 || data.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return;
    size_t pageSize = (static_cast<unsigned char>(data[16]) << 8) | static_cast<unsigned char>(data[17]);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return;
    const size_t usable = pageSize - static_cast<unsigned char>(data[20]);
    for (size_t page = 0; (page + 1) * pageSize <= data.size(); ++page) {
        const size_t start = page * pageSize, top = start + (page == 0 ? 100 : 0), end = start + usable;
        if (static_cast<unsigned char>(data[top]) != 0x0a) continue;  // an index leaf: the store's rows
        const size_t cells = (static_cast<unsigned char>(data[top + 3]) << 8) | static_cast<unsigned char>(data[top + 4]);
        for (size_t i = 0; i < cells && top + 8 + 2 * i + 1 < end; ++i) {
            const size_t pointer = (static_cast<unsigned char>(data[top + 8 + 2 * i]) << 8) |
                                   static_cast<unsigned char>(data[top + 9 + 2 * i]);
            if (pointer < 8 || pointer >= usable) continue;
            ReadCell(data, start + pointer, end, usable, read);
        }
    }
}

// Every row of a damaged file that still reads: in key order until the damage, then in reverse
// order from the other end back to it, then whatever whole records its pages still hold.
void Salvage(sqlite3* db, StoredValues& read) {
    bool keyless = false;
    ReadRows(db, "SELECT key, value FROM kv", read, keyless);
    ReadRows(db, "SELECT key, value FROM kv ORDER BY key DESC", read, keyless);
    if (const char* name = sqlite3_db_filename(db, "main"); name && *name) SalvagePages(name, read);
}

// "20261226-104233": local time, for the name of a damaged file kept aside.
std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

KeyValueStore::Opened KeyValueStore::Connect(std::unique_ptr<Database>& connection, Values& read,
                                             std::string& reason) const {
    connection.reset();
    read.clear();
    std::error_code error;
    if (std::filesystem::is_symlink(file, error)) {
        reason = "it is a symbolic link, which the store does not follow";
        return Opened::Unusable;
    }
    auto opened = std::make_unique<Database>();
    // NOFOLLOW: a link put in place of the file between the check above and here is refused too.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(file.string().c_str(), &opened->db, flags, nullptr) != SQLITE_OK) {
        reason = "cannot open it: " + opened->Error();
        return Opened::Unusable;
    }
    sqlite3_extended_result_codes(opened->db, 1);
    sqlite3_busy_timeout(opened->db, 250);
    auto step = [&](const char* sql) -> int {
        char* message = nullptr;
        int code = sqlite3_exec(opened->db, sql, nullptr, nullptr, &message);
        if (code != SQLITE_OK) reason = std::string(sql) + " failed: " + (message ? message : opened->Error());
        sqlite3_free(message);
        return code;
    };
    // WAL: a commit appends to the journal and never rewrites pages in place, so a process
    // killed mid-write leaves the last committed state intact. FULL syncs the journal at every
    // commit, so a flush that returned is also safe from a power cut (NORMAL would only be
    // safe from a killed process).
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        int code = step(sql);
        if (code != SQLITE_OK) return IsDamageCode(code) ? Opened::Damaged : Opened::Unusable;
    }
    // The integrity check: a file cut short or overwritten in places can still open and answer
    // queries with rows of nothing. quick_check reads every page (the store is small).
    {
        sqlite3_stmt* check = nullptr;
        int code = sqlite3_prepare_v2(opened->db, "PRAGMA quick_check", -1, &check, nullptr);
        std::string verdict;
        int rows = 0;
        while (code == SQLITE_OK && (code = sqlite3_step(check)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            if (rows++ == 0 && text) verdict = reinterpret_cast<const char*>(text);
            code = SQLITE_OK;
        }
        sqlite3_finalize(check);
        if (code != SQLITE_DONE && code != SQLITE_OK) {
            reason = "the integrity check failed: " + opened->Error();
            if (!IsDamageCode(code)) return Opened::Unusable;
            connection = std::move(opened);
            Salvage(connection->db, read);
            return Opened::Damaged;
        }
        if (rows != 1 || verdict != "ok") {
            reason = "the integrity check found damage (" + (verdict.empty() ? std::string("no verdict") : verdict) +
                     (rows > 1 ? ", and more" : "") + ")";
            connection = std::move(opened);
            Salvage(connection->db, read);
            return Opened::Damaged;
        }
    }
    {
        int code = step("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
        if (code != SQLITE_OK) return IsDamageCode(code) ? Opened::Damaged : Opened::Unusable;
    }
    bool ready = opened->Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 &opened->upsert) &&
                 opened->Prepare("DELETE FROM kv WHERE key = ?1", &opened->erase) &&
                 opened->Prepare("DELETE FROM kv", &opened->eraseAll) &&
                 opened->Prepare("BEGIN IMMEDIATE", &opened->begin) && opened->Prepare("COMMIT", &opened->commit) &&
                 opened->Prepare("ROLLBACK", &opened->rollback);
    if (!ready) {
        reason = "it is not usable: " + opened->Error();
        return Opened::Unusable;
    }
    // Every value. A row without a key cannot be in a sound file: it is damage, as is a read
    // that stops early.
    bool keyless = false;
    connection = std::move(opened);
    int result = ReadRows(connection->db, "SELECT key, value FROM kv", read, keyless);
    if (result != SQLITE_DONE || keyless) {
        reason = result != SQLITE_DONE ? "reading it stopped: " + connection->Error() : "it holds rows without a key";
        Salvage(connection->db, read);
        return Opened::Damaged;
    }
    return Opened::Ready;
}

bool KeyValueStore::ReplaceDamaged(Values salvage, const std::string& reason) {
    database.reset();  // closed before its file moves
    SalvagePages(file, salvage);  // also when SQLite could not even start reading it
    std::filesystem::path aside = file.string() + ".damaged-" + Stamp();
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error); ++n)
        aside = file.string() + ".damaged-" + Stamp() + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, error);
    if (error) {
        Log::Error("saved data: {} is damaged ({}) and cannot be moved aside ({}); keeping values in memory only",
                   file.string(), reason, error.message());
        values = std::move(salvage);
        lastFailure = reason;
        return false;
    }
    // The journal and its index belong to the damaged file: they go with it, or SQLite would
    // replay them into the fresh one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file.string() + suffix;
        if (std::filesystem::exists(companion, error)) std::filesystem::rename(companion, aside.string() + suffix, error);
    }
    damagedCopy = aside;
    salvaged = static_cast<int>(salvage.size());
    Log::Error("saved data: {} is damaged ({}); it is kept as {} and the {} record(s) that still read go into a "
               "fresh file",
               file.string(), reason, aside.string(), salvaged);
    Values fresh;
    std::string again;
    values = std::move(salvage);
    if (Connect(database, fresh, again) != Opened::Ready) {
        database.reset();
        lastFailure = again;
        Log::Error("saved data: a fresh {} cannot be made ({}); keeping values in memory only", file.string(), again);
        return false;
    }
    MarkAllPending();
    return Flush();
}

void KeyValueStore::MarkAllPending() {
    clearPending = false;
    pending.clear();
    for (const auto& [key, value] : values) pending.insert_or_assign(key, Pending{false});
}

bool KeyValueStore::Open(const std::filesystem::path& path) {
    Close();
    values.clear();
    pending.clear();
    clearPending = false;
    file = path;
    damagedCopy.clear();
    salvaged = 0;
    lastFailure.clear();

    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    Values read;
    std::string reason;
    switch (Connect(database, read, reason)) {
        case Opened::Ready: values = std::move(read); return true;
        case Opened::Damaged: return ReplaceDamaged(std::move(read), reason);
        case Opened::Unusable: break;
    }
    database.reset();
    lastFailure = reason;
    Log::Error("saved data: {}: {}; keeping values in memory only (progress cannot be saved)", path.string(), reason);
    return false;
}

bool KeyValueStore::Reopen() {
    Values read;
    std::string reason;
    switch (Connect(database, read, reason)) {
        case Opened::Ready:
            if (!read.empty()) {
                // Progress this run never read: what it built from nothing must not replace it.
                database.reset();
                reason = "it can be opened again but holds " + std::to_string(read.size()) +
                         " value(s) this run did not start from; they are left as they are";
                break;
            }
            Log::Info("saved data: {} can be used again; this run's values are saved", file.string());
            lastFailure.clear();
            MarkAllPending();
            return true;
        case Opened::Damaged: {
            // A file that turned up damaged: kept aside; this run's values win over the salvage.
            for (auto& [key, value] : values) read.insert_or_assign(key, value);
            std::string why = reason;
            if (!ReplaceDamaged(std::move(read), why)) return false;
            lastFailure.clear();
            return true;
        }
        case Opened::Unusable: database.reset(); break;
    }
    if (reason != lastFailure) Log::Warning("saved data: {}: {}; progress is still not saved", file.string(), reason);
    lastFailure = reason;
    return false;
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
    if (!database && (file.empty() || !Reopen())) return false;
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
