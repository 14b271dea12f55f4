#include "game/data/GameResources.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace GameResources {
namespace {
// The level templates live in assets/levels/ under the resource folder "StageLevel". Mapped on
// every use, not once per process: the mappings belong to the run and may have been cleared.
void MapFolders() {
    if (!engine::Resources::IsMapped("StageLevel")) engine::Resources::MapFolder("StageLevel", "levels");
}
}  // namespace

std::string FileFor(std::string_view resourcePath, std::string_view extension) {
    MapFolders();
    auto file = engine::Resources::Resolve(resourcePath, extension);
    return file ? file->string() : std::string();
}

bool Exists(std::string_view resourcePath, std::string_view extension) {
    MapFolders();
    return engine::Resources::Exists(resourcePath, extension);
}

bool ReadText(std::string_view resourcePath, std::string_view extension, std::string& text, std::string& file,
              bool quietIfMissing) {
    file = FileFor(resourcePath, extension);
    if (file.empty()) return false;
    if (quietIfMissing && !engine::Resources::Exists(resourcePath, extension)) return false;
    auto loaded = engine::Resources::LoadText(resourcePath, extension);
    if (!loaded) return false;
    text = std::move(*loaded);
    return true;
}

}  // namespace GameResources
