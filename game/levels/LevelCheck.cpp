/*
 * Checks a parsed level and returns its problems as a list instead of stopping at the first.
 * Limits and plain settings come first; the geometry is measured only when there is a floor and no
 * limit was broken. The geometry part lays a grid of cells over the floor, clears the cells too
 * near a wall or prop, and numbers the connected regions. Two characters can then walk to each
 * other when their nearest cells carry the same region number. Everything is judged in X and Z
 * alone, so heights play no part in the grid.
 */
#include "game/levels/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "engine/storage/Json.h"
#include "game/levels/LevelThemes.h"

namespace LevelCheck {
namespace {

// A box footprint on the ground: centre, half extents and yaw (degrees).
struct Footprint {
    // The cosine and sine are worked out once here because Contains runs for many cells per piece.
    float x, z, halfX, halfZ, cosYaw, sinYaw;
    Footprint(float x_, float z_, float halfX_, float halfZ_, float yaw) : x(x_), z(z_), halfX(halfX_), halfZ(halfZ_) {
        // The yaw is negated so that Contains turns a world offset back into the box's frame.
        float radians = -yaw * 3.14159265f / 180.0f;
        cosYaw = std::cos(radians);
        sinYaw = std::sin(radians);
    }
    // At yaw 90 a point 1.5 m along +Z from the centre gets lx = -1.5 and lz = 0, so a box with
    // half extents 2 by 0.5 holds it. The margin grows both half extents, so the grown corners
    // stay square: with 0.3 they reach about 0.42 m diagonally.
    bool Contains(float px, float pz, float margin) const {
        float dx = px - x, dz = pz - z;
        // Into the box's own frame (Euler yaw turns +Z toward +X).
        float lx = dx * cosYaw + dz * sinYaw;
        float lz = -dx * sinYaw + dz * cosYaw;
        return std::fabs(lx) <= halfX + margin && std::fabs(lz) <= halfZ + margin;
    }
    // Half extents of the axis-aligned box around the footprint grown by margin.
    float ReachX(float margin) const { return std::fabs(cosYaw) * (halfX + margin) + std::fabs(sinYaw) * (halfZ + margin); }
    // At yaw 90 the sides swap: a box 4 by 1 with no margin reaches 0.5 in X and 2 in Z.
    float ReachZ(float margin) const { return std::fabs(sinYaw) * (halfX + margin) + std::fabs(cosYaw) * (halfZ + margin); }
};

// Halves the full extents and takes only the yaw: tilt, height and vertical position are dropped,
// so a piece hung high still blocks the ground below it.
Footprint Of(const LevelPiece& piece) {
    return {piece.Position.x, piece.Position.z, piece.Size.x * 0.5f, piece.Size.z * 0.5f, piece.Rotation.y};
}

// Walkable cells of the level, 0.25 m apart. Each piece marks only the cells under it, so the
// cost grows with the area the pieces cover, not with cells times pieces.
class WalkGrid {
public:
    static constexpr float Cell = 0.25f;
    // A side of a level within its limits is well under this; anything else is refused before.
    static constexpr double MaxCells = 4.0e6;
    // Finds the bounds, sizes the grid, marks the floors, then carves out the obstacles. An early
    // return leaves walkable empty, which CellAt and Regions treat as having no cells.
    explicit WalkGrid(const LevelFile& level) {
        float inf = std::numeric_limits<float>::infinity();
        minX = minZ = inf;
        maxX = maxZ = -inf;
        for (const LevelPiece& floor : level.Floor) {
            // Half the footprint's diagonal bounds the slab at any yaw: a 6 by 8 floor reaches 5 m
            // from its centre.
            float reach = std::hypot(floor.Size.x, floor.Size.z) * 0.5f;
            minX = std::min(minX, floor.Position.x - reach);
            maxX = std::max(maxX, floor.Position.x + reach);
            minZ = std::min(minZ, floor.Position.z - reach);
            maxZ = std::max(maxZ, floor.Position.z + reach);
            floors.push_back(Of(floor));
        }
        if (floors.empty()) return;
        // Sized in doubles before any conversion to int: a hostile floor never reaches a cast.
        const double spanX = std::ceil((static_cast<double>(maxX) - minX) / Cell) + 1;
        // The extra one makes room for a cell centre at both ends: 10 m needs 41 rows, not 40.
        const double spanZ = std::ceil((static_cast<double>(maxZ) - minZ) / Cell) + 1;
        // The product is compared as a double too, so it cannot overflow before the limit is
        // applied.
        if (!std::isfinite(spanX) || !std::isfinite(spanZ) || spanX * spanZ > MaxCells) {
            tooLarge = true;
            floors.clear();
            return;
        }
        columns = static_cast<int>(spanX);
        rows = static_cast<int>(spanZ);
        std::vector<char> onFloor(static_cast<size_t>(columns) * rows, 0);
        walkable.assign(onFloor.size(), 0);
        // The small margin keeps a cell centre lying right on a slab's edge from being lost to
        // rounding.
        for (const Footprint& floor : floors) Mark(floor, 0.01f, onFloor, 1);
        walkable = onFloor;
        // Obstacles come after all floors, or an overlapping slab would reopen their cells.
        // Growing them by the agent's radius makes a walkable cell one where a character's centre
        // may stand. Doors and mud traps block nothing here.
        for (const LevelPiece& wall : level.Walls) Mark(Of(wall), AgentRadius, walkable, 0);
        for (const LevelPiece& prop : level.Props) Mark(Of(prop), AgentRadius, walkable, 0);
    }

    // The floor's extent is beyond what a grid is made for (nothing else holds then).
    bool TooLarge() const { return tooLarge; }

    // The walkable cell nearest to the point within half a metre, or -1.
    int CellAt(float x, float z) const {
        if (walkable.empty()) return -1;
        // Cell 0 is centred on minX, so rounding gives the nearest column: with minX = -5, x =
        // -4.6 gives 1.6 and so column 2, centred at -4.5.
        const double fc = std::round((static_cast<double>(x) - minX) / Cell);
        const double fr = std::round((static_cast<double>(z) - minZ) / Cell);
        // Far outside the grid (or not a number): no cell, and no cast of a huge value.
        if (!(fc >= -3 && fc <= columns + 3 && fr >= -3 && fr <= rows + 3)) return -1;
        int c0 = static_cast<int>(fc);
        int r0 = static_cast<int>(fr);
        int best = -1;
        // Kept as a squared distance, so no square root is needed; starting at the limit rejects
        // cells farther than half a metre.
        float bestDistance = 0.5f * 0.5f;
        // Two cells each way are enough: the rounded cell is at most 0.125 m off along an axis, so
        // one three steps away is at least 0.625 m from the point.
        for (int r = r0 - 2; r <= r0 + 2; ++r)
            for (int c = c0 - 2; c <= c0 + 2; ++c) {
                if (c < 0 || r < 0 || c >= columns || r >= rows || !walkable[Index(c, r)]) continue;
                float dx = minX + c * Cell - x, dz = minZ + r * Cell - z;
                if (dx * dx + dz * dz <= bestDistance) {
                    bestDistance = dx * dx + dz * dz;
                    best = Index(c, r);
                }
            }
        return best;
    }

    // Region number of every cell (flood fill over the four neighbours); -1 where not walkable.
    std::vector<int> Regions() const {
        // An explicit stack replaces recursion, whose depth could grow with the number of cells.
        // Diagonal cells do not join, so two areas touching only at a corner get different
        // numbers.
        std::vector<int> region(walkable.size(), -1);
        int next = 0;
        std::vector<int> stack;
        for (size_t start = 0; start < walkable.size(); ++start) {
            if (!walkable[start] || region[start] >= 0) continue;
            stack.assign(1, static_cast<int>(start));
            region[start] = next;
            while (!stack.empty()) {
                int cell = stack.back();
                stack.pop_back();
                // Undoes Index: with 41 columns, cell 85 is column 3 of row 2.
                int c = cell % columns, r = cell / columns;
                const int neighbours[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
                for (const auto& n : neighbours) {
                    // The column must be tested before Index is used, since one past the last
                    // column would land on the first cell of the next row.
                    if (n[0] < 0 || n[1] < 0 || n[0] >= columns || n[1] >= rows) continue;
                    int index = Index(n[0], n[1]);
                    if (walkable[index] && region[index] < 0) {
                        // Numbered when pushed, not when popped, so that no cell enters the stack
                        // twice.
                        region[index] = next;
                        stack.push_back(index);
                    }
                }
            }
            ++next;
        }
        return region;
    }

    // Asks the exact footprints and ignores walls and props, unlike CellAt.
    bool OverFloor(float x, float z) const {
        return std::any_of(floors.begin(), floors.end(), [&](const Footprint& f) { return f.Contains(x, z, 0); });
    }

private:
    int Index(int c, int r) const { return r * columns + c; }
    // Sets every cell centre the footprint (grown by margin) covers to value.
    void Mark(const Footprint& f, float margin, std::vector<char>& cells, char value) const {
        // Only the rectangle around the footprint is visited, clamped to the grid. A wall 0.2 m
        // thick at x = 0 with margin 0.3 reaches 0.4; with minX = -5 that gives columns 18 to 22,
        // of which Contains keeps 19 to 21.
        const double reachX = f.ReachX(margin), reachZ = f.ReachZ(margin);
        const double c0 = std::max(0.0, std::floor((f.x - reachX - minX) / Cell));
        const double c1 = std::min(columns - 1.0, std::ceil((f.x + reachX - minX) / Cell));
        const double r0 = std::max(0.0, std::floor((f.z - reachZ - minZ) / Cell));
        const double r1 = std::min(rows - 1.0, std::ceil((f.z + reachZ - minZ) / Cell));
        if (!(c0 <= c1 && r0 <= r1)) return;  // outside the grid, or not a number
        for (int r = static_cast<int>(r0); r <= static_cast<int>(r1); ++r)
            for (int c = static_cast<int>(c0); c <= static_cast<int>(c1); ++c)
                if (f.Contains(minX + c * Cell, minZ + r * Cell, margin)) cells[Index(c, r)] = value;
    }
    // Kept after construction for OverFloor.
    std::vector<Footprint> floors;
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    int columns = 0, rows = 0;
    bool tooLarge = false;
    // One entry per cell, row after row: 1 where a character's centre may stand, 0 elsewhere.
    std::vector<char> walkable;
};

std::string Indexed(const char* list, size_t i, const char* field = nullptr) {
    std::string text = std::string(list) + "[" + std::to_string(i) + "]";
    if (field) text += std::string(".") + field;
    return text;
}

// An extent of exactly 0 fails, and so does one that is not a number.
bool PositiveSize(const engine::Vector3& size) { return size.x > 0 && size.y > 0 && size.z > 0; }

}  // namespace

// The file name only labels the problems; nothing is read from disk here.
std::vector<Problem> CheckLevel(const LevelFile& level, const std::string& file) {
    std::vector<Problem> problems;
    auto add = [&](std::string field, std::string reason) { problems.push_back({file, std::move(field), std::move(reason)}); };
    // The limits the reader holds a file to, asked of the level itself (it may come from code).
    for (const std::string& problem : engine::Json::CheckLimits(level)) {
        // Splits at the first colon and space, so "Floor: too large" becomes field "Floor" and
        // reason "too large". Without a separator the whole text becomes the field and the reason
        // stays empty.
        size_t colon = problem.find(": ");
        add(problem.substr(0, colon), colon == std::string::npos ? "" : problem.substr(colon + 2));
    }
    // Written as a negated comparison so that an area that is not a number is reported as well.
    if (const double area = LevelTemplates::CoveredArea(level); !(area <= LevelLimits::CoveredArea))
        add("(level)", fmt::format("the pieces cover {:.0f} square metres, more than the {:.0f} a level may", area,
                                   LevelLimits::CoveredArea));
    // Must be taken before the checks below add their problems: an empty title should not stop the
    // geometry from being measured, but a broken limit must.
    const bool withinLimits = problems.empty();

    if (level.Title.empty()) add("Title", "a level needs a title");
    // An empty theme is allowed and stands for the table's default; an unknown name is reported
    // with the names that would work.
    if (!level.Theme.empty() && !LevelThemes::Find(LevelThemes::Shipped(), level.Theme)) {
        std::string known;
        for (const LevelTheme& theme : LevelThemes::Shipped().Themes) known += (known.empty() ? "" : ", ") + theme.Name;
        add("Theme", fmt::format("\"{}\" is not a theme of the theme table (themes: {})", level.Theme,
                                 known.empty() ? "none" : known));
    }
    if (level.StageDuration <= 0) add("StageDuration", "the level clock must run for more than 0 seconds");
    if (level.StartCountdown < 0) add("StartCountdown", "the countdown cannot be negative");
    if (level.SpeedUpOffer <= 0) add("SpeedUpOffer", "the offered speed must be above 0");
    if (level.Floor.empty()) add("Floor", "a level needs at least one floor piece");
    if (level.Humans.empty()) add("Humans", "a level needs at least one human");
    if (level.Monsters.empty()) add("Monsters", "a level needs at least one monster");
    // Holds pointers, so no list is copied; each name also starts the field path in a report.
    const std::pair<const char*, const std::vector<LevelPiece>*> pieceLists[] = {
        {"Floor", &level.Floor}, {"Walls", &level.Walls}, {"Props", &level.Props}, {"MudTraps", &level.MudTraps}};
    for (const auto& [name, list] : pieceLists)
        for (size_t i = 0; i < list->size(); ++i)
            if (!PositiveSize((*list)[i].Size)) add(Indexed(name, i, "Size"), "every extent must be above 0");

    for (size_t i = 0; i < level.Doors.size(); ++i) {
        const LevelDoor& door = level.Doors[i];
        if (door.Width <= 0) add(Indexed("Doors", i, "Width"), "must be above 0");
        if (door.LerpFactor <= 0) add(Indexed("Doors", i, "LerpFactor"), "must be above 0");
        // The factor multiplies the swing each physics step: 0.9 leaves about 35% after ten steps,
        // while 1 would never shrink it.
        if (door.SpeedFading < 0 || door.SpeedFading >= 1)
            add(Indexed("Doors", i, "SpeedFading"), "must be at least 0 and below 1 so the swing dies down");
    }
    for (size_t i = 0; i < level.TileFloors.size(); ++i) {
        const LevelTileFloor& tiles = level.TileFloors[i];
        // Counted in doubles: the columns and rows are floats and may hold anything.
        const double cells = std::floor(static_cast<double>(tiles.Columns)) * std::floor(static_cast<double>(tiles.Rows));
        // Negated so that a column or row count that is not a number fails too.
        if (!(tiles.Columns >= 2 && tiles.Rows >= 1)) add(Indexed("TileFloors", i), "needs at least 2 columns and 1 row");
        if (tiles.Size <= 0) add(Indexed("TileFloors", i, "Size"), "must be above 0");
        // Fractions are dropped from each side first: 3.7 columns by 3 rows make 9 cells, so a
        // MaxTiles of 10 is reported.
        if (tiles.MinTiles < 0 || tiles.MinTiles > tiles.MaxTiles || static_cast<double>(tiles.MaxTiles) > cells)
            add(Indexed("TileFloors", i), "needs 0 <= MinTiles <= MaxTiles <= the number of cells");
        if (tiles.Colors.empty()) add(Indexed("TileFloors", i, "Colors"), "needs at least one colour");
    }
    static const std::set<std::string> lootTypes = {"Coin", "Cash", "CoinChest", "Key", "LootBox"};
    for (size_t i = 0; i < level.Loot.size(); ++i) {
        if (!lootTypes.count(level.Loot[i].Type))
            add(Indexed("Loot", i, "Type"), "\"" + level.Loot[i].Type + "\" is not Coin, Cash, CoinChest, Key or LootBox");
        if (level.Loot[i].Value < 0) add(Indexed("Loot", i, "Value"), "cannot be negative");
    }
    for (size_t i = 0; i < level.Boosts.size(); ++i) {
        const LevelBoost& boost = level.Boosts[i];
        // The type doubles as the index into Values and Durations, so a Shield needs two entries
        // in each list where a Skateboard needs one.
        int type = boost.Type == "Skateboard" ? 0 : boost.Type == "Shield" ? 1 : -1;
        if (type < 0) add(Indexed("Boosts", i, "Type"), "\"" + boost.Type + "\" is not Skateboard or Shield");
        else if (static_cast<int>(boost.Values.size()) <= type || static_cast<int>(boost.Durations.size()) <= type)
            add(Indexed("Boosts", i), "Values and Durations need an entry for its type");
    }

    // Nothing is measured on a level outside its limits: that is what they keep from hanging.
    if (level.Floor.empty() || !withinLimits) return problems;
    WalkGrid grid(level);
    if (grid.TooLarge()) {
        add("Floor", "the floor spans more than a walk grid can hold");
        return problems;
    }
    std::vector<int> regions = grid.Regions();
    // The region list uses the same index as the cells, so CellAt's result looks it up directly;
    // -1 means no cell is near enough.
    auto regionOf = [&](const engine::Vector3& p) {
        int cell = grid.CellAt(p.x, p.z);
        return cell < 0 ? -1 : regions[static_cast<size_t>(cell)];
    };
    // Reports a bad position itself and returns false, so the callers can skip the region test and
    // give one problem per character.
    auto onFloor = [&](const char* list, size_t i, const engine::Vector3& p) {
        if (grid.CellAt(p.x, p.z) >= 0) return true;
        add(Indexed(list, i, "Position"), fmt::format("({:g}, {:g}) is not on walkable floor (off the floor, or inside a wall or prop)", p.x, p.z));
        return false;
    };
    // Set by the first human that stands on walkable floor, which may not be the first in the
    // list; it stays -1 if none does.
    int humanRegion = -1;
    for (size_t i = 0; i < level.Humans.size(); ++i) {
        if (!onFloor("Humans", i, level.Humans[i].Position)) continue;
        int region = regionOf(level.Humans[i].Position);
        if (humanRegion < 0) humanRegion = region;
        else if (region != humanRegion)
            add(Indexed("Humans", i, "Position"), "cannot walk to the first human (no rescue possible)");
    }
    for (size_t i = 0; i < level.Monsters.size(); ++i) {
        if (!onFloor("Monsters", i, level.Monsters[i].Position)) continue;
        // With no human on the floor there is nothing to reach, so the monsters are then checked
        // for position only.
        if (humanRegion >= 0 && regionOf(level.Monsters[i].Position) != humanRegion)
            add(Indexed("Monsters", i, "Position"), "cannot walk to the humans");
    }
    // For pick-ups the report is enough: whether anyone can walk to them is not tested here.
    for (size_t i = 0; i < level.Loot.size(); ++i) onFloor("Loot", i, level.Loot[i].Position);
    for (size_t i = 0; i < level.Boosts.size(); ++i) onFloor("Boosts", i, level.Boosts[i].Position);
    // Cameras are tested against the floor's outline, not the walkable cells, because one may hang
    // above a wall or prop.
    const std::pair<const char*, const LevelPlacement*> cameras[] = {{"Cameras.Ready", &level.Cameras.Ready},
                                                                     {"Cameras.Start", &level.Cameras.Start},
                                                                     {"Cameras.StartSeek", &level.Cameras.StartSeek}};
    for (const auto& [name, placement] : cameras)
        if (!grid.OverFloor(placement->Position.x, placement->Position.z))
            add(std::string(name) + ".Position", "is not above the floor");
    return problems;
}

}  // namespace LevelCheck
