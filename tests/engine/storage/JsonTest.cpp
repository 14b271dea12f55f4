// The record serializer: exact compact text, round trips, partial records, and the errors
// it reports instead of wrapping numbers or throwing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/Json.h"

namespace Json = engine::Json;

namespace {

enum class Kind : int32_t { Small = 0, Large = 1 };

struct Inner {
    int32_t Id = 0;
    std::string Label;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Id", self.Id);
        visit("Label", self.Label);
    }
};

struct Sample {
    int32_t Coin = 0;
    bool NoAds = false;
    uint32_t Count = 0;
    float Speed = 0;
    std::string Name;
    std::vector<int32_t> List;
    Kind Size = Kind::Small;
    engine::Vector3 Position{0, 0, 0};
    Inner Child;
    std::vector<Inner> Children;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Coin", self.Coin);
        visit("NoAds", self.NoAds);
        visit("Count", self.Count);
        visit("Speed", self.Speed);
        visit("Name", self.Name);
        visit("List", self.List);
        visit("Size", self.Size);
        visit("Position", self.Position);
        visit("Child", self.Child);
        visit("Children", self.Children);
    }
};

Sample Filled() {
    Sample s;
    s.Coin = -120;
    s.NoAds = true;
    s.Count = 4000000000u;
    s.Speed = 0.1f;
    s.Name = "a \"quoted\"\\ line\n";
    s.List = {0, 5, -1};
    s.Size = Kind::Large;
    s.Position = {1.5f, -2, 0};
    s.Child = {7, "seven"};
    s.Children = {{1, "one"}, {2, ""}};
    return s;
}

TEST(JsonTest, WritesCompactTextInDeclarationOrder) {
    EXPECT_EQ(Json::Write(Filled()),
              R"({"Coin":-120,"NoAds":true,"Count":4000000000,"Speed":0.1,"Name":"a \"quoted\"\\ line\n",)"
              R"("List":[0,5,-1],"Size":1,"Position":[1.5,-2,0],"Child":{"Id":7,"Label":"seven"},)"
              R"("Children":[{"Id":1,"Label":"one"},{"Id":2,"Label":""}]})");
    EXPECT_EQ(Json::Write(Sample{}),
              R"({"Coin":0,"NoAds":false,"Count":0,"Speed":0,"Name":"","List":[],"Size":0,"Position":[0,0,0],)"
              R"("Child":{"Id":0,"Label":""},"Children":[]})");
}

TEST(JsonTest, RoundTripsEveryFieldExactly) {
    Sample read;
    ASSERT_TRUE(Json::Read(Json::Write(Filled()), read));
    EXPECT_EQ(Json::Write(read), Json::Write(Filled()));
    EXPECT_EQ(read.Speed, 0.1f);
    EXPECT_EQ(read.Count, 4000000000u);
    EXPECT_EQ(read.Children[1].Id, 2);
}

TEST(JsonTest, ReadFillsPresentFieldsKeepsOthersAndIgnoresUnknownKeys) {
    Sample read;
    read.Name = "kept";
    read.List = {9};
    auto result = Json::Read(R"({ "Coin" : 5, "Unknown" : {"deep":[1,2,{"x":null}]}, "Speed": 2 })", read);
    ASSERT_TRUE(result) << result.Message();
    EXPECT_EQ(read.Coin, 5);
    EXPECT_EQ(read.Speed, 2.0f);
    EXPECT_EQ(read.Name, "kept");
    EXPECT_EQ(read.List, std::vector<int32_t>{9});
}

struct BadCase {
    const char* text;
    const char* expected;  // part of the error message
};

class JsonErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(JsonErrorTest, RefusesWithAClearMessageAndLeavesTheRecordUnchanged) {
    Sample read = Filled();
    const std::string before = Json::Write(read);
    Json::ReadResult result = Json::Read(GetParam().text, read);
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.Message().find(GetParam().expected), std::string::npos) << result.Message();
    EXPECT_EQ(Json::Write(read), before);
}

INSTANTIATE_TEST_SUITE_P(
    BadText, JsonErrorTest,
    ::testing::Values(BadCase{"{\"Coin\":", "not valid JSON"}, BadCase{"", "not valid JSON"},
                      BadCase{"{\"Coin\":1}trailing", "not valid JSON"},
                      BadCase{"[1,2]", "(record): expected an object"},
                      BadCase{"{\"Coin\":\"12\"}", "Coin: expected a whole number, found a string"},
                      BadCase{"{\"Coin\":3900000000}", "Coin: 3900000000 is outside -2147483648..2147483647"},
                      BadCase{"{\"Coin\":3.9e9}", "Coin: 3900000000.0 is outside"},
                      BadCase{"{\"Coin\":-2147483649}", "Coin: -2147483649 is outside"},
                      BadCase{"{\"Coin\":2.5}", "Coin: expected a whole number, found 2.5"},
                      BadCase{"{\"Count\":-5}", "Count: -5 is outside 0..4294967295"},
                      BadCase{"{\"Count\":4294967296}", "Count: 4294967296 is outside"},
                      BadCase{"{\"NoAds\":1}", "NoAds: expected true or false"},
                      BadCase{"{\"Speed\":1e39}", "Speed: 1e+39 is outside the range"},
                      BadCase{"{\"Speed\":true}", "Speed: expected a number"},
                      BadCase{"{\"Name\":3}", "Name: expected a string"},
                      BadCase{"{\"List\":{}}", "List: expected an array"},
                      BadCase{"{\"List\":[1,\"2\",3]}", "List[1]: expected a whole number"},
                      BadCase{"{\"Position\":[1,2]}", "Position: expected an array of 3 numbers"},
                      BadCase{"{\"Child\":{\"Id\":-1.5}}", "Child.Id: expected a whole number"},
                      BadCase{"{\"Children\":[{\"Id\":1},{\"Label\":false}]}", "Children[1].Label: expected a string"},
                      BadCase{"{\"Coin\":1e400}", "not valid JSON"}));

std::string Nested(int arrays) { return "{\"Unknown\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}"; }

TEST(JsonTest, NestingIsLimitedTo64Levels) {
    Sample read;
    EXPECT_TRUE(Json::Read(Nested(63), read)) << "the root object and 63 arrays make 64 levels";
    auto result = Json::Read(Nested(64), read);
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.Message().find("nesting deeper than 64"), std::string::npos) << result.Message();
    // A hostile document far deeper than the limit is refused without recursing into it.
    std::string hostile = std::string(1000000, '[');
    EXPECT_FALSE(Json::Read(hostile, read).Ok());
    // Brackets inside strings do not count.
    EXPECT_TRUE(Json::Read("{\"Name\":\"" + std::string(100, '[') + "\"}", read));
    EXPECT_EQ(read.Name, std::string(100, '['));
}

TEST(JsonTest, ReadPartialKeepsTheGoodFieldsAndReportsEveryBadOne) {
    Sample read;
    auto result = Json::ReadPartial(R"({"Coin":5,"Count":-1,"Name":"ok","List":[1,true],"NoAds":true})", read);
    ASSERT_EQ(result.errors.size(), 2u) << result.Message();
    EXPECT_EQ(read.Coin, 5);
    EXPECT_EQ(read.Name, "ok");
    EXPECT_TRUE(read.NoAds);
    EXPECT_EQ(read.Count, 0u);
    EXPECT_EQ(read.List, std::vector<int32_t>{1}) << "a list keeps the elements that could be read";
}

}  // namespace
