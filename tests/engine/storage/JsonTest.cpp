// The record serializer: exact compact text, round trips, partial records, and the errors
// it reports instead of wrapping numbers or throwing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/Json.h"

namespace Json = engine::Json;

namespace {

// Enum fields travel as their number: Kind::Large in Size is written as 1.
enum class Kind : int32_t { Small = 0, Large = 1 };

// A record of its own, used both as a single field and as a list element, so that error paths such
// as Child.Id and Children[1].Label can be checked.
struct Inner {
    int32_t Id = 0;
    std::string Label;
    // Self is a template parameter so that one list of fields serves a const record being written
    // and a mutable one being read. Each visit call pairs the key in the text with a reference to
    // the member.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("Id", self.Id);
        visit("Label", self.Label);
    }
};

// One field for each kind of value the serializer is tested on: signed and unsigned integers,
// bool, float, string, list, enum, vector, nested record and list of records. The initial values
// matter, because a field absent from the text keeps them.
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
        // The order of these calls is the order of keys in the written text, which the exact
        // comparisons below depend on. A key renamed here changes the stored format as well.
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

// Builds a record in which no field holds its default, so a field that is skipped in writing or
// reading shows up as a difference.
Sample Filled() {
    Sample s;
    s.Coin = -120;
    s.NoAds = true;
    // Above the int32 maximum of 2147483647 but within uint32, so a path through a signed 32-bit
    // integer would turn it negative.
    s.Count = 4000000000u;
    // 0.1 has no exact binary form. Widened to double and printed in full it would read
    // 0.10000000149..., so the expected "0.1" demands the shortest text that still gives the same
    // float.
    s.Speed = 0.1f;
    // A quote, a backslash and a newline are characters that JSON requires to be escaped inside a
    // string.
    s.Name = "a \"quoted\"\\ line\n";
    s.List = {0, 5, -1};
    s.Size = Kind::Large;
    s.Position = {1.5f, -2, 0};
    s.Child = {7, "seven"};
    s.Children = {{1, "one"}, {2, ""}};
    return s;
}

TEST(JsonTest, WritesCompactTextInDeclarationOrder) {
    // The whole text is compared, so spacing, key order, escapes and number format are all fixed
    // by this one expectation. Whole floats carry no fraction: -2 and 0 in Position, not -2.0 and
    // 0.0.
    EXPECT_EQ(Json::Write(Filled()),
              R"({"Coin":-120,"NoAds":true,"Count":4000000000,"Speed":0.1,"Name":"a \"quoted\"\\ line\n",)"
              R"("List":[0,5,-1],"Size":1,"Position":[1.5,-2,0],"Child":{"Id":7,"Label":"seven"},)"
              R"("Children":[{"Id":1,"Label":"one"},{"Id":2,"Label":""}]})");
    // Default values are written too: zeros, empty strings and empty lists are not left out.
    EXPECT_EQ(Json::Write(Sample{}),
              R"({"Coin":0,"NoAds":false,"Count":0,"Speed":0,"Name":"","List":[],"Size":0,"Position":[0,0,0],)"
              R"("Child":{"Id":0,"Label":""},"Children":[]})");
}

TEST(JsonTest, RoundTripsEveryFieldExactly) {
    Sample read;
    ASSERT_TRUE(Json::Read(Json::Write(Filled()), read));
    // Sample has no equality operator, so the two records are compared through their written text.
    // The direct checks below cover values that could be lost in the same way on both sides.
    EXPECT_EQ(Json::Write(read), Json::Write(Filled()));
    // Exact equality is intended here: the float must come back bit for bit, not merely close.
    EXPECT_EQ(read.Speed, 0.1f);
    EXPECT_EQ(read.Count, 4000000000u);
    EXPECT_EQ(read.Children[1].Id, 2);
}

TEST(JsonTest, ReadFillsPresentFieldsKeepsOthersAndIgnoresUnknownKeys) {
    Sample read;
    // These two fields are absent from the text below; their values differ from the defaults, so a
    // reader that resets the record first would be caught.
    read.Name = "kept";
    read.List = {9};
    // The unknown key holds a nested object, an array and a null, all of which must be skipped as
    // a unit. Speed is given as the integer 2, which a float field accepts.
    auto result = Json::Read(R"({ "Coin" : 5, "Unknown" : {"deep":[1,2,{"x":null}]}, "Speed": 2 })", read);
    ASSERT_TRUE(result) << result.Message();
    EXPECT_EQ(read.Coin, 5);
    EXPECT_EQ(read.Speed, 2.0f);
    EXPECT_EQ(read.Name, "kept");
    EXPECT_EQ(read.List, std::vector<int32_t>{9});
}

// One unreadable document and a fragment of the message it must produce. The message names the
// field by its path, with list indexes counted from 0.
struct BadCase {
    const char* text;
    const char* expected;  // part of the error message
};

class JsonErrorTest : public ::testing::TestWithParam<BadCase> {};

// Starts from a filled record and compares its text before and after, so even a document whose
// first elements are good, such as the list [1,"2",3], must change nothing. Read is all or
// nothing, unlike ReadPartial further down.
TEST_P(JsonErrorTest, RefusesWithAClearMessageAndLeavesTheRecordUnchanged) {
    Sample read = Filled();
    const std::string before = Json::Write(read);
    Json::ReadResult result = Json::Read(GetParam().text, read);
    ASSERT_FALSE(result.Ok());
    // Only a part of the message is matched, which leaves room for wording around it; the full
    // message is printed on failure.
    EXPECT_NE(result.Message().find(GetParam().expected), std::string::npos) << result.Message();
    EXPECT_EQ(Json::Write(read), before);
}

// Several cases sit one step past a limit: -2147483649 is the int32 minimum less one, 4294967296
// the uint32 maximum plus one. 3.9e9 is whole but still too large, while 2.5 fails for its
// fraction. 1e39 fits a double but not a float, so it is a range error with a path; 1e400 does not
// even fit a double and is refused as invalid text.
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

// Puts the brackets under an unknown key, so the depth limit is shown to hold for values that are
// skipped as well. Nested(2) gives {"Unknown":[[]]}, which is 3 levels with the root object.
std::string Nested(int arrays) { return "{\"Unknown\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}"; }

TEST(JsonTest, NestingIsLimitedTo64Levels) {
    Sample read;
    EXPECT_TRUE(Json::Read(Nested(63), read)) << "the root object and 63 arrays make 64 levels";
    // One array more makes 65 levels, the first depth that must be refused.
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

// Two of the five fields are bad: Count is below 0 and List[1] is a bool. Both are reported in one
// pass, and NoAds, which comes after them, is still read.
TEST(JsonTest, ReadPartialKeepsTheGoodFieldsAndReportsEveryBadOne) {
    Sample read;
    auto result = Json::ReadPartial(R"({"Coin":5,"Count":-1,"Name":"ok","List":[1,true],"NoAds":true})", read);
    ASSERT_EQ(result.errors.size(), 2u) << result.Message();
    EXPECT_EQ(read.Coin, 5);
    EXPECT_EQ(read.Name, "ok");
    EXPECT_TRUE(read.NoAds);
    // The refused Count keeps the value the record had before, here its default 0, rather than a
    // wrapped 4294967295.
    EXPECT_EQ(read.Count, 0u);
    EXPECT_EQ(read.List, std::vector<int32_t>{1}) << "a list keeps the elements that could be read";
}

}  // namespace

namespace {

// A record whose fields declare limits: refused ranges, clamped ranges and counts.
struct Bounded {
    int32_t Countdown = 5;                 // refused outside 0..60
    float Size = 1;                        // refused outside 0..100
    int32_t Coin = 0;                      // clamped into 0..1000
    double Ratio = 0.5;                    // clamped into 0..1
    std::vector<int32_t> Ids;              // at most 3, each clamped into 0..9
    std::vector<float> Speeds;             // at most 4, each refused outside 0..20
    engine::Vector3 Position{0, 0, 0};     // each component refused outside -100..100
    std::string Title = "t";               // at most 8 bytes
    // Here visit takes a third argument, the limits of the field. They stand beside the name, so
    // reading and CheckLimits work from the same declaration.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        // Range refuses: a value outside is an error and the field keeps what it had. Both ends
        // belong to the range, so 60 is accepted.
        visit("Countdown", self.Countdown, Json::Range(0, 60));
        visit("Size", self.Size, Json::Range(0, 100));
        // Clamp repairs: a value outside is replaced by the nearer end and reported as a note, not
        // an error, so the result stays Ok.
        visit("Coin", self.Coin, Json::Clamp(0, 1000));
        visit("Ratio", self.Ratio, Json::Clamp(0, 1));
        // On a list the bounds apply to each element and Count to the number of elements. The two
        // differ in effect: an element is clamped, but a list that is too long is refused whole.
        visit("Ids", self.Ids, Json::Clamp(0, 9).Count(3));
        visit("Speeds", self.Speeds, Json::Range(0, 20).Count(4));
        visit("Position", self.Position, Json::Range(-100, 100));
        // For a string, Count limits the length in bytes.
        visit("Title", self.Title, Json::Count(8));
    }
};

// One document read into a fresh Bounded record, with the outcome it must have. An empty error or
// note means that none may be reported at all.
struct LimitCase {
    const char* text;
    const char* error;  // part of the one error, or empty
    const char* note;   // part of the one note, or empty
    // A plain function pointer that turns the field of interest into text, so that cases about
    // integers, floats, list sizes and strings can share one table. The lambdas below capture
    // nothing and therefore convert to it.
    std::string (*value)(const Bounded&);
    const char* expected;
};

class JsonLimitTest : public ::testing::TestWithParam<LimitCase> {};

// ReadPartial is used because it keeps what could be read, which lets a case check the record
// after an error. Exactly one error or one note is required, so a field reported twice fails as
// well.
TEST_P(JsonLimitTest, RefusesOrClampsAndSaysWhichField) {
    Bounded record;
    Json::ReadResult result = Json::ReadPartial(GetParam().text, record);
    std::string errors = result.Message(), notes;
    for (const std::string& note : result.notes) notes += note + "; ";
    // The first character tells whether the string is empty: a terminating NUL means that no error
    // is expected.
    if (*GetParam().error) {
        ASSERT_EQ(result.errors.size(), 1u) << errors;
        EXPECT_NE(errors.find(GetParam().error), std::string::npos) << errors;
    } else {
        EXPECT_TRUE(result.Ok()) << errors;
    }
    if (*GetParam().note) {
        ASSERT_EQ(result.notes.size(), 1u) << notes;
        EXPECT_NE(notes.find(GetParam().note), std::string::npos) << notes;
    } else {
        EXPECT_TRUE(result.notes.empty()) << notes;
    }
    EXPECT_EQ(GetParam().value(record), GetParam().expected);
}

// Clamping looks at the number as written, before it is narrowed: 18446744073709551615 and 1e300
// both become 1000, and -3000000000 becomes 0. It does not round, so 2.5 for Coin is still an
// error and the field stays 0. In Speeds the refused 25 is dropped, leaving 2 elements, whereas
// the refused Position component leaves y at 0. Floats appear as "1.000000" because std::to_string
// prints six decimals.
INSTANTIATE_TEST_SUITE_P(
    Limits, JsonLimitTest,
    ::testing::Values(
        LimitCase{R"({"Countdown":2147483647})", "Countdown: 2147483647 is outside 0..60", "",
                  [](const Bounded& b) { return std::to_string(b.Countdown); }, "5"},
        LimitCase{R"({"Countdown":60})", "", "", [](const Bounded& b) { return std::to_string(b.Countdown); }, "60"},
        LimitCase{R"({"Countdown":-1e300})", "Countdown: -1e+300 is outside 0..60", "",
                  [](const Bounded& b) { return std::to_string(b.Countdown); }, "5"},
        LimitCase{R"({"Size":1e30})", "Size: 1e+30 is outside 0..100", "",
                  [](const Bounded& b) { return std::to_string(b.Size); }, "1.000000"},
        LimitCase{R"({"Coin":2147483647})", "", "Coin: 2147483647 is outside 0..1000; read as 1000",
                  [](const Bounded& b) { return std::to_string(b.Coin); }, "1000"},
        LimitCase{R"({"Coin":-5})", "", "Coin: -5 is outside 0..1000; read as 0",
                  [](const Bounded& b) { return std::to_string(b.Coin); }, "0"},
        LimitCase{R"({"Coin":18446744073709551615})", "", "read as 1000",
                  [](const Bounded& b) { return std::to_string(b.Coin); }, "1000"},
        LimitCase{R"({"Coin":1e300})", "", "read as 1000", [](const Bounded& b) { return std::to_string(b.Coin); }, "1000"},
        LimitCase{R"({"Coin":2.5})", "Coin: expected a whole number", "",
                  [](const Bounded& b) { return std::to_string(b.Coin); }, "0"},
        LimitCase{R"({"Ratio":7})", "", "Ratio: 7 is outside 0..1; read as 1",
                  [](const Bounded& b) { return std::to_string(b.Ratio); }, "1.000000"},
        LimitCase{R"({"Ids":[1,-3000000000,4]})", "", "Ids[1]: -3000000000 is outside 0..9; read as 0",
                  [](const Bounded& b) { return std::to_string(b.Ids.size()); }, "3"},
        LimitCase{R"({"Ids":[1,2,3,4]})", "Ids: 4 elements are more than 3", "",
                  [](const Bounded& b) { return std::to_string(b.Ids.size()); }, "0"},
        LimitCase{R"({"Speeds":[1,25,2]})", "Speeds[1]: 25 is outside 0..20", "",
                  [](const Bounded& b) { return std::to_string(b.Speeds.size()); }, "2"},
        LimitCase{R"({"Position":[0,1e30,0]})", "Position[1]: 1e+30 is outside -100..100", "",
                  [](const Bounded& b) { return std::to_string(b.Position.y); }, "0.000000"},
        LimitCase{R"({"Title":"a long title"})", "Title: 12 bytes are more than 8", "",
                  [](const Bounded& b) { return b.Title; }, "t"},
        LimitCase{R"({"a":"b"})", "", "(record): \"a\" is not a field; ignored",
                  [](const Bounded& b) { return std::to_string(b.Countdown); }, "5"}));

// The first document is 15 bytes long, so the NUL sits at offset 15. The second document after it
// would set Countdown to 9; the value 7 shows that it was not read.
TEST(JsonTest, TextAfterANulByteIsNotedAndIgnored) {
    Bounded record;
    // The explicit length of 16 is needed: a std::string built from the literal alone would stop
    // at the leading NUL and be empty. It counts the NUL and the 15 bytes that follow.
    const std::string text = std::string(R"({"Countdown":7})") + std::string("\0{\"Countdown\":9}", 16);
    Json::ReadResult result = Json::Read(text, record);
    EXPECT_TRUE(result.Ok()) << result.Message();
    EXPECT_EQ(record.Countdown, 7);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0], "(record): the text ends at a NUL byte at offset 15; the 15 bytes after it are ignored");
}

// Breaks five fields directly in memory, with no text involved, and leaves the others at their
// defaults, which are within their limits.
TEST(JsonTest, LimitsAreCheckedOnRecordsInMemoryWithTheSamePaths) {
    Bounded record;
    record.Countdown = 2147483647;
    // Every ordered comparison with NaN is false, so a check written as "below the minimum or
    // above the maximum" would let it pass. It has to be reported as outside.
    record.Size = std::nanf("");
    record.Ids = {1, 2, 3, 4};
    record.Position.z = -1e30f;
    record.Title = "far too long";
    std::vector<std::string> errors = Json::CheckLimits(record);
    // The list is compared whole, so the errors must come in the order of the Fields calls.
    // Countdown prints as 2.14748e+09 here, with six significant digits, whereas reading text
    // reports the number in full.
    const std::vector<std::string> expected = {
        "Countdown: 2.14748e+09 is outside 0..60", "Size: nan is outside 0..100", "Ids: 4 elements are more than 3",
        "Position[2]: -1e+30 is outside -100..100", "Title: 12 bytes are more than 8"};
    EXPECT_EQ(errors, expected);
    // The defaults must satisfy their own limits; a changed default or a tightened range that
    // breaks this fails here.
    EXPECT_TRUE(Json::CheckLimits(Bounded{}).empty());
    // Writing ignores the limits: what is written is what is held.
    EXPECT_EQ(Json::Write(Bounded{}),
              R"({"Countdown":5,"Size":1,"Coin":0,"Ratio":0.5,"Ids":[],"Speeds":[],"Position":[0,0,0],"Title":"t"})");
}

}  // namespace
