/*
 * Turns the catalogue's JSON text into shop items and keeps their unlock progress in step with the
 * saved game data. Awake loads the entries, sorts the two display lists and then indexes them by
 * ID; progress updates look items up in those maps, so they find nothing before that. Progress and
 * unlock calls meet in UpdateItemUC, which works on the data controller's live record and does
 * nothing without one. The deque owns the items, while lists and maps hold plain pointers into it.
 */
#include "game/data/AssetController.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "game/data/DataController.h"
#include "game/data/GameResources.h"

namespace {

// One item as the catalogue file writes it.
struct CatalogEntry {
    int32_t ID = 0;
    std::string Name;
    std::string AvatarSprite;
    std::string AvatarSpriteLock;
    std::string MainMaterial;
    std::string PartMaterial;
    // Kept as text until LoadCatalog parses it, so an unknown condition can be reported with the
    // entry's position and skip that entry alone.
    std::string UnlockBy = "Coin";
    int32_t ValueInCoin = 0;
    int32_t LevelLimit = 0;
    float AttackRange = 0;
    int32_t UCTotal = 1;
    std::string UCDesc;
    // The quoted names are the keys in the catalogue file. A new field needs a visit here and a
    // copy in LoadCatalog to reach the item.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("ID", self.ID);
        visit("Name", self.Name);
        visit("AvatarSprite", self.AvatarSprite);
        visit("AvatarSpriteLock", self.AvatarSpriteLock);
        visit("MainMaterial", self.MainMaterial);
        visit("PartMaterial", self.PartMaterial);
        visit("UnlockBy", self.UnlockBy);
        visit("ValueInCoin", self.ValueInCoin);
        visit("LevelLimit", self.LevelLimit);
        visit("AttackRange", self.AttackRange);
        visit("UCTotal", self.UCTotal);
        visit("UCDesc", self.UCDesc);
    }
};

// Entries carry no kind of their own: the list an entry stands in decides whether LoadCatalog
// makes it a skin or a headset.
struct CatalogFile {
    std::vector<CatalogEntry> Skins;
    std::vector<CatalogEntry> Headsets;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Skins", self.Skins);
        visit("Headsets", self.Headsets);
    }
};

// Accepts an empty text, or exactly # and six hex digits in either case: "#1A2b3C" passes, "#FFF"
// does not. The cast matters because std::isxdigit is undefined for negative char values.
bool IsColour(const std::string& text) {
    if (text.empty()) return true;
    if (text.size() != 7 || text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// The lists can keep the address of the stored copy because appending to a deque leaves references
// to its elements valid; a vector would move them when it grows. IDs are neither checked nor
// indexed here: Awake and AddOfType fill the maps.
ShopItemData* AssetController::AddItem(const ShopItemData& item) {
    ShopItemData& added = items.emplace_back(item);
    if (item.Type == ItemType::Skin) {
        ListSkinItemData.push_back(&added);
        ListSkinSprites.push_back(item.AvatarSprite);
    } else {
        ListHeadsetItemData.push_back(&added);
        ListHeadsetSprites.push_back(item.AvatarSprite);
    }
    return &added;
}

bool AssetController::LoadCatalog(const std::string& resourcePath) {
    std::string text, file;
    if (!GameResources::ReadText(resourcePath, ".json", text, file)) return false;
    CatalogFile catalog;
    engine::Json::ReadResult result = engine::Json::ReadPartial(text, catalog);
    bool ok = result.Ok();
    for (const std::string& problem : result.errors) engine::Log::Error("catalogue {}: {}", file, problem);
    auto add = [&](const std::vector<CatalogEntry>& entries, ItemType type, const char* list) {
        // New for each list, so a skin and a headset may share an ID while two skins in the file
        // may not.
        std::map<int32_t, int> seen;
        for (size_t i = 0; i < entries.size(); ++i) {
            const CatalogEntry& entry = entries[i];
            std::string where = fmt::format("catalogue {}: {}[{}]", file, list, i);
            ShopItemData item;
            item.ID = entry.ID;
            item.Type = type;
            item.Name = entry.Name;
            item.AvatarSprite = entry.AvatarSprite;
            item.AvatarSpriteLock = entry.AvatarSpriteLock;
            item.MainMaterial = entry.MainMaterial;
            item.PartMaterial = entry.PartMaterial;
            item.ValueInCoin = entry.ValueInCoin;
            item.LevelLimit = entry.LevelLimit;
            item.AttackRange = entry.AttackRange;
            item.UCTotal = entry.UCTotal;
            item.UCDesc = entry.UCDesc;
            if (!ParseUnlockConditions(entry.UnlockBy, item.UnlockBy)) {
                engine::Log::Error("{}.UnlockBy: unknown condition \"{}\"", where, entry.UnlockBy);
                ok = false;
                continue;
            }
            if (entry.ID < 0 || seen.count(entry.ID)) {
                engine::Log::Error("{}.ID: {} is {}", where, entry.ID, entry.ID < 0 ? "negative" : "already used");
                ok = false;
                continue;
            }
            // There is no skip here: a bad colour makes the result false, yet the item is added
            // with the text as written.
            if (!IsColour(entry.MainMaterial) || !IsColour(entry.PartMaterial)) {
                engine::Log::Error("{}: colours must be written #RRGGBB", where);
                ok = false;
            }
            // Recorded just for entries that are added: if the first entry with ID 4 is skipped
            // for its condition, a later one with ID 4 is still accepted.
            seen[entry.ID] = 1;
            AddItem(item);
        }
    };
    add(catalog.Skins, ItemType::Skin, "Skins");
    add(catalog.Headsets, ItemType::Headset, "Headsets");
    return ok;
}

// Tuples compare left to right, and the negation puts unlocked items first because false sorts
// before true. An unlocked item with LevelLimit 9 precedes a locked one with 1. Equal keys give
// false both ways, as the sort requires.
bool AssetController::ShopItemComparer(const ShopItemData* a, const ShopItemData* b) {
    return std::make_tuple(!a->IsUnlocked(), a->LevelLimit, a->UCTotal) <
           std::make_tuple(!b->IsUnlocked(), b->LevelLimit, b->UCTotal);
}

// Saved progress arrives later, when the data controller loads, and updates do not sort again, so
// the order reflects each item's state at this moment. The stable sort leaves ties in the order
// they were added.
void AssetController::Awake() {
    Instance = this;
    if (!catalogPath.empty()) LoadCatalog(catalogPath);
    std::stable_sort(ListSkinItemData.begin(), ListSkinItemData.end(), ShopItemComparer);
    for (ShopItemData* item : ListSkinItemData) SkinItems[item->ID] = item;
    std::stable_sort(ListHeadsetItemData.begin(), ListHeadsetItemData.end(), ShopItemComparer);
    for (ShopItemData* item : ListHeadsetItemData) HeadsetItems[item->ID] = item;
}

// Leaves the reference alone when another controller has already taken it over.
void AssetController::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

// Without saveData the catalogue item changes but the saved list does not, which is how
// DataController::LoadData applies stored values.
void AssetController::UpdateItemUC(ItemType type, int32_t index, int32_t current, bool saveData) {
    DataController* data = DataController::Instance.Get();
    if (!data) return;
    std::vector<int32_t>& progress =
        type == ItemType::Skin ? data->Data.SkinUnlockProgress : data->Data.HeadsetUnlockProgress;
    if (index < 0 || index >= static_cast<int32_t>(progress.size())) {
        engine::Log::Warning("unlock progress {} is outside the saved list of {}", index, progress.size());
        return;
    }
    // An equal value must pass: LoadData hands each saved entry back through here, and rejecting
    // equals would keep saved progress from reaching the items.
    if (current < progress[static_cast<size_t>(index)]) return;  // saved progress never goes down
    auto& map = type == ItemType::Skin ? SkinItems : HeadsetItems;
    auto found = map.find(index + 1);
    // Leaves before the save, so progress for an ID the catalogue lacks stays as stored.
    if (found == map.end()) return;
    found->second->SetUCCurrent(current);
    if (saveData) {
        progress[static_cast<size_t>(index)] = current;
        data->SaveData();
    }
}

void AssetController::UpdateSkinItemUC(int32_t index, int32_t current, bool saveData) {
    UpdateItemUC(ItemType::Skin, index, current, saveData);
}

void AssetController::UpdateHeadsetItemUC(int32_t index, int32_t current, bool saveData) {
    UpdateItemUC(ItemType::Headset, index, current, saveData);
}

// Subtracting 1 turns the ID into the progress index, and UpdateItemUC adds it back: ID 3 uses
// index 2. Equipping does not depend on that update taking effect: with UCTotal 5 and saved
// progress 7 the update returns early, yet the skin is still equipped.
void AssetController::UnlockSkin(int32_t id) {
    auto found = SkinItems.find(id);
    if (found == SkinItems.end()) return;
    UpdateSkinItemUC(id - 1, found->second->UCTotal, true);
    if (DataController* data = DataController::Instance.Get()) data->Data.SkinID = id;
}

void AssetController::UnlockHeadset(int32_t id) {
    auto found = HeadsetItems.find(id);
    if (found == HeadsetItems.end()) return;
    UpdateHeadsetItemUC(id - 1, found->second->UCTotal, true);
    if (DataController* data = DataController::Instance.Get()) data->Data.HeadsetID = id;
}

void AssetController::UnlockItem(const ShopItemData& item) {
    if (item.Type == ItemType::Headset) UnlockHeadset(item.ID);
    else UnlockSkin(item.ID);
}

// The ID is taken before AddItem lengthens the list, so with five items the new one gets 5. It
// goes to the end of the display list, unsorted, and is indexed here because AddItem does not
// touch the maps.
void AssetController::AddOfType(ItemType type) {
    auto& list = type == ItemType::Skin ? ListSkinItemData : ListHeadsetItemData;
    auto& sprites = type == ItemType::Skin ? ListSkinSprites : ListHeadsetSprites;
    auto& map = type == ItemType::Skin ? SkinItems : HeadsetItems;
    ShopItemData item;
    item.ID = static_cast<int32_t>(list.size());
    item.Type = type;
    item.UCTotal = 1;
    item.AvatarSprite = sprites.empty() ? std::string() : sprites.back();
    ShopItemData* added = AddItem(item);  // appends the sprite as well
    map[added->ID] = added;
}

void AssetController::RemoveOfType(ItemType type, int32_t index) {
    auto& list = type == ItemType::Skin ? ListSkinItemData : ListHeadsetItemData;
    auto& sprites = type == ItemType::Skin ? ListSkinSprites : ListHeadsetSprites;
    auto& map = type == ItemType::Skin ? SkinItems : HeadsetItems;
    if (index >= 0 && index < static_cast<int32_t>(list.size())) {
        auto found = map.find(list[static_cast<size_t>(index)]->ID);
        // The map holds one item per ID, so when two items share an ID the entry may belong to the
        // other and must stay.
        if (found != map.end() && found->second == list[static_cast<size_t>(index)]) map.erase(found);
        // Drops the pointer alone; the item stays in the deque, so pointers held elsewhere remain
        // valid.
        list.erase(list.begin() + index);
    }
    if (index >= 0 && index < static_cast<int32_t>(sprites.size())) sprites.erase(sprites.begin() + index);
}

void AssetController::AddSkin() { AddOfType(ItemType::Skin); }
void AssetController::AddHeadset() { AddOfType(ItemType::Headset); }
void AssetController::RemoveSkin(int32_t index) { RemoveOfType(ItemType::Skin, index); }
void AssetController::RemoveHeadset(int32_t index) { RemoveOfType(ItemType::Headset, index); }
