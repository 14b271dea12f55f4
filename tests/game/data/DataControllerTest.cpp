// Loading and saving the player's data: first run, the reset marker, unreadable records,
// progress lists, settings keys and the daily bookkeeping.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Json.h"
#include "game/data/AssetController.h"
#include "game/data/DataController.h"
#include "game/data/DateText.h"
#include "game/flow/GlobalController.h"
#include "tests/game/flow/GameTestWorld.h"

namespace {

// A small catalogue stands behind each load, because the data controller sizes its progress lists
// from it and passes the loaded progress on to its items.
class DataControllerTest : public ::testing::Test {
protected:
    game_testing::GameTestWorld world;

    // A catalogue of `skins` skins and `headsets` headsets, then a data controller that loads.
    DataController& Load(int skins = 4, int headsets = 3) {
        engine::GameObject* object = engine::CreateObject("Controllers");
        {
            // This inner scope closes the batch before the DataController is added, so the
            // catalogue is complete by the time loading asks for its sizes and items.
            engine::BuildBatch batch;
            AssetController* catalog = object->AddComponent<AssetController>();
            catalog->catalogPath.clear();
            for (int i = 0; i < skins; ++i) {
                ShopItemData item;
                item.ID = i;
                // Skin 0 starts unlocked with a total of 0; the other skins need three videos,
                // which leaves room for partial progress such as 2.
                item.UCTotal = i == 0 ? 0 : 3;
                item.UnlockBy = UnlockConditions::VideoReward;
                catalog->AddItem(item);
            }
            for (int i = 0; i < headsets; ++i) {
                ShopItemData item;
                item.ID = i;
                item.Type = ItemType::Headset;
                item.UCTotal = i == 0 ? 0 : 500;
                catalog->AddItem(item);
            }
        }
        // Adding the component runs the load, so whatever a test wants found in the store must be
        // written before it calls Load.
        return *object->AddComponent<DataController>();
    }
};

TEST_F(DataControllerTest, FreshInstallLoadsFirstRunDataAndSettingsDefaults) {
    DataController& data = Load(4, 3);
    // The progress lists already have four and three elements, matching the catalogue passed to
    // Load. The -1 and the owned skin 0 are first-run values; a stored record that lacks those
    // keys gets 0 and an empty list instead.
    EXPECT_EQ(engine::Json::Write(data.Data),
              R"({"ChestKey":0,"Coin":0,"BestScore":0,"LevelCycleCount":0,"LevelIndex":0,"SkinID":0,"HeadsetID":0,)"
              R"("LastUnlockItemByLevel":-1,"SkinIDs":[0],"SkinUnlockProgress":[0,0,0,0],"HeadsetIDs":[],)"
              R"("HeadsetUnlockProgress":[0,0,0]})");
    // The fallback of 1 differs from the expected 0, so the check fails if the marker was never
    // written.
    EXPECT_EQ(world.Store().GetInt(DataController::ResetMarkerKey, 1), 0);
    EXPECT_EQ(world.Store().GetString("LastLogin"), "12/23/2026 00:00:00");
    // On the install day the login date is recorded but the day counter is not stored; the value
    // in memory is -1.
    EXPECT_FALSE(world.Store().HasKey("LoginDay"));
    EXPECT_FALSE(world.Store().HasKey(data.dataName)) << "first-run data waits for the first save";
    EXPECT_TRUE(GlobalController::IsSoundOn);
    EXPECT_TRUE(GlobalController::IsHapticOn);
    EXPECT_FALSE(GlobalController::IsRated);
    EXPECT_FALSE(GlobalController::IsDailyShown);
    EXPECT_EQ(GlobalController::LoginDay, -1);
    EXPECT_EQ(data.dataName, "com.zu..gamedata");
    EXPECT_EQ(data.statsName, "com.zu..gamestats");
}

// No controller is created here, so these are the values the static fields hold ahead of a load.
// Loading an empty store changes them to true, true and -1.
TEST_F(DataControllerTest, BeforeLoadingTheSettingsReadFalseAndLoginDayZero) {
    EXPECT_FALSE(GlobalController::IsSoundOn);
    EXPECT_FALSE(GlobalController::IsHapticOn);
    EXPECT_EQ(GlobalController::LoginDay, 0);
}

TEST_F(DataControllerTest, SavedDataSurvivesARestart) {
    DataController& data = Load();
    data.Data.Coin = 250;
    data.Data.LevelIndex = 6;
    data.Data.SkinUnlockProgress[2] = 2;
    data.SaveData();
    // Only what reached the store carries over to the next run, so the values read below come from
    // the record that SaveData wrote.
    world.Restart();
    DataController& again = Load();
    EXPECT_EQ(again.Data.Coin, 250);
    EXPECT_EQ(again.Data.LevelIndex, 6);
    EXPECT_EQ(AssetController::Instance->SkinItems.at(3)->UCCurrent(), 2) << "element 2 belongs to skin 3";
}

TEST_F(DataControllerTest, ResetMarkerDiscardsOldGameDataOnceButKeepsStatsAndSettings) {
    world.Store().SetString("com.zu..gamedata", R"({"Coin":999,"LevelIndex":9})");
    world.Store().SetString("com.zu..gamestats", R"({"NoAds":true,"GamePlayCount":4})");
    world.Store().SetInt("RateUs", 1);
    world.Store().SetInt("IsSoundOn", 0);
    // The marker is absent, so this load ignores the stored game data and starts from first-run
    // values. The stats and settings keys are outside the reset and are read as usual. The old
    // record is not erased, which is why the second load can still find 999 coins.
    DataController& data = Load();
    EXPECT_EQ(data.Data.Coin, 0);
    EXPECT_EQ(data.Data.LevelIndex, 0);
    EXPECT_TRUE(data.Stats.NoAds);
    EXPECT_EQ(data.Stats.GamePlayCount, 4);
    EXPECT_TRUE(GlobalController::IsRated);
    EXPECT_FALSE(GlobalController::IsSoundOn);
    data.LoadData();  // the marker now reads 0: the stored data is used
    EXPECT_EQ(data.Data.Coin, 999);
}

// One stored text that cannot be read, with the key it is stored under. The cases cover broken
// JSON as well as valid JSON holding a value of the wrong type.
struct BadRecord {
    const char* key;
    const char* text;
};

class UnreadableRecordTest : public DataControllerTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(UnreadableRecordTest, IsBackedUpLoggedAndReplacedByFirstRunValuesAlone) {
    // With the marker at 0 the stored game data is read; otherwise the reset would discard it and
    // the bad text would not be tested.
    world.Store().SetInt(DataController::ResetMarkerKey, 0);
    world.Store().SetString("com.zu..gamedata", R"({"Coin":40,"LevelIndex":3})");
    world.Store().SetString("com.zu..gamestats", R"({"NoAds":true})");
    // Replaces one of the two good records just written. The other stays readable and shows that a
    // failure in one does not spill over into its neighbour.
    world.Store().SetString(GetParam().key, GetParam().text);
    engine::LogCapture capture;
    DataController& data = Load();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, std::string("\"") + GetParam().key + "\""));
    // The unreadable text is kept word for word under the key with .bad added, so replacing the
    // record does not lose it.
    EXPECT_EQ(world.Store().GetString(std::string(GetParam().key) + ".bad"), GetParam().text);
    bool badData = std::string(GetParam().key) == "com.zu..gamedata";
    EXPECT_EQ(data.Data.Coin, badData ? 0 : 40);
    // An unreadable record gives the first-run value -1, while the good record merely lacks this
    // key and keeps the creation value 0.
    EXPECT_EQ(data.Data.LastUnlockItemByLevel, badData ? -1 : 0);
    EXPECT_EQ(data.Stats.NoAds, badData);
}

INSTANTIATE_TEST_SUITE_P(Records, UnreadableRecordTest,
                         ::testing::Values(BadRecord{"com.zu..gamedata", "{\"Coin\":"},
                                           BadRecord{"com.zu..gamedata", R"({"Coin":"many"})"},
                                           BadRecord{"com.zu..gamedata", R"({"SkinIDs":[1,0.5]})"},
                                           BadRecord{"com.zu..gamestats", "not json"},
                                           BadRecord{"com.zu..gamestats", R"({"NoAds":1})"}));

// Hostile values in a record that is valid JSON: each is brought into its range on load, the
// log says so with the key and the field, and nothing wraps later.
struct HostileRecord {
    const char* text;
    int32_t coin, levelIndex, skinId;
    // The number of owned skins after loading. An out-of-range element is clamped and not dropped,
    // so three stored IDs stay three.
    size_t skinIds;
    const char* logged;  // part of the warning
};

class HostileRecordTest : public DataControllerTest, public ::testing::WithParamInterface<HostileRecord> {};

TEST_P(HostileRecordTest, IsClampedOnLoadAndLogged) {
    world.Store().SetInt(DataController::ResetMarkerKey, 0);
    // The explicit length of 6 is needed, since a plain C string would end at the leading NUL and
    // append nothing. For the last case the JSON takes 27 bytes, so the NUL is at offset 27 and
    // the 5 letters after it are what the warning counts.
    world.Store().SetString("com.zu..gamedata", std::string(GetParam().text) + std::string("\0trail", 6));
    engine::LogCapture capture;
    DataController& data = Load();
    EXPECT_EQ(data.Data.Coin, GetParam().coin);
    EXPECT_EQ(data.Data.LevelIndex, GetParam().levelIndex);
    EXPECT_EQ(data.Data.SkinID, GetParam().skinId);
    EXPECT_EQ(data.Data.SkinIDs.size(), GetParam().skinIds);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "saved record \"com.zu..gamedata\""));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, GetParam().logged)) << GetParam().text;
    EXPECT_FALSE(world.Store().HasKey("com.zu..gamedata.bad")) << "a clamped record is still the player's";
}

// Each text is followed by 6 bytes in the store: a NUL and "trail", read as text after a NUL.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileRecordTest,
    ::testing::Values(
        HostileRecord{R"({"Coin":2147483647,"LevelIndex":4})", 999999999, 4, 0, 0, "Coin: 2147483647 is outside 0..999999999"},
        HostileRecord{R"({"Coin":-320,"LevelIndex":4})", 0, 4, 0, 0, "Coin: -320 is outside 0..999999999; read as 0"},
        HostileRecord{R"({"Coin":1e300})", 999999999, 0, 0, 0, "Coin: 1e+300 is outside"},
        HostileRecord{R"({"Coin":5,"LevelIndex":2147483647})", 5, 1000000, 0, 0, "LevelIndex: 2147483647 is outside 0..1000000"},
        HostileRecord{R"({"SkinID":-7,"SkinIDs":[1,-3000000000,20000]})", 0, 0, 0, 3, "SkinIDs[1]: -3000000000 is outside 0..10000"},
        HostileRecord{R"({"a":"b"})", 0, 0, 0, 0, "(record): \"a\" is not a field; ignored"},
        HostileRecord{R"({"Coin":320,"LevelIndex":4})", 320, 4, 0, 0, "the text ends at a NUL byte at offset 27; the 5 bytes"}));

TEST_F(DataControllerTest, EarningsAndPurchasesSaturateInsteadOfWrapping) {
    world.Store().SetInt(DataController::ResetMarkerKey, 0);
    world.Store().SetString("com.zu..gamedata", R"({"Coin":2147483647})");
    DataController& data = Load();
    // Loading has already clamped the purse to 999999999, so adding 100 must leave it at the
    // limit.
    data.Data.AddCoins(100);  // one win's pay on a full purse
    EXPECT_EQ(data.Data.Coin, SavedLimits::Coins);
    // The LL suffix makes the product 64-bit: -6000000000 does not fit in 32 bits. AddCoins has to
    // accept that width and stop at 0.
    data.Data.AddCoins(-2000000000LL * 3);
    EXPECT_EQ(data.Data.Coin, 0);
    // In 32 bits this sum would overflow before any comparison with the limit, so the addition
    // must be done wider or checked first.
    EXPECT_EQ(SavedLimits::AddSaturated(2147483647, 1, SavedLimits::Level), SavedLimits::Level);
    data.SaveData();
    // The commas on both sides pin the match to a field named exactly Coin with the value 0.
    EXPECT_NE(world.Store().GetString("com.zu..gamedata").find(",\"Coin\":0,"), std::string::npos);
}

TEST_F(DataControllerTest, ProgressListsGrowToTheSpriteCountAndNeverShrink) {
    world.Store().SetInt(DataController::ResetMarkerKey, 0);
    world.Store().SetString("com.zu..gamedata", R"({"SkinUnlockProgress":[0,0,0,2],"HeadsetUnlockProgress":[1,1,1,1,1]})");
    DataController& data = Load(6, 3);
    // Four stored elements are padded with zeros to reach six skins. The headset list is longer
    // than its catalogue of three and keeps all five elements, so no saved progress is cut off.
    EXPECT_EQ(data.Data.SkinUnlockProgress, (std::vector<int32_t>{0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(data.Data.HeadsetUnlockProgress.size(), 5u);
    EXPECT_EQ(AssetController::Instance->SkinItems.at(4)->UCCurrent(), 2) << "skin 4's progress is element 3";
    EXPECT_EQ(AssetController::Instance->HeadsetItems.at(2)->UCCurrent(), 1);
}

TEST_F(DataControllerTest, MissingKeysKeepCreationValuesAndUnknownKeysAreIgnored) {
    world.Store().SetInt(DataController::ResetMarkerKey, 0);
    // The record lacks the progress lists altogether, yet the skin list ends up with two elements,
    // because filling up to the catalogue's size happens after reading.
    world.Store().SetString("com.zu..gamedata", R"({"Coin":12,"Future":[1,2],"LevelIndex":2})");
    DataController& data = Load(2, 2);
    EXPECT_EQ(data.Data.Coin, 12);
    EXPECT_EQ(data.Data.LastUnlockItemByLevel, 0) << "a missing key leaves the record's creation value";
    EXPECT_TRUE(data.Data.SkinIDs.empty());
    EXPECT_EQ(data.Data.SkinUnlockProgress.size(), 2u);
}

// The date of one program run and what the load on that date must leave behind. dailyShown is true
// when the date is not later than the last recorded login.
struct Day {
    LocalDateTime today;
    bool dailyShown;
    int storedLoginDay;  // -100: absent
    const char* storedLastLogin;
};

TEST_F(DataControllerTest, DailyBookkeepingOverConsecutiveDaysAndRepeats) {
    // The rows share one store and depend on their order. The counter is absent after the install
    // day, then goes 0, 1, 2, 3 on each later new date. The row with the clock set back changes
    // neither the counter nor the recorded date, so the 23rd still counts as new.
    const Day days[] = {
        {{2026, 12, 20}, false, -100, "12/20/2026 00:00:00"},  // install day
        {{2026, 12, 20}, true, -100, "12/20/2026 00:00:00"},   // again the same day
        {{2026, 12, 21}, false, 0, "12/21/2026 00:00:00"},
        {{2026, 12, 22}, false, 1, "12/22/2026 00:00:00"},
        {{2026, 12, 19}, true, 1, "12/22/2026 00:00:00"},  // the clock set back counts as the same day
        {{2026, 12, 23}, false, 2, "12/23/2026 00:00:00"},
        {{2026, 12, 30}, false, 3, "12/30/2026 00:00:00"},  // a week away still advances one step
    };
    for (const Day& day : days) {
        // The date must be set before Load, which compares it with the stored login while it runs.
        DateText::SetTodayForTesting(day.today);
        world.Restart();
        Load();
        SCOPED_TRACE(DateText::Format(day.today));
        EXPECT_EQ(GlobalController::IsDailyShown, day.dailyShown);
        // Absence is tested with HasKey, as a value read with a fallback could not tell a missing
        // key from a stored one. The else below still belongs to this if, because gtest's macros
        // guard against taking it over.
        if (day.storedLoginDay == -100) EXPECT_FALSE(world.Store().HasKey("LoginDay"));
        else EXPECT_EQ(world.Store().GetInt("LoginDay", -100), day.storedLoginDay);
        EXPECT_EQ(world.Store().GetString("LastLogin"), day.storedLastLogin);
    }
}

TEST_F(DataControllerTest, LoginDayWrapsAfterSixAndInMemoryKeepsTheValueRead) {
    world.Store().SetInt("LoginDay", 6);
    // The day before the fixture's date of 12/23/2026, so this load counts as a new day. The
    // counter holds 0 to 6 and returns to 0 after 6, while the static field keeps the 6 that was
    // read.
    world.Store().SetString("LastLogin", "12/22/2026 00:00:00");
    Load();
    EXPECT_EQ(world.Store().GetInt("LoginDay"), 0);
    EXPECT_EQ(GlobalController::LoginDay, 6);
}

TEST_F(DataControllerTest, UnreadableLastLoginStopsTheBookkeeping) {
    // With no readable date there is nothing to compare with today, so the load must leave both
    // this text and the counter as they are instead of guessing a new day.
    world.Store().SetString("LastLogin", "yesterday-ish");
    world.Store().SetInt("LoginDay", 2);
    Load();
    EXPECT_EQ(world.Store().GetString("LastLogin"), "yesterday-ish");
    EXPECT_EQ(world.Store().GetInt("LoginDay"), 2);
    EXPECT_TRUE(GlobalController::IsSoundOn) << "settings loaded before it stay loaded";
}

TEST_F(DataControllerTest, SettingsKeysBecomeDurableAtTheNextFlushOrCleanQuit) {
    // Nothing in this test calls SaveData, so the two keys checked below can only survive through
    // the quit itself.
    Load();
    world.Restart();  // a clean quit: LastLogin and the marker were set without a flush
    EXPECT_EQ(world.Store().GetString("LastLogin"), "12/23/2026 00:00:00");
    EXPECT_EQ(world.Store().GetInt(DataController::ResetMarkerKey, 1), 0);
}

}  // namespace
