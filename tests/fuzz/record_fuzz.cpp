// Saved records as the store holds them: any text read as GameData and GameStats. Never a
// crash; a record that reads holds only values within its limits (they clamp), and writing it
// and reading that back gives the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/storage/Json.h"
#include "game/data/GameData.h"

namespace {

template <typename Record>
void RoundTrip(std::string_view text) {
    Record record;
    engine::Json::ReadResult result = engine::Json::Read(text, record);
    if (!result.Ok()) return;
    if (!engine::Json::CheckLimits(record).empty()) std::abort();  // a clamped field escaped its range
    const std::string written = engine::Json::Write(record);
    Record again;
    if (!engine::Json::Read(written, again).Ok() || engine::Json::Write(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip<GameData>(text);
    RoundTrip<GameStats>(text);
    return 0;
}
