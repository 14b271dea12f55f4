// The mix: bus gains, the master limiter that keeps a stack of sounds under full scale, and the
// suspension that holds every sound where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A clip whose every sample sits at `peak` of full scale (a square wave), `seconds` long.
AudioClipPtr Square(float peak, float seconds) {
    // The fractional part of the sample count is dropped by the cast, so a clip is at most one
    // sample shorter than asked.
    std::vector<float> mono(static_cast<size_t>(seconds * AudioClip::kFrequency));
    // The sign flips every 50 samples: 0 to 49 give i / 50 = 0 and sit at -peak, 50 to 99 give 1
    // and sit at +peak. The magnitude is the same everywhere, so a volume times the peak is the
    // exact level of a voice.
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = (i / 50) % 2 ? peak : -peak;
    return AudioClip::FromSamples("square", mono);
}

// One row of the limiter table: the summed level going in, the ceiling, and the gain expected
// back. Above the ceiling the gain is ceiling / loudest, as 0.89 / 1.78 = 0.5; in the other rows
// it is 1, and a NaN sum or a zero ceiling also counts as nothing to limit.
struct TargetCase {
    float loudest;
    float ceiling;
    float gain;
};

class LimiterTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(LimiterTarget, BringsTheSumToTheCeilingAndNeverAmplifies) {
    const TargetCase c = GetParam();
    EXPECT_NEAR(AudioLimiter::TargetGain(c.loudest, c.ceiling), c.gain, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimiterTarget,
                         ::testing::Values(TargetCase{0.0f, 0.89f, 1.0f},     // silence
                                           TargetCase{0.5f, 0.89f, 1.0f},     // under the ceiling
                                           TargetCase{0.89f, 0.89f, 1.0f},    // just at it
                                           TargetCase{1.78f, 0.89f, 0.5f},    // twice over
                                           TargetCase{8.9f, 0.89f, 0.1f},     // a big stack
                                           TargetCase{-1.0f, 0.89f, 1.0f},    // nonsense sums
                                           TargetCase{std::numeric_limits<float>::quiet_NaN(), 0.89f, 1.0f},
                                           TargetCase{2.0f, 0.0f, 1.0f}));    // no ceiling set

TEST(AudioLimiterTest, FallsAtOnceAndRecoversWithItsReleaseTime) {
    AudioMixSettings settings;
    settings.ceiling = 1.0f;
    settings.releaseSeconds = 0.25f;
    AudioLimiter limiter;
    // The target is 1 / 4 = 0.25 and it is reached with zero elapsed time, so the fall does not
    // depend on the frame length.
    EXPECT_FLOAT_EQ(limiter.Update(4.0f, 0.0f, settings), 0.25f) << "no time passes before a loud start is held down";
    // The stack ends: after one release time the gain has come 63 % of the way back.
    limiter.Update(0.0f, 0.25f, settings);
    // The gap to full gain was 0.75; after 0.25 s, one release time, it is 0.75 * e^-1 = 0.276,
    // which leaves a gain of about 0.724.
    EXPECT_NEAR(limiter.Gain(), 1.0f - 0.75f * std::exp(-1.0f), 1e-5f);
    // Sixty steps of 1/60 s make one second, four more release times: the gap shrinks to about
    // 0.276 * e^-4 = 0.005. The gain must come close to 1 without passing it.
    for (int i = 0; i < 60; ++i) limiter.Update(0.0f, 1.0f / 60.0f, settings);
    EXPECT_GT(limiter.Gain(), 0.98f);
    EXPECT_LE(limiter.Gain(), 1.0f);
}

class AudioMixTest : public ::testing::Test {
protected:
    // Every frame lasts 0.125 s, which a float holds exactly, so the times below can be worked out
    // by counting frames.
    testing_support::TestWorld world{0.125f};
    // Taken from the world, so it has to be declared after it: members are built in the order they
    // are declared.
    AudioSystem& audio = world.engine.System<AudioSystem>();

    // Each call makes its own object, so the sources share nothing but the clip. The pointer
    // returned is not an owning one.
    AudioSource* Source(const AudioClipPtr& clip, bool music = false) {
        AudioSource* source = CreateObject("Speaker")->AddComponent<AudioSource>();
        source->SetMusic(music);
        source->SetClip(clip);
        return source;
    }
    // The loudest the device can hear from what plays now: each voice's mixed volume times its
    // clip's peak, summed.
    float Heard() const {
        float sum = 0.0f;
        for (const AudioSource* source : audio.Sources())
            if (source->IsPlaying()) sum += source->MixedVolume() * source->Clip()->Peak();
        return sum;
    }
};

TEST_F(AudioMixTest, EachBusScalesItsSources) {
    AudioMixSettings mix;
    mix.effectsGain = 0.5f;
    mix.musicGain = 0.25f;
    audio.SetMix(mix);
    AudioClipPtr clip = Square(0.1f, 1.0f);
    AudioSource* effect = Source(clip);
    AudioSource* music = Source(clip, true);
    effect->SetVolume(0.8f);
    music->SetVolume(0.8f);
    EXPECT_EQ(effect->Bus(), AudioBus::Effects);
    EXPECT_EQ(music->Bus(), AudioBus::Music);
    // The volume is multiplied by the gain of its bus: 0.8 * 0.5 = 0.4 here and 0.8 * 0.25 = 0.2
    // for music. Neither source plays, so the limiter has no sum to hold down.
    EXPECT_FLOAT_EQ(effect->MixedVolume(), 0.4f);
    EXPECT_FLOAT_EQ(music->MixedVolume(), 0.2f);
    // Attenuation is one more factor: 0.8 * 0.5 * 0.5 = 0.2.
    effect->SetAttenuation(0.5f);
    EXPECT_FLOAT_EQ(effect->MixedVolume(), 0.2f);
}

TEST_F(AudioMixTest, AStackOfSoundsStartedInOneFrameStaysUnderTheCeiling) {
    AudioClipPtr loud = Square(0.9f, 1.0f);
    std::vector<AudioSource*> sources;
    // Five peaks of 0.9 add up to 4.5 before the effects gain, well past full scale.
    for (int i = 0; i < 5; ++i) sources.push_back(Source(loud));
    for (AudioSource* source : sources) {
        source->Play();
        // Held under the ceiling at every start, not only at the next frame.
        EXPECT_LE(Heard(), audio.Mix().ceiling + 1e-4f);
    }
    EXPECT_NEAR(Heard(), audio.Mix().ceiling, 1e-4f) << "held down to the ceiling, not below it";
    // The sum the limiter works on already includes the bus gain, so the effects gain belongs in
    // the divisor.
    EXPECT_NEAR(audio.LimiterGain(), audio.Mix().ceiling / (5 * 0.9f * audio.Mix().effectsGain), 1e-4f);
}

TEST_F(AudioMixTest, OneSoundUnderTheCeilingIsLeftAlone) {
    // This rests on the default mix: 0.9 times the default effects gain must not exceed the
    // default ceiling.
    Source(Square(0.9f, 1.0f))->Play();
    EXPECT_FLOAT_EQ(audio.LimiterGain(), 1.0f);
}

TEST_F(AudioMixTest, TheGainComesBackWhenTheStackEnds) {
    AudioClipPtr shortLoud = Square(0.9f, 0.25f);
    AudioClipPtr longSoft = Square(0.3f, 4.0f);
    AudioSource* soft = Source(longSoft);
    soft->Play();
    // With the soft sound the peaks come to 0.3 + 4 * 0.9 = 3.9 before the effects gain.
    for (int i = 0; i < 4; ++i) Source(shortLoud)->Play();
    const float held = audio.LimiterGain();
    // Stops the test here if the stack was barely held, since the recovery below would then show
    // nothing.
    ASSERT_LT(held, 0.5f);
    world.Frames(3);  // the short ones have ended
    EXPECT_GT(audio.LimiterGain(), held);
    // Eight more frames are one second, time enough for the release to bring the gain within 0.01
    // of full.
    world.Frames(8);
    EXPECT_NEAR(audio.LimiterGain(), 1.0f, 0.01f);
    // The soft source is at full volume, so with the limiter open the effects gain is all that is
    // left of its mixed volume.
    EXPECT_NEAR(soft->MixedVolume(), audio.Mix().effectsGain, 0.01f);
}

TEST_F(AudioMixTest, ALouderVolumeOnAPlayingSourceIsLimitedToo) {
    AudioClipPtr loud = Square(0.9f, 2.0f);
    AudioSource* first = Source(loud);
    AudioSource* second = Source(loud);
    first->Play();
    // At a tenth of its volume the second sound brings the peaks to 0.9 + 0.09 = 0.99 before the
    // effects gain, which is still under the ceiling.
    second->SetVolume(0.1f);
    second->Play();
    EXPECT_FLOAT_EQ(audio.LimiterGain(), 1.0f);
    // Now the peaks reach 1.8. No frame runs before the check, so the volume change itself has to
    // bring the limiter up to date.
    second->SetVolume(1.0f);
    EXPECT_LE(Heard(), audio.Mix().ceiling + 1e-4f);
}

TEST_F(AudioMixTest, SettingsOutOfRangeAreClamped) {
    AudioMixSettings wild;
    wild.effectsGain = 3.0f;
    wild.musicGain = -1.0f;
    // Infinity and NaN end up at the default values, unlike the two gains above, which go to the
    // nearest end of 0 to 1. NaN compares false with every number, so it has no nearest end.
    wild.ceiling = std::numeric_limits<float>::infinity();
    wild.releaseSeconds = std::numeric_limits<float>::quiet_NaN();
    audio.SetMix(wild);
    EXPECT_FLOAT_EQ(audio.Mix().effectsGain, 1.0f);
    EXPECT_FLOAT_EQ(audio.Mix().musicGain, 0.0f);
    EXPECT_FLOAT_EQ(audio.Mix().ceiling, AudioMixSettings{}.ceiling);
    EXPECT_FLOAT_EQ(audio.Mix().releaseSeconds, AudioMixSettings{}.releaseSeconds);
}

TEST_F(AudioMixTest, SuspendedSoundsHoldWhereTheyAreAndGoOnAfter) {
    AudioClipPtr clip = Square(0.2f, 1.0f);
    AudioSource* playing = Source(clip);
    AudioSource* paused = Source(clip);
    playing->Play();
    paused->Play();
    world.Frames(2);
    // Paused at 0.25 s by its own call, to tell this state apart from the suspension that follows.
    paused->Pause();
    audio.SetSuspended(true);
    world.Frames(4);
    EXPECT_FLOAT_EQ(playing->Time(), 0.25f) << "no time runs while suspended";
    // Suspension is not a pause of the source: it still reports that it plays while its time
    // stands still.
    EXPECT_TRUE(playing->IsPlaying());
    AudioSource* late = Source(clip);
    late->Play();
    world.Frames(2);
    EXPECT_FLOAT_EQ(late->Time(), 0.0f) << "a sound started while suspended waits too";
    audio.SetSuspended(false);
    // Two frames add 0.25 s to both running sounds: 0.25 to 0.5 for the first, 0 to 0.25 for the
    // late one.
    world.Frames(2);
    EXPECT_FLOAT_EQ(playing->Time(), 0.5f);
    EXPECT_FLOAT_EQ(late->Time(), 0.25f);
    EXPECT_TRUE(paused->IsPaused()) << "a source paused on its own stays paused";
    EXPECT_FLOAT_EQ(paused->Time(), 0.25f);
}

TEST_F(AudioMixTest, PlayNotesItsFrame) {
    AudioSource* source = Source(Square(0.2f, 1.0f));
    // Moves the frame count on first, so that a start frame left at zero would not pass.
    world.Frames(3);
    source->Play();
    EXPECT_EQ(source->StartFrame(), world.engine.GetClock().frameCount);
}

}  // namespace
