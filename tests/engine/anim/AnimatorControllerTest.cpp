// Reading animator graphs: faults are reported with the file and the field, and the rest loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using namespace engine;

namespace {

// One broken graph and what must survive it. The message is matched as a part of the warning, so
// it needs just the words that identify the fault.
struct FaultCase {
    // Becomes the suffix of the generated test name, so it must be unique in the list and hold
    // nothing but letters, digits and underscores.
    const char* name;
    const char* json;
    const char* message;  // expected in a warning
    int layers;           // layers that still load
    int states;           // states of the first layer that still load (when layers > 0)
};

class ControllerFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ControllerFaultTest, ReportsTheFieldAndKeepsWhatIsUsable) {
    const FaultCase& c = GetParam();
    // Must exist before the graph is read, because the warnings are raised during loading.
    LogCapture capture;
    // No library is passed, so clip names can be found in the graph's own "clips" alone.
    auto controller = AnimatorController::FromJson(c.json, "graph.json", nullptr);
    // Even text that is not JSON yields a controller, an empty one, so callers need no null check
    // for a bad graph.
    ASSERT_NE(controller, nullptr);
    // On a mismatch the first captured entry is printed, which usually shows what the loader said
    // instead.
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.message)) << (capture.Entries().empty() ? "(no entry)"
                                                                                              : capture.Entries()[0].message);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "graph.json"));
    EXPECT_EQ(static_cast<int>(controller->layers.size()), c.layers);
    // Guards the index below, since the first three cases load no layer at all.
    if (c.layers > 0) {
        EXPECT_EQ(static_cast<int>(controller->layers[0].states.size()), c.states);
    }
}

// The expected counts show how far a fault reaches. Unreadable JSON, nesting that is too deep or
// absent layers leave nothing. A nameless or repeated state costs that state alone, so two
// declared states become one. A fault in a clip reference, speed, initial name, transition,
// condition, parameter or event costs no state: the transition cases that declare "a" and "b"
// still expect 2. Indices in the messages count entries as written in the graph, so the nameless
// first state is reported as states[0] although "a" loads after it.
INSTANTIATE_TEST_SUITE_P(
    Faults, ControllerFaultTest,
    ::testing::Values(
        FaultCase{"NotJson", "{ nope", "not valid JSON", 0, 0},
        FaultCase{"TooDeep", "[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]", "too deep", 0, 0},
        FaultCase{"NoLayers", R"({"parameters": []})", "layers is missing", 0, 0},
        FaultCase{"StateWithoutName", R"({"layers": [{"states": [{"clip": "x"}, {"name": "a"}]}]})",
                  "layers[0].states[0].name is missing", 1, 1},
        FaultCase{"RepeatedState", R"({"layers": [{"states": [{"name": "a"}, {"name": "a"}]}]})",
                  "layers[0].states[1].name repeats", 1, 1},
        FaultCase{"MissingClip", R"({"layers": [{"states": [{"name": "a", "clip": "ghost"}]}]})",
                  "names no clip ('ghost')", 1, 1},
        FaultCase{"BadSpeed", R"({"layers": [{"states": [{"name": "a", "speed": -3}]}]})",
                  "layers[0].states[0].speed is out of range", 1, 1},
        FaultCase{"UnknownInitial", R"({"layers": [{"initial": "z", "states": [{"name": "a"}]}]})",
                  "layers[0].initial names no state", 1, 1},
        FaultCase{"TransitionToNowhere",
                  R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]}]})",
                  "does not exist", 1, 1},
        FaultCase{"TransitionThatAlwaysFires",
                  R"({"layers": [{"states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b"}]}]})",
                  "neither an exit time nor a condition", 1, 2},
        FaultCase{"ConditionOnUnknownParameter",
                  R"({"layers": [{"states": [{"name": "a"}, {"name": "b"}],
                      "transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "go"}]}]}]})",
                  "names no parameter ('go')", 1, 2},
        FaultCase{"ConditionOfTheWrongKind",
                  R"({"parameters": [{"name": "go", "type": "trigger"}],
                      "layers": [{"states": [{"name": "a"}, {"name": "b"}],
                      "transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "go", "op": "greater", "value": 1}]}]}]})",
                  "does not suit", 1, 2},
        FaultCase{"NumericConditionWithoutValue",
                  R"({"parameters": [{"name": "v", "type": "float"}],
                      "layers": [{"states": [{"name": "a"}, {"name": "b"}],
                      "transitions": [{"from": "a", "to": "b", "conditions": [{"parameter": "v", "op": "less"}]}]}]})",
                  "value is missing", 1, 2},
        FaultCase{"UnknownParameterType", R"({"parameters": [{"name": "v", "type": "colour"}], "layers": [{"states": [{"name": "a"}]}]})",
                  "parameters[0].type is not", 1, 1},
        FaultCase{"EventWithoutCode",
                  R"({"clips": [{"name": "c", "length": 1, "events": [{"time": 0.5}]}], "layers": [{"states": [{"name": "c"}]}]})",
                  "clips[0].events[0] needs an integer code", 1, 1},
        FaultCase{"EventPastTheEnd",
                  R"({"clips": [{"name": "c", "length": 1, "events": [{"time": 2, "code": 1}]}], "layers": [{"states": [{"name": "c"}]}]})",
                  "clips[0].events[0].time is out of range", 1, 1}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Covers the three ways a state finds its clip. "walk" names none and so takes the clip of its own
// name, from the library and not the file; "pause" names "wait", which the file alone has; "empty"
// matches nothing.
TEST(AnimatorControllerTest, LibraryClipsWinOverTheFilesOwnAndStatesDefaultToTheirOwnName) {
    ClipLibrary library;
    // The event is chained onto the clip that Add returns, so it belongs to the library's entry.
    // Length 0.8, the loop flag and code 7 differ from the file's 3 second "walk", which makes the
    // source of the clip visible.
    library.Add(AnimationClip("walk", 0.8f, true)).AddEvent(0.4f, 7);
    auto controller = AnimatorController::FromJson(
        R"({"clips": [{"name": "walk", "length": 3}, {"name": "wait", "length": 2}],
            "layers": [{"states": [{"name": "walk"}, {"name": "pause", "clip": "wait"}, {"name": "empty"}]}]})",
        "graph.json", &library);
    ASSERT_EQ(controller->layers.size(), 1u);
    const auto& states = controller->layers[0].states;
    ASSERT_EQ(states.size(), 3u);
    EXPECT_FLOAT_EQ(states[0].Length(), 0.8f);
    EXPECT_TRUE(states[0].Loop());
    ASSERT_EQ(states[0].clip->Events().size(), 1u);
    EXPECT_EQ(states[0].clip->Events()[0].code, 7);
    EXPECT_FLOAT_EQ(states[1].Length(), 2.0f);
    // A state without a clip still has a length of 1 second, so normalised time and exit times
    // keep a meaning for it.
    EXPECT_EQ(states[2].clip, nullptr);
    EXPECT_FLOAT_EQ(states[2].Length(), 1.0f);
}

// Settings are read back by type, with conversion between numbers but not from text to number.
TEST(AnimatorControllerTest, BehaviourSettingsKeepTheirTypes) {
    auto controller = AnimatorController::FromJson(
        R"({"layers": [{"states": [{"name": "a", "behaviours": [
            {"type": "Wait", "time": 1.5, "loop": true, "label": "x", "to": [1, 2, 3], "bad": {"k": 1}}]}]}]})",
        "graph.json", nullptr);
    ASSERT_EQ(controller->layers.size(), 1u);
    const auto& behaviours = controller->layers[0].states[0].behaviours;
    ASSERT_EQ(behaviours.size(), 1u);
    const StateBehaviourSettings& settings = behaviours[0].settings;
    EXPECT_EQ(behaviours[0].type, "Wait");
    EXPECT_FLOAT_EQ(settings.GetFloat("time"), 1.5f);
    // 1.5 read as an integer is rounded to 2; truncation would give 1 and a failed lookup the
    // fallback 9.
    EXPECT_EQ(settings.GetInt("time", 9), 2);
    EXPECT_TRUE(settings.GetBool("loop"));
    EXPECT_EQ(settings.GetString("label"), "x");
    EXPECT_EQ(settings.GetVector3("to"), Vector3(1, 2, 3));
    // A nested object is not a supported setting, so it is left out while its neighbours stay.
    EXPECT_FALSE(settings.Has("bad"));
    EXPECT_FLOAT_EQ(settings.GetFloat("label", -1.0f), -1.0f) << "a text read as a number gives the fallback";
}

TEST(AnimatorControllerTest, AssetPathsThatLeaveTheAssetsFolderAreRefused) {
    // The paths include a climb out at the start, an absolute path, and one that goes down a
    // folder and then up two.
    for (const char* path : {"../secrets.json", "/etc/passwd", "anim/../../x.json", ""}) {
        // A new capture for each path, so that a warning about one cannot satisfy the check for
        // the next.
        LogCapture capture;
        auto controller = AnimatorController::LoadAsset(path, nullptr);
        // A refusal gives an empty controller, not a null one.
        EXPECT_TRUE(controller->layers.empty()) << path;
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "refused")) << path;
    }
}

TEST(AnimatorControllerTest, LoadsAFileAndReportsAMissingOne) {
    auto dir = Paths::DataDir() / "graphs";
    std::filesystem::create_directories(dir);
    {
        // The inner scope closes the stream, which flushes the text to disk before LoadFile reads
        // it.
        std::ofstream out(dir / "g.json");
        out << R"({"layers": [{"name": "Base", "states": [{"name": "a"}]}]})";
    }
    auto loaded = AnimatorController::LoadFile(dir / "g.json", nullptr);
    ASSERT_EQ(loaded->layers.size(), 1u);
    // FindLayer gives the layer's index, so 0 here means the first layer was found.
    EXPECT_EQ(loaded->FindLayer("Base"), 0);
    // Started after the good load, so the warning checked below can come from the absent file
    // alone.
    LogCapture capture;
    auto missing = AnimatorController::LoadFile(dir / "none.json", nullptr);
    EXPECT_TRUE(missing->layers.empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "none.json"));
}

}  // namespace
