#pragma once
// Level templates from level files: "StageLevel/Level_7" reads assets/levels/Level_7.json and
// gives a template whose copies are the level (root named "Level_7" with the mode's behaviour,
// then Floor, Walls, Props, Doors, MudTraps, TileFloors, Humans, Monsters, Loot, Boosts and
// Cameras children).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/scene/Scene.h"
#include "game/levels/LevelFile.h"

class SingleLevel;

namespace LevelTemplates {

// The template of a level resource; empty (and logged) when the resource is missing, too
// large, unusable or unplayable. Format problems that leave a playable level are logged with
// the file and the field.
engine::Template Load(const std::string& resourcePath);
bool Exists(const std::string& resourcePath);
// Makes Load and Exists the level loader's LevelSource in the run's registry, as the game
// loads its levels.
void UseAsLevelSource();
// Builds a level into root from its file (root gets the mode's behaviour).
void Build(engine::GameObject& root, std::shared_ptr<const LevelFile> file);
// The ground round a floor plan: a square of `side` metres centred on `centre` (x, z), facing
// up, its uv 0 to 1 across it, in cells at least `divisions` to a side, without the cells that
// lie wholly under a level-turned floor piece whose top is above `height` (its y), where the
// floor hides it from every view over it.
std::shared_ptr<engine::Mesh> GroundAround(const std::vector<LevelPiece>& floors, const engine::Vector2& centre,
                                           float side, float height, int divisions);
// The same ground cut into pieces that a camera can leave out one by one: with `planSplits` > 0
// the extent of those floors is cut into planSplits × planSplits even stretches and the ring
// round it along the same lines (its four corners, planSplits stretches a side; each piece only
// where some of its cells show;
// the cells, their corners and uv as in the one-piece ground but for the pieces' extra edges).
// With `nearRing` > 0 metres as well, the ring is cut once more that far out from the plan's
// extent (a band next to the plan, and the far ground beyond it).
// planSplits 0 (or no hiding floor): the one piece, when any cell shows.
std::vector<std::shared_ptr<engine::Mesh>> GroundPieces(const std::vector<LevelPiece>& floors, const engine::Vector2& centre,
                                                       float side, float height, int divisions, int planSplits,
                                                       float nearRing = 0.0f);

// How the characters of a level are made: the character code sets these in the run's registry
// (SetCharacters); each builds the character on the placed object and adds it to the level's
// ListHumans / ListBruteMaulers (in the order called, which is the file's order). Without them a
// character is an empty placed object under Humans or Monsters.
struct CharacterBuilders {
    using Builder = std::function<void(engine::GameObject& object, const LevelCharacter& settings, SingleLevel& level)>;
    Builder human;
    Builder monster;
};
void SetCharacters(CharacterBuilders builders);
// The builders set (null when none are).
std::shared_ptr<const CharacterBuilders> Characters();
// Sets both builders to the game's own characters (CharacterTemplates::BuildHuman and
// BuildMonster with the file's speed, vision and hearing), as the game builds its levels.
void UseGameCharacters();

}  // namespace LevelTemplates
