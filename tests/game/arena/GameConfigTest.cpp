// The arena's tuning table: defaults, the two vector text forms, conversions and missing entries.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "game/arena/ArenaSettings.h"
#include "game/arena/GameConfig.h"

using Game::Config::GameConfig;
using Game::Config::GameParam;

// A default keeps the number type it was declared with, and GetValue turns either type into a
// float. Speed reads as 1.0f although the table holds it as an integer.
TEST(GameConfigTest, AFreshTableHoldsTheDefaults) {
    GameConfig config;
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::EnemySpeed), 5.0f);
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::Speed), 1.0f);
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::UnitRotateSpeed), 300.0f);
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::CameraMenuZoom), 88.0f);
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::RescueReloadDuration), 3.0f);
    // There is one entry for each parameter, so a lookup in an untouched table cannot miss; the
    // missing-entry test has to erase one first.
    EXPECT_EQ(config.ParamsMap.size(), static_cast<size_t>(Game::Config::GameParamCount));
    // These two checks pin the stored type, which the float comparisons above cannot see: writing
    // Speed's default as 1.0f would pass those and fail here.
    EXPECT_TRUE(std::holds_alternative<int32_t>(config.ParamsMap[GameParam::Speed]));
    EXPECT_TRUE(std::holds_alternative<float>(config.ParamsMap[GameParam::EnemySpeed]));
    EXPECT_STREQ(GameConfig::Name, "config");
}

TEST(GameConfigTest, TryParseVector3ReadsBothFormsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        // The vector is checked on failing rows too. Components read before the failure are kept
        // and the rest are zero, so "(1, 2, )" returns false and leaves (1, 2, 0).
        engine::Vector3 vector;
    };
    const Case cases[] = {
        {"{x:1.5,y:0,z:-2}", true, {1.5f, 0, -2}},
        {"{\"x\":1.5,\"y\":0,\"z\":-2}", true, {1.5f, 0, -2}},
        {"{a:1,b:2,c:3}", true, {1, 2, 3}},  // only the order counts
        {"{x: 1, y: 2, z: 3}", true, {1, 2, 3}},
        {"{x:1,\r\ny:2,\nz:3}", true, {1, 2, 3}},
        {"(1.5, 0, -2)", true, {1.5f, 0, -2}},
        {"(1,2,3)", true, {1, 2, 3}},
        {"(1, 2, 3, 4)", true, {1, 2, 3}},
        {"{x:1,y:oops,z:3}", false, {1, 0, 0}},  // stops at the first failure
        {"{x:oops,y:2,z:3}", false, {0, 0, 0}},
        {"(1, 2, )", false, {1, 2, 0}},
        {"(1, 2)", false, {0, 0, 0}},          // fewer than three pieces
        {"{x:1,y:2}", false, {0, 0, 0}},
        {"1,2,3", false, {0, 0, 0}},           // a piece without ':'
        {"", false, {0, 0, 0}},
        {"{x:nan,y:0,z:0}", false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starting at 9 in all components shows that the parser writes its output even when it
        // fails: "(1, 2)" must leave zeros, not the nines.
        engine::Vector3 vector(9.0f);
        EXPECT_EQ(GameConfig::TryParseVector3(c.text, vector), c.ok) << c.text;
        EXPECT_EQ(vector, c.vector) << c.text;
    }
}

// Reading has a side effect here: the first GetV3Value on a text entry replaces the text in
// ParamsMap with the parsed vector, so later reads find a vector.
TEST(GameConfigTest, VectorTextIsParsedOnceAndThenStoredAsTheVector) {
    GameConfig config;
    config.ParamsMap[GameParam::CoinRadius] = std::string("(1, 2, 3)");
    EXPECT_EQ(config.GetV3Value(GameParam::CoinRadius), engine::Vector3(1, 2, 3));
    ASSERT_TRUE(std::holds_alternative<engine::Vector3>(config.ParamsMap[GameParam::CoinRadius]));
    EXPECT_EQ(std::get<engine::Vector3>(config.ParamsMap[GameParam::CoinRadius]), engine::Vector3(1, 2, 3));
    // An entry is not tied to the type of its default. Speed starts as an integer and may still be
    // given a vector.
    config.ParamsMap[GameParam::Speed] = engine::Vector3(4, 5, 6);
    EXPECT_EQ(config.GetV3Value(GameParam::Speed), engine::Vector3(4, 5, 6));
    // A number is not a vector, nor is text that does not parse.
    EXPECT_THROW(config.GetV3Value(GameParam::EnemySpeed), std::invalid_argument);
    // TryParseVector3 would leave a partial (1, 0, 0) for this text; GetV3Value throws and does
    // not hand that out.
    config.ParamsMap[GameParam::CoinRadius] = std::string("(1, x, 3)");
    EXPECT_THROW(config.GetV3Value(GameParam::CoinRadius), std::invalid_argument);
}

TEST(GameConfigTest, GetValueConvertsNumbersAndNumberText) {
    GameConfig config;
    // Blanks around the number are accepted, but anything else after it is not. " 2.5 " reads as
    // 2.5, while "2.5 m/s" throws and is not cut down to its leading number.
    config.ParamsMap[GameParam::Speed] = std::string(" 2.5 ");
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::Speed), 2.5f);
    config.ParamsMap[GameParam::Speed] = std::string("2.5 m/s");
    EXPECT_THROW(config.GetValue(GameParam::Speed), std::invalid_argument);
    // An entry of the wrong kind gives invalid_argument, whereas an absent one gives out_of_range,
    // so a caller can tell the two apart.
    config.ParamsMap[GameParam::Speed] = engine::Vector3(1, 2, 3);
    EXPECT_THROW(config.GetValue(GameParam::Speed), std::invalid_argument);
}

TEST(GameConfigTest, AMissingEntryFailsWithTheParametersName) {
    // The three parameters differ in the type of their entry or their place in the table, and each
    // gets its own table because the erase is permanent.
    for (GameParam param : {GameParam::Speed, GameParam::EnemySpeed, GameParam::RescueReloadDuration}) {
        GameConfig config;
        config.ParamsMap.erase(param);
        const std::string name = Game::Config::ToString(param);
        try {
            config.GetValue(param);
            ADD_FAILURE() << "GetValue of a missing " << name << " returned";
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(std::string(error.what()), name);
        }
        try {
            // The absence is reported before the type matters: a present EnemySpeed makes this
            // call throw invalid_argument, an erased one out_of_range.
            config.GetV3Value(param);
            ADD_FAILURE() << "GetV3Value of a missing " << name << " returned";
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(std::string(error.what()), name);
        }
    }
}

TEST(GameConfigTest, TheTableFileIsRangeCheckedEntryByEntry) {
    engine::LogCapture log;
    GameConfig config;
    // One bad entry makes the result false but does not stop the others. Five of these seven are
    // refused, and Speed and CoinRadius are still applied. 2147483648 is one more than the largest
    // 32-bit signed integer, so it is refused instead of wrapping to a negative zoom.
    const bool ok = Game::ApplyConfigText(R"json({"Speed": 4.5, "EnemySpeed": 900, "Nonsense": 1, "CoinRadius": "0.5",
                                              "UnitRotateSpeed": [1, 2], "AudibilityRadius": "(1, 2, 3)",
                                              "CameraSeekZoom": 2147483648})json",
                                          "config.json", config);
    EXPECT_FALSE(ok);
    // The default was an integer, yet the fraction survives: the new value is not squeezed into
    // the old entry's type.
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::Speed), 4.5f);
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::CoinRadius), 0.5f);
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::EnemySpeed), 5.0f);  // out of range: the default stays
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::UnitRotateSpeed), 300.0f);
    // "(1, 2, 3)" is valid vector text for GetV3Value, but the table file accepts only text that
    // reads as a number.
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::AudibilityRadius), 10.0f);
    EXPECT_FLOAT_EQ(config.GetValue(GameParam::CameraSeekZoom), 15.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "EnemySpeed = 900 is outside"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nonsense is no parameter"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnitRotateSpeed is not a number or text"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AudibilityRadius cannot be read as a number"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CameraSeekZoom = 2147483648 is not a 32-bit number"));

    GameConfig untouched;
    // When the text as a whole is unusable, the call returns false and the table keeps its
    // defaults.
    EXPECT_FALSE(Game::ApplyConfigText("[[[[[[[[[[1]]]]]]]]]]", "deep.json", untouched));
    EXPECT_FALSE(Game::ApplyConfigText("not json", "broken.json", untouched));
    EXPECT_FLOAT_EQ(untouched.GetValue(GameParam::Speed), 1.0f);
}

TEST(GameConfigTest, TheRoundSettingsAreRangeChecked) {
    engine::LogCapture log;
    Game::ArenaSettings settings;
    // As with the table, a refused setting keeps its default while its neighbours are applied:
    // Victims stays 6 and ArenaRadius 15, but HuntDuration becomes 30 and Coins 7.
    EXPECT_FALSE(Game::ArenaSettings::FromText(R"({"HuntDuration": 30, "Victims": 40, "ArenaRadius": -3, "Coins": 7})",
                                               "arena.json", settings));
    EXPECT_FLOAT_EQ(settings.HuntDuration, 30.0f);
    EXPECT_EQ(settings.Victims, 6);
    EXPECT_FLOAT_EQ(settings.ArenaRadius, 15.0f);
    EXPECT_EQ(settings.Coins, 7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Victims = 40 is outside 1..11"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ArenaRadius = -3 is outside"));
    Game::ArenaSettings shipped = Game::ArenaSettings::Load();
    // Only a lower bound is checked, so the shipped number of victims can be tuned without
    // touching this test.
    EXPECT_GE(shipped.Victims, 1);
}
