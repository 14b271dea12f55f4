#pragma once
// The item catalogue of the play scene: skins and headsets read from the catalogue file,
// sorted into display order once at creation, indexed by ID, and kept in step with the saved
// unlock progress. It must be created before the data controller.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/data/ShopItemData.h"

class AssetController : public engine::Behaviour {
public:
    static inline engine::Ref<AssetController> Instance;

    // Resource path of the catalogue read at creation; empty: the items are added in code
    // (AddItem) before creation ends.
    std::string catalogPath = "catalog";

    std::vector<std::string> ListSkinSprites;  // one sprite per skin item; sizes the saved progress list
    std::vector<std::string> ListHeadsetSprites;
    std::vector<ShopItemData*> ListSkinItemData;  // display order after creation
    std::vector<ShopItemData*> ListHeadsetItemData;
    std::map<int32_t, ShopItemData*> SkinItems;
    std::map<int32_t, ShopItemData*> HeadsetItems;

    // Adds an item of item.Type (and its sprite); the catalogue owns it. Returns it.
    ShopItemData* AddItem(const ShopItemData& item);
    // Reads a catalogue file's items; logs each problem with the file and field and returns
    // false when there was one (items that could be read are kept).
    bool LoadCatalog(const std::string& resourcePath);

    // Sets the progress of the skin with ID index + 1, never lowering the saved value; with
    // saveData it also stores it in the saved list and saves the game data.
    void UpdateSkinItemUC(int32_t index, int32_t current, bool saveData);
    void UpdateHeadsetItemUC(int32_t index, int32_t current, bool saveData);
    // Unlocks the item completely and equips it (saved with the next save of the game data).
    void UnlockSkin(int32_t id);
    void UnlockHeadset(int32_t id);
    void UnlockItem(const ShopItemData& item);
    // Authoring: appends an item of the kind with ID = the number of items of that kind, the
    // last sprite as its picture (none when there is no sprite) and UCTotal 1, and appends that
    // sprite again so that items and sprites stay one to one.
    void AddSkin();
    void AddHeadset();
    // Authoring: removes the item and the sprite at that position (an index outside either list
    // removes nothing from it).
    void RemoveSkin(int32_t index);
    void RemoveHeadset(int32_t index);
    // Display order: unlocked first, then by ascending LevelLimit, then by ascending UCTotal.
    static bool ShopItemComparer(const ShopItemData* a, const ShopItemData* b);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateItemUC(ItemType type, int32_t index, int32_t current, bool saveData);
    void AddOfType(ItemType type);
    void RemoveOfType(ItemType type, int32_t index);
    std::deque<ShopItemData> items;  // stable addresses for the lists and maps
};
