#include "game/data/DataController.h"

#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/AssetController.h"
#include "game/data/DateText.h"
#include "game/core/Constants.h"
#include "game/data/SavedSettings.h"

namespace {

engine::KeyValueStore& Store() { return engine::KeyValueStore::Current(); }

// Parses a stored record; on failure logs, backs the text up and returns false.
template <typename T>
bool ReadRecord(const std::string& key, const std::string& text, T& record) {
    engine::Json::ReadResult result = engine::Json::Read(text, record);
    // Values brought into their range, keys that name no field, text after a NUL: read, but said.
    for (const std::string& note : result.notes) engine::Log::Warning("saved record \"{}\": {}", key, note);
    if (result.Ok()) return true;
    engine::Log::Error("saved record \"{}\" cannot be read ({}); its text is kept under \"{}.bad\" and the record "
                       "starts again from first-run values",
                       key, result.Message(), key);
    Store().SetString(key + ".bad", text);
    return false;
}

void PadProgress(std::vector<int32_t>& progress, size_t count) {
    if (progress.size() < count) progress.resize(count, 0);
}

}  // namespace

DataController::DataController()
    : dataName(Constants::PackageName + ".gamedata"), statsName(Constants::PackageName + ".gamestats") {}

void DataController::Awake() {
    Instance = this;
    LoadData();
}

void DataController::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

GameData DataController::FirstRunData() {
    GameData data;
    data.LastUnlockItemByLevel = -1;
    data.SkinIDs = {0};
    data.HeadsetIDs = {};
    AssetController* catalog = AssetController::Instance.Get();
    data.SkinUnlockProgress.assign(catalog ? catalog->ListSkinSprites.size() : 0, 0);
    data.HeadsetUnlockProgress.assign(catalog ? catalog->ListHeadsetSprites.size() : 0, 0);
    return data;
}

void DataController::LoadData() {
    engine::KeyValueStore& store = Store();
    AssetController* catalog = AssetController::Instance.Get();
    if (!catalog) engine::Log::Warning("the data controller loads without a catalogue: no unlock progress applied");

    // 1. The reset marker.
    int32_t marker = store.GetInt(ResetMarkerKey, 1);
    store.SetInt(ResetMarkerKey, 0);
    std::string dataText = marker == 1 ? std::string() : store.GetString(dataName, "");

    // 2. The game data, or first-run data.
    Data = FirstRunData();
    if (!dataText.empty()) {
        GameData read;  // missing keys keep the record's creation values
        if (ReadRecord(dataName, dataText, read)) Data = std::move(read);
    }

    // 3-5. Progress lists as long as the sprite lists, copied into the catalogue.
    if (catalog) {
        PadProgress(Data.SkinUnlockProgress, catalog->ListSkinSprites.size());
        for (size_t i = 0; i < Data.SkinUnlockProgress.size(); ++i)
            catalog->UpdateSkinItemUC(static_cast<int32_t>(i), Data.SkinUnlockProgress[i], false);
        PadProgress(Data.HeadsetUnlockProgress, catalog->ListHeadsetSprites.size());
        for (size_t i = 0; i < Data.HeadsetUnlockProgress.size(); ++i)
            catalog->UpdateHeadsetItemUC(static_cast<int32_t>(i), Data.HeadsetUnlockProgress[i], false);
    }

    // 6. The statistics (the reset marker does not apply).
    Stats = GameStats{};
    std::string statsText = store.GetString(statsName, "");
    if (!statsText.empty()) {
        GameStats read;
        if (ReadRecord(statsName, statsText, read)) Stats = read;
    }

    // 7. Settings.
    RateCancel = store.GetInt("CancelRateUs", 0);
    SavedSettings::IsRated = store.GetInt("RateUs", 0) == 1;
    SavedSettings::IsTutDone = store.GetInt("TutDone", 0) == 1;
    SavedSettings::IsHapticOn = store.GetInt("IsHapticOn", 1) == 1;
    SavedSettings::IsSoundOn = store.GetInt("IsSoundOn", 1) == 1;
    SavedSettings::IsMusicOn = store.GetInt("IsMusicOn", 1) == 1;
    SavedSettings::LoginDay = store.GetInt("LoginDay", -1);
    if (SavedSettings::LoginDay < -1 || SavedSettings::LoginDay > 6) {
        engine::Log::Warning("saved \"LoginDay\" {} is outside -1..6; read as -1", SavedSettings::LoginDay);
        SavedSettings::LoginDay = -1;
    }
    LastLogin = store.GetString("LastLogin", "");

    // 8-9. Daily bookkeeping.
    LocalDateTime today = DateText::Today();
    if (!LastLogin.empty()) {
        std::optional<LocalDateTime> last = DateText::Parse(LastLogin);
        if (!last) {
            engine::Log::Warning("saved \"LastLogin\" text \"{}\" is not a date; daily bookkeeping skipped", LastLogin);
            return;
        }
        if (DateText::WholeDaysBetween(*last, today) < 1) {
            SavedSettings::IsDailyShown = true;
            return;
        }
        SavedSettings::IsDailyShown = false;
        store.SetInt("LoginDay", (SavedSettings::LoginDay + 1) % 7);
    }
    store.SetString("LastLogin", DateText::Format(today));
    // The day's bookkeeping is a setting like the others: saved at once (a failed write is logged
    // by the store and stays pending for the next flush).
    (void)store.Flush();
}

void DataController::SaveData() {
    Store().SetString(dataName, engine::Json::Write(Data));
    // A failed write is logged by the store and stays pending for the next flush.
    (void)Store().Flush();
}

void DataController::SaveStats() {
    Store().SetString(statsName, engine::Json::Write(Stats));
    // A failed write is logged by the store and stays pending for the next flush.
    (void)Store().Flush();
}
