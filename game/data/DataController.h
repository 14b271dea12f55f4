#pragma once
// Owner of the saved player data: loads the two records and the settings keys when it is
// created (after the catalogue), and writes a record back whole with SaveData / SaveStats.
// Keys: "com.zu..gamedata", "com.zu..gamestats" (JSON text), the reset marker
// "Data163920210421", and "CancelRateUs", "RateUs", "TutDone", "IsHapticOn", "IsSoundOn",
// "LoginDay", "LastLogin", "RateGame".
#include <cstdint>
#include <string>

#include "engine/scene/Behaviour.h"
#include "game/data/GameData.h"

class DataController : public engine::Behaviour {
public:
    static inline engine::Ref<DataController> Instance;
    // The key of the reset marker: read (default 1) and set to 0 at every load; 1 discards the
    // stored game data once.
    static constexpr const char* ResetMarkerKey = "Data163920210421";

    GameData Data;
    GameStats Stats;
    int32_t RateCancel = 0;
    std::string LastLogin;
    const std::string dataName;
    const std::string statsName;

    DataController();

    // Reads everything from the store (see the key list above). A record whose text cannot be
    // read is logged with its key, kept under key + ".bad", and replaced by first-run data.
    void LoadData();
    // Writes Data as JSON under dataName and flushes the store.
    void SaveData();
    void SaveStats();
    // First-run game data for the live catalogue's sprite counts.
    static GameData FirstRunData();

protected:
    void Awake() override;
    void OnDestroy() override;
};
