/*
 * Reads a JSON file into text values and serves them by key. A fetch fills the fetched map,
 * activation copies it to active, and GetValue looks in active before defaults. FetchNow runs in
 * worker jobs while the other methods run on their caller's thread, so the mutex guards the maps,
 * fetchedAt and lastFetch. The file is read and continuations are called outside the lock, so a
 * slow read does not hold up GetValue and a continuation may call back into the service.
 */
#include "engine/platform/DesktopRemoteConfig.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr int kMaxDepth = 8;

// Parses the file into key -> text; throws on a malformed file.
std::map<std::string, std::string> ParseValues(const std::filesystem::path& path, const std::string& text) {
    // The parser calls this as it goes, so throwing stops it early. The root object starts at
    // depth 0 and its members at 1: a value inside eight nested containers passes, one inside nine
    // throws, even under a key that would be ignored below.
    auto limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxDepth) throw std::runtime_error("nested too deeply");
        return true;
    };
    nlohmann::json root = nlohmann::json::parse(text, limitDepth);
    if (!root.is_object()) throw std::runtime_error("the top level is not an object");
    std::map<std::string, std::string> values;
    // Accepted values become text: true gives "true", 5 gives "5" and 2.5 gives "2.5". A null,
    // array or nested object is skipped without failing the fetch.
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) values[key] = value.get<std::string>();
        else if (value.is_boolean()) values[key] = value.get<bool>() ? "true" : "false";
        else if (value.is_number_integer()) values[key] = std::to_string(value.get<int64_t>());
        else if (value.is_number()) values[key] = value.dump();
        else Log::Warning("remote configuration {}: \"{}\" is not a number, text or bool; ignored", path.string(), key);
    }
    return values;
}

}  // namespace

DesktopRemoteConfig::DesktopRemoteConfig(std::filesystem::path file_, WorkerThread& worker_)
    : file(std::move(file_)), worker(worker_) {}

// Call it without holding the mutex: it takes the lock itself, and std::mutex is not recursive.
bool DesktopRemoteConfig::FetchNow(std::chrono::seconds cacheLifetime) {
    {
        std::lock_guard lock(mutex);
        auto now = std::chrono::steady_clock::now();
        // A lifetime of 0 skips this test and reads the file. With 60, a call 20 seconds after the
        // last successful read returns true and keeps the fetched values. A failed read does not
        // renew fetchedAt.
        if (cacheLifetime.count() > 0 && fetchedAt && now - *fetchedAt < cacheLifetime) return true;
    }
    std::error_code error;
    bool exists = std::filesystem::exists(file, error);
    std::map<std::string, std::string> values;
    bool ok = true;
    // Without a file, values stays empty and ok stays true, so the step below clears what an
    // earlier fetch had found.
    if (exists) {
        try {
            // Checked before reading, so an oversized file is not loaded into memory; exactly
            // 65536 bytes still passes.
            if (std::filesystem::file_size(file) > kMaxFileBytes) throw std::runtime_error("the file is too large");
            std::ifstream in(file, std::ios::binary);
            if (!in) throw std::runtime_error("the file cannot be read");
            std::stringstream text;
            text << in.rdbuf();
            values = ParseValues(file, text.str());
        } catch (const nlohmann::json::parse_error& failure) {
            // The parser's message quotes the text around the fault: only its place is logged.
            Log::Warning("remote configuration {} cannot be used: a syntax error at byte {}", file.string(), failure.byte);
            ok = false;
        } catch (const std::exception& failure) {
            Log::Warning("remote configuration {} cannot be used: {}", file.string(), failure.what());
            ok = false;
        }
    }
    // Values, time and status change under one lock, so a reader cannot see them half updated. A
    // failure keeps the earlier fetched values.
    std::lock_guard lock(mutex);
    if (ok) {
        fetched = std::move(values);
        fetchedAt = std::chrono::steady_clock::now();
        lastFetch = FetchInfo{LastFetchStatus::Success, FetchFailureReason::Invalid, {}};
    } else {
        lastFetch = FetchInfo{LastFetchStatus::Failure, FetchFailureReason::Error, {}};
    }
    return ok;
}

void DesktopRemoteConfig::FetchAsync(std::chrono::seconds cacheLifetime, std::function<void(FetchTaskStatus)> continuation) {
    {
        // Set before the job is posted; afterwards it could overwrite the result of a job that had
        // already finished.
        std::lock_guard lock(mutex);
        lastFetch.status = LastFetchStatus::Pending;
    }
    // The job uses this, so the service must outlive it; the continuation runs on the worker
    // thread.
    worker.Post([this, cacheLifetime, continuation = std::move(continuation)] {
        bool ok = FetchNow(cacheLifetime);
        if (continuation) continuation(ok ? FetchTaskStatus::Completed : FetchTaskStatus::Faulted);
    });
}

FetchInfo DesktopRemoteConfig::LastFetch() const {
    std::lock_guard lock(mutex);
    return lastFetch;
}

void DesktopRemoteConfig::FetchAndActivateAsync(std::function<void(bool activated)> continuation) {
    // The values fetched so far become active now; a fresh fetch follows in the background.
    {
        std::lock_guard lock(mutex);
        // Until a read has succeeded there is nothing to activate, and active stays as it is.
        if (fetchedAt) active = fetched;
    }
    worker.Post([this, continuation = std::move(continuation)] {
        bool ok = FetchNow(std::chrono::seconds(0));
        if (ok) {
            std::lock_guard lock(mutex);
            active = fetched;
        }
        // Reports the fresh fetch alone: on false, the values activated before the job stay
        // active.
        if (continuation) continuation(ok);
    });
}

void DesktopRemoteConfig::SetDefaultsAsync(const std::map<std::string, std::string>& values) {
    // Takes effect before the call returns, and replaces the earlier defaults as a whole rather
    // than merging.
    std::lock_guard lock(mutex);
    defaults = values;
}

ConfigValue DesktopRemoteConfig::GetValue(std::string_view key) const {
    std::lock_guard lock(mutex);
    std::string name(key);
    if (auto found = active.find(name); found != active.end()) return {found->second, ConfigValueSource::Remote};
    if (auto found = defaults.find(name); found != defaults.end()) return {found->second, ConfigValueSource::Default};
    return {};
}

}  // namespace engine
