#include "game/levels/LevelTemplates.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "game/flow/GameResources.h"
#include "game/levels/LevelModes.h"
#include "game/levels/SingleLevel.h"

namespace LevelTemplates {

namespace {

engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
    return engine::CreateObject(name, &parent);
}

void Place(engine::GameObject& object, const engine::Vector3& position, const engine::Vector3& rotation) {
    object.transform.SetLocalPosition(position);
    object.transform.SetLocalEulerAngles(rotation);
}

void BuildPieces(engine::GameObject& root, const char* group, const std::vector<LevelPiece>& pieces,
                 const char* defaultName) {
    engine::GameObject* parent = Child(root, group);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const LevelPiece& piece = pieces[i];
        engine::GameObject* object =
            Child(*parent, piece.Name.empty() ? std::string(defaultName) + "_" + std::to_string(i) : piece.Name);
        Place(*object, piece.Position, piece.Rotation);
        object->transform.SetLocalScale(piece.Size);
    }
}

}  // namespace

std::shared_ptr<const LevelFile> Parse(std::string_view text, std::vector<std::string>& problems) {
    auto file = std::make_shared<LevelFile>();
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, *file);
    problems.insert(problems.end(), result.errors.begin(), result.errors.end());
    for (const std::string& error : result.errors)
        if (error.starts_with("(record)")) return nullptr;  // not JSON, too deep, not an object
    GameMode mode;
    if (!LevelModes::Parse(file->Mode, mode) || mode == GameMode::ToysInfection)
        problems.push_back("Mode: \"" + file->Mode + "\" is not HideNSeek or BloodyFactory");
    return file;
}

bool Exists(const std::string& resourcePath) { return GameResources::Exists(resourcePath, ".json"); }

engine::Template Load(const std::string& resourcePath) {
    std::string text, path;
    if (!GameResources::ReadText(resourcePath, ".json", text, path)) return {};
    std::vector<std::string> problems;
    std::shared_ptr<const LevelFile> file = Parse(text, problems);
    for (const std::string& problem : problems) engine::Log::Error("level {}: {}", path, problem);
    if (!file) return {};
    std::string name = std::filesystem::path(resourcePath).filename().string();
    return engine::Template{name, [file](engine::GameObject& root) { Build(root, file); }};
}

CharacterBuilders& Characters() {
    static CharacterBuilders builders;
    return builders;
}

void Build(engine::GameObject& root, std::shared_ptr<const LevelFile> file) {
    GameMode mode = GameMode::HideNSeek;
    LevelModes::Parse(file->Mode, mode);
    SingleLevel* level = LevelModes::AddTo(mode, root);
    level->GameTitle = file->Title;
    level->GameIconSprite = file->Icon;
    level->Definition = file;

    BuildPieces(root, "Floor", file->Floor, "Floor");
    BuildPieces(root, "Walls", file->Walls, "Wall");
    BuildPieces(root, "Props", file->Props, "Prop");
    BuildPieces(root, "MudTraps", file->MudTraps, "Mud");

    engine::GameObject* doors = Child(root, "Doors");
    for (size_t i = 0; i < file->Doors.size(); ++i) {
        const LevelDoor& door = file->Doors[i];
        engine::GameObject* object = Child(*doors, "Door_" + std::to_string(i));
        Place(*object, door.Position, {0, door.Yaw, 0});
    }
    engine::GameObject* tiles = Child(root, "TileFloors");
    for (size_t i = 0; i < file->TileFloors.size(); ++i) {
        engine::GameObject* object = Child(*tiles, "TileFloor_" + std::to_string(i));
        Place(*object, file->TileFloors[i].Position, {0, 0, 0});
    }

    auto buildCharacters = [&](const char* group, const std::vector<LevelCharacter>& list, const char* prefix,
                               const std::function<void(engine::GameObject&, const LevelCharacter&)>& builder) {
        engine::GameObject* parent = Child(root, group);
        for (size_t i = 0; i < list.size(); ++i) {
            const LevelCharacter& character = list[i];
            engine::GameObject* object =
                Child(*parent, character.Name.empty() ? std::string(prefix) + "_" + std::to_string(i) : character.Name);
            Place(*object, character.Position, {0, character.Yaw, 0});
            if (builder) builder(*object, character);
        }
    };
    buildCharacters("Humans", file->Humans, "Human", Characters().human);
    buildCharacters("Monsters", file->Monsters, "Monster", Characters().monster);

    engine::GameObject* loot = Child(root, "Loot");
    for (size_t i = 0; i < file->Loot.size(); ++i) {
        engine::GameObject* object = Child(*loot, "LootItem" + file->Loot[i].Type);
        Place(*object, file->Loot[i].Position, {0, 0, 0});
    }
    engine::GameObject* boosts = Child(root, "Boosts");
    for (size_t i = 0; i < file->Boosts.size(); ++i) {
        engine::GameObject* object = Child(*boosts, "Boost" + file->Boosts[i].Type);
        Place(*object, file->Boosts[i].Position, {0, 0, 0});
    }

    engine::GameObject* cameras = Child(root, "Cameras");
    auto camera = [&](const char* name, const LevelPlacement& placement) {
        Place(*Child(*cameras, name), placement.Position, placement.Rotation);
    };
    camera("camReady", file->Cameras.Ready);
    camera("camStart", file->Cameras.Start);
    camera("camStartSeek", file->Cameras.StartSeek);
    level->Walls = root.transform.Find("Walls") ? &root.transform.Find("Walls")->gameObject() : nullptr;
    level->Refresh();
}

}  // namespace LevelTemplates
