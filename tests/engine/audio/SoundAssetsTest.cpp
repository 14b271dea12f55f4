// The generated sounds in assets/audio: every one the game needs loads, has a sensible length,
// is loud enough without clipping, and the music loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

using namespace engine;

namespace {

// The bounds are in seconds and inclusive. The loop flag picks the check of the ends: a seam that
// joins for music, near silence at both ends for a single sound.
struct SoundCase {
    const char* name;
    float minSeconds;
    float maxSeconds;
    bool loop;
};

class SoundAssetsTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundAssetsTest, LoadsWithGoodLevels) {
    const SoundCase& c = GetParam();
    AudioClipPtr clip = AudioClip::Load(std::string("audio/") + c.name);
    // Ends the test for a missing sound, since the clip is dereferenced from here on.
    ASSERT_TRUE(clip) << c.name;
    EXPECT_GE(clip->Length(), c.minSeconds);
    EXPECT_LE(clip->Length(), c.maxSeconds);

    const std::vector<int16_t>& s = clip->Samples();
    int peak = 0;
    // Summed as double: squares of 16-bit samples reach about 1.07e9, so an int would overflow
    // after two loud ones.
    double energy = 0.0;
    for (int16_t v : s) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        energy += static_cast<double>(v) * v;
    }
    // Root mean square as a share of full scale, over both channels together.
    const double rms = std::sqrt(energy / static_cast<double>(s.size())) / 32768.0;
    EXPECT_LT(peak, 32440) << "clips";  // 0.99 of full scale
    // 3276 is about a tenth of full scale.
    EXPECT_GT(peak, 3276) << "too quiet";
    EXPECT_GT(rms, 0.01);
    EXPECT_LT(rms, 0.35) << "much louder than the others";

    const auto first = static_cast<int>(s[0]);
    const auto last = static_cast<int>(s[s.size() - 1]);
    if (c.loop) {
        // Joined end to start the step is no bigger than the steps inside the loop.
        int biggestStep = 0;
        // Steps of two compare samples of the same channel, as left and right are interleaved.
        for (size_t i = 2; i < s.size(); i += 2)
            biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 2]));
        EXPECT_LE(std::abs(last - first), biggestStep);
        // A fixed bound as well, for a loop with one huge step inside would let a bad seam through
        // the check above.
        EXPECT_LT(std::abs(last - first), 1200);
    } else {
        // 656 is about 0.02 of full scale; starting or stopping further from zero is heard as a
        // jump.
        EXPECT_LT(std::abs(first), 656) << "starts with a click";
        EXPECT_LT(std::abs(last), 656) << "ends with a click";
    }
}

// The last argument names each case after its sound. GoogleTest needs these names unique and made
// of letters, digits and underscores, so a sound name with a dash or a dot would not do.
INSTANTIATE_TEST_SUITE_P(
    Game, SoundAssetsTest,
    ::testing::Values(SoundCase{"footstep", 0.05f, 0.4f, false}, SoundCase{"catch", 0.2f, 1.5f, false},
                      SoundCase{"cage", 0.3f, 2.0f, false}, SoundCase{"rescue", 0.2f, 1.5f, false},
                      SoundCase{"coin", 0.1f, 1.0f, false}, SoundCase{"win", 1.0f, 3.0f, false},
                      SoundCase{"lose", 1.0f, 3.0f, false}, SoundCase{"countdown", 0.05f, 0.5f, false},
                      SoundCase{"killer_laugh", 1.0f, 3.0f, false}, SoundCase{"button", 0.03f, 0.3f, false},
                      SoundCase{"door", 0.3f, 2.0f, false}, SoundCase{"mud_splash", 0.2f, 1.5f, false},
                      SoundCase{"music_calm", 10.0f, 20.0f, true},
                      SoundCase{"music_tense", 10.0f, 20.0f, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
