// Level files: any text through the reader and the checker's own measures (the walk grid), as
// `--check-levels` and the loader see it before anything is built. Never a crash, a hang or a
// huge allocation; a level the reader accepts holds only values within its limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "game/levels/LevelCheck.h"
#include "game/levels/LevelFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    std::shared_ptr<const LevelFile> level = LevelTemplates::Parse(text, problems);
    if (!level) return 0;
    // Whatever the reader kept is inside the limits (out-of-range values keep their defaults).
    if (!engine::Json::CheckLimits(*level).empty()) std::abort();
    (void)LevelTemplates::Unplayable(*level);
    (void)LevelCheck::CheckLevel(*level, "fuzz.json");
    return 0;
}
