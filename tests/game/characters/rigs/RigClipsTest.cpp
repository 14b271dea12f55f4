// The rigs' clips and graphs: every state plays a posing clip, the variant counts exist, the
// poses stay finite, and the events sit where the characters expect them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/BipedRig.h"
#include "engine/core/Log.h"
#include "game/characters/rigs/KillerArmModel.h"
#include "game/characters/rigs/RigClips.h"
#include "support/TestWorld.h"

namespace {

// Loads animation graphs together with their clip libraries and walks the states of the single
// layer, then samples the libraries' clips on a built biped rig and reads their event lists. Each
// GraphCase row becomes one run of the parameterised test. The other two tests skip the graph
// files and go straight to the libraries, so a bad clip shows up there even if no graph state uses
// it.
struct GraphCase {
    const char* name;
    const char* file;
    const engine::ClipLibrary* clips;
    const int* variants;  // null: no families
};

// The position in this list is also the index into a rig's variants array, so the order must match
// that array. Entry 0 is a placeholder that the family loop skips by starting at 1.
const char* const kFamilies[11] = {"none", "idle", "walk", "run", "jump", "attack",
                                   "surprise", "scare", "win", "fail", "die"};

class RigGraphTest : public ::testing::TestWithParam<GraphCase> {};

TEST_P(RigGraphTest, LoadsCleanlyAndEveryStatePlaysAPosingClip) {
    const GraphCase& c = GetParam();
    // The capture must exist before the load, since it is what counts the warnings the load gives
    // off.
    engine::LogCapture capture;
    auto graph = engine::AnimatorController::LoadAsset(c.file, c.clips);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0) << (capture.Entries().empty() ? "" : capture.Entries()[0].message);
    ASSERT_EQ(graph->layers.size(), 1u);
    for (const engine::AnimatorState& state : graph->layers[0].states) {
        ASSERT_NE(state.clip, nullptr) << state.name;
        EXPECT_TRUE(state.clip->HasPose()) << state.name;
        EXPECT_EQ(state.clip->Name(), state.name);
    }
    if (!c.variants) return;
    // The driver asks for <family><NN> with NN from 01 to the count.
    for (int family = 1; family < 11; ++family) {
        // A family with a count of 0 still needs its 01 state. A count of 2 at index 5 asks for
        // attack01 and attack02.
        int count = std::max(1, c.variants[family]);
        for (int v = 1; v <= count; ++v) {
            char name[32];
            std::snprintf(name, sizeof(name), "%s%02d", kFamilies[family], v);
            EXPECT_GE(graph->layers[0].FindState(name), 0) << c.name << " lacks " << name;
        }
    }
}

// Both arms read the same graph file and differ only in the clip library, so one set of state
// names has to resolve in both. Their null variants end the test before the family check.
INSTANTIATE_TEST_SUITE_P(
    Rigs, RigGraphTest,
    ::testing::Values(GraphCase{"Human", "anim/human.json", &RigClips::Human(), RigClips::kHumanVariants},
                      GraphCase{"Monster", "anim/monster.json", &RigClips::Monster(), RigClips::kMonsterVariants},
                      GraphCase{"RightArm", "anim/killer_arm.json", &RigClips::KillerArm(false), nullptr},
                      GraphCase{"LeftArm", "anim/killer_arm.json", &RigClips::KillerArm(true), nullptr}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Besides being finite, the rotation must have unit length within 0.001, because a quaternion of
// another length is no pure rotation.
bool Finite(const engine::BoneSample& s) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(s.position[i]) || !std::isfinite(s.scale[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(s.rotation[i])) return false;
    return std::fabs(glm::length(s.rotation) - 1.0f) < 1e-3f;
}

TEST(RigClipsTest, EveryPoseIsFiniteOverTheWholeClip) {
    testing_support::TestWorld world;
    auto* rig = engine::CreateObject("rig")->AddComponent<engine::BipedRig>();
    rig->Build({});
    for (const engine::ClipLibrary* library :
         {&RigClips::Human(), &RigClips::Monster(), &RigClips::KillerArm(false), &RigClips::KillerArm(true)}) {
        for (const auto& clip : library->Clips()) {
            // Takes 21 samples with both ends included: step 0 is time 0, step 10 the middle and
            // step 20 the full length.
            for (int step = 0; step <= 20; ++step) {
                engine::Pose pose;
                // Each sample starts again from the bind pose, so nothing left by the previous
                // step can hide a bad value.
                pose.Reset(rig->BindPose());
                clip->Sample(pose, clip->Length() * step / 20.0f);
                for (int b = 0; b < pose.BoneCount(); ++b)
                    ASSERT_TRUE(Finite(pose.Bone(b))) << clip->Name() << " bone " << b << " step " << step;
            }
        }
    }
}

// An empty codes list is a check too: that clip must carry no events at all.
struct EventCase {
    const engine::ClipLibrary* library;
    const char* clip;
    std::vector<int> codes;
};

TEST(RigClipsTest, BlowsAndEndsCarryTheirCodesInOrder) {
    const EventCase cases[] = {
        {&RigClips::Human(), "attack01", {1, 2}},           {&RigClips::Human(), "slap01", {25}},
        {&RigClips::Monster(), "attack01", {1, 2}},         {&RigClips::Monster(), "attack02", {1, 2}},
        {&RigClips::KillerArm(false), "killer_arm_attack", {1, 2}},
        {&RigClips::KillerArm(true), "killer_arm_attack", {1, 2}},
        {&RigClips::Human(), "idle01", {}},                 {&RigClips::Monster(), "run01", {}},
    };
    for (const EventCase& c : cases) {
        engine::ClipRef clip = c.library->Find(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        std::vector<int> codes;
        for (const auto& event : clip->Events()) codes.push_back(event.code);
        EXPECT_EQ(codes, c.codes) << c.clip;
        // Only the two-code rows have an order to check; the first event must come strictly before
        // the second, which falls on the clip's last moment.
        if (c.codes.size() == 2) {
            EXPECT_LT(clip->Events()[0].time, clip->Events()[1].time);
            EXPECT_FLOAT_EQ(clip->Events()[1].time, clip->Length()) << "the attack ends with its clip";
        }
    }
}

}  // namespace
