// Ease curves at known points, their ends, and the symmetry between the in, out and in-out forms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Two tests loop over this table, so a curve that is not listed here is skipped by them without
// any failure. It holds Linear plus ten families of three forms.
const Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

struct Point {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, KnownPoints) {
    // The expected values follow from the formulas. InOutQuad is 2t² in the first half, so 0.25
    // gives 0.125, and its mirror in the second half gives 0.875 at 0.75. InExpo at 0.5 is 2^-5 =
    // 0.03125. InBack is t²(2.70158t - 1.70158), about -0.0877 at 0.5, already below zero.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1.0f - 0.03125f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // first landing
        {Ease::OutBounce, 2.0f / 2.75f, 1.0f},  // second landing
        {Ease::InBack, 0.5f, 0.125f * (2.70158f * 0.5f - 1.70158f) * 2.0f},
    };
    for (const Point& p : points)
        EXPECT_NEAR(EvaluateEase(p.ease, p.t), p.expected, 1e-4f) << EaseName(p.ease) << " at " << p.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneAndClampsOutside) {
    for (Ease ease : kAll) {
        // The ends need exact values, not merely close ones. The plain formula 2^(10(t-1)) gives
        // about 0.001 at t = 0, so an exponential curve must treat its ends separately to pass.
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 0.0f), 0.0f) << EaseName(ease);
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 1.0f), 1.0f) << EaseName(ease);
        EXPECT_FLOAT_EQ(EvaluateEase(ease, -0.5f), 0.0f) << EaseName(ease);
        EXPECT_FLOAT_EQ(EvaluateEase(ease, 2.0f), 1.0f) << EaseName(ease);
        // NaN fails every ordered comparison, so a plain range check can let it through. It has to
        // come out as the start value, or it would spread into whatever is being tweened.
        EXPECT_FLOAT_EQ(EvaluateEase(ease, std::nanf("")), 0.0f) << EaseName(ease);
        // Near the ends the curves approach their end values (no jump at the clamp).
        EXPECT_NEAR(EvaluateEase(ease, 1e-6f), 0.0f, 2e-3f) << EaseName(ease);
        // The slack of 2e-3 is needed by the steepest ends. A circular curve is already
        // sqrt(2e-6), about 0.0014, away from its end after a step of only 1e-6.
        EXPECT_NEAR(EvaluateEase(ease, 1.0f - 1e-6f), 1.0f, 2e-3f) << EaseName(ease);
    }
}

TEST(EaseTest, InIsOutMirroredAndInOutIsPointSymmetric) {
    // The order within a row matters, because the loop reads index 0 as the in form, 1 as the out
    // form and 2 as the in-out form.
    const Ease triples[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& triple : triples) {
        // Samples run from 0.05 to about 0.95. The next step would be near 1.05, so rounding in
        // the repeated addition cannot change how many there are.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For example InQuad(0.05) = 0.0025, and OutQuad(0.95) = 0.9975, which is 1 - 0.0025.
            EXPECT_NEAR(EvaluateEase(triple[0], t), 1.0f - EvaluateEase(triple[1], 1.0f - t), 1e-4f)
                << EaseName(triple[0]) << " at " << t;
            EXPECT_NEAR(EvaluateEase(triple[2], t), 1.0f - EvaluateEase(triple[2], 1.0f - t), 1e-4f)
                << EaseName(triple[2]) << " at " << t;
        }
        // Point symmetry forces 0.5 at the middle. The loop above steps from 0.45 to 0.55 and so
        // never samples it.
        EXPECT_NEAR(EvaluateEase(triple[2], 0.5f), 0.5f, 1e-4f) << EaseName(triple[2]);
    }
}

TEST(EaseTest, PlainCurvesRiseSteadilyWhileBackAndElasticOvershoot) {
    for (Ease ease : kAll) {
        const bool overshoots = ease == Ease::InBack || ease == Ease::OutBack || ease == Ease::InOutBack ||
                                ease == Ease::InElastic || ease == Ease::OutElastic ||
                                ease == Ease::InOutElastic;
        // Starting from the range 0 to 1 means that only values outside it move these two, so
        // afterwards they measure the overshoot directly.
        float previous = 0.0f, lowest = 0.0f, highest = 1.0f;
        bool steady = true;
        for (int i = 1; i <= 200; ++i) {
            float value = EvaluateEase(ease, i / 200.0f);
            // The bounce forms fall back between landings, so they are excused from rising
            // steadily, but they must still stay within 0 and 1 below.
            if (value < previous - 1e-6f && ease != Ease::InBounce && ease != Ease::OutBounce &&
                ease != Ease::InOutBounce)
                steady = false;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            previous = value;
        }
        if (overshoots) {
            // Either side is enough, since an in form dips below 0 at its start while an out form
            // passes 1 near its end.
            EXPECT_TRUE(lowest < -0.01f || highest > 1.01f) << EaseName(ease);
        } else {
            EXPECT_TRUE(steady) << EaseName(ease);
            EXPECT_GE(lowest, -1e-6f) << EaseName(ease);
            EXPECT_LE(highest, 1.0f + 1e-6f) << EaseName(ease);
        }
    }
    // The back-out overshoot is the slight one the pop-in animations rely on (about 10 %).
    float peak = 0.0f;
    // With the constant 1.70158 the peak lies near t = 0.58 at 1.1, so steps of 0.001 come close
    // enough to it for the 0.01 tolerance.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EvaluateEase(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);
}

}  // namespace
