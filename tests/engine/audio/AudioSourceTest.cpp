// Audio sources on the silent device: what plays, for how long, at which pitch and volume.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A sine at half of full scale. FromSamples takes one channel, while the finished clip holds
// interleaved stereo, two values a frame.
AudioClipPtr Tone(float seconds, float frequency = 440.0f) {
    std::vector<float> mono(static_cast<size_t>(seconds * AudioClip::kFrequency));
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] =
            0.5f * std::sin(2.0f * Mathf::PI * frequency * static_cast<float>(i) / AudioClip::kFrequency);
    return AudioClip::FromSamples("tone", mono);
}

// Frames of 0.125 s so that clip ends fall exactly on frames.
class AudioSourceTest : public ::testing::Test {
protected:
    testing_support::TestWorld world{0.125f};
    // One clip of one second, eight frames long, shared by the sources of a test.
    AudioClipPtr second = Tone(1.0f);

    AudioSource* MakeSource(const char* name = "Speaker") {
        AudioSource* source = CreateObject(name)->AddComponent<AudioSource>();
        source->SetClip(second);
        return source;
    }
};

TEST_F(AudioSourceTest, HeadlessRunsUseTheSilentDevice) {
    MakeSource();
    AudioSystem& audio = world.engine.System<AudioSystem>();
    EXPECT_TRUE(audio.HasDevice());
    // An exact match on the driver name, so a run that opened real sound hardware would fail here.
    EXPECT_EQ(audio.DriverName(), "dummy");
}

TEST_F(AudioSourceTest, AOneShotPlaysForItsLengthThenStops) {
    AudioSource* source = MakeSource();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    world.Frames(3);
    EXPECT_FLOAT_EQ(source->Time(), 0.375f);
    // Seven frames in all, 0.875 s: one frame short of the end.
    world.Frames(4);
    EXPECT_TRUE(source->IsPlaying());
    world.Frames(1);
    EXPECT_FALSE(source->IsPlaying());
    // A sound that ran out goes back to time 0 and does not stay at the clip's length.
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(world.engine.System<AudioSystem>().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheBeginning) {
    AudioSource* source = MakeSource();
    source->Play();
    // Six frames reach 0.75 s. Without the restart the sound would end two frames later, so still
    // playing after seven more shows that it began anew.
    world.Frames(6);
    source->Play();
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    world.Frames(7);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ALoopWrapsAndClearingTheLoopLetsThePassFinish) {
    AudioSource* source = MakeSource();
    source->SetLoop(true);
    source->Play();
    // Ten frames are 1.25 s, one full pass and 0.25 s of the next.
    world.Frames(10);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    // Clearing the loop does not cut the sound: from 0.25 s five frames lead to 0.875 s, and the
    // sixth ends the pass.
    source->SetLoop(false);
    world.Frames(5);
    EXPECT_TRUE(source->IsPlaying());
    world.Frames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PitchResamplesAndChangesHowLongItPlays) {
    AudioSource* source = MakeSource();
    source->SetPitch(2.0f);
    source->Play();
    world.Frames(1);
    // Time counts seconds of the clip and not of the clock: at pitch 2 a frame of 0.125 s covers
    // 0.25 s, so four frames use up the whole second.
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    world.Frames(3);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(second->SamplesAtPitch(2.0f).size(), second->Samples().size() / 2);
    // Addresses are compared: at pitch 1 the clip hands out its own samples and makes no copy.
    EXPECT_EQ(&second->SamplesAtPitch(1.0f), &second->Samples());
    // The resampled tone is an octave up: twice as many zero crossings per sample.
    auto crossings = [](const std::vector<int16_t>& s) {
        // The samples are interleaved stereo, so steps of two stay on the left channel. Dividing
        // by the size makes clips of different lengths comparable: the same crossings in half the
        // samples give a ratio of 2.
        int n = 0;
        for (size_t i = 2; i < s.size(); i += 2) n += (s[i - 2] < 0) != (s[i] < 0);
        return static_cast<double>(n) / static_cast<double>(s.size());
    };
    EXPECT_NEAR(crossings(second->SamplesAtPitch(2.0f)) / crossings(second->Samples()), 2.0, 0.02);
    // 100 is brought down to 4, the highest pitch a source takes.
    source->SetPitch(100.0f);
    EXPECT_FLOAT_EQ(source->Pitch(), 4.0f);
}

TEST_F(AudioSourceTest, PitchedCopiesAreKeptAndBoundedInNumber) {
    // The address is kept so that the check after the loop can tell whether making further copies
    // moved or replaced this one.
    const std::vector<int16_t>* first = &second->SamplesAtPitch(1.5f);
    for (int i = 0; i < 30; ++i) {
        // Runs from 0.5 to 3.4 in steps of 0.1, more pitches than the clip keeps copies for.
        const float pitch = 0.5f + 0.1f * static_cast<float>(i);
        const size_t expected = second->Samples().size() / 2;
        const size_t frames = second->SamplesAtPitch(pitch).size() / 2;
        EXPECT_GT(frames, 0u);
        // The first fifteen pitches, 0.5 to 1.9, still fit among the kept copies and so have their
        // exact length, frames / pitch within two frames. Later ones may be served by a neighbour,
        // so there the test asks for no more than a copy that is not empty.
        if (i < 15) {
            EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(expected) / pitch, 2.0) << pitch;
        }
    }
    EXPECT_EQ(&second->SamplesAtPitch(1.5f), first) << "a kept copy stays where it is while sounds read it";
    // Sixteen copies are kept (1.5, then 0.5 to 2.1 without 1 and 1.5); past them the nearest serves.
    EXPECT_NEAR(static_cast<double>(second->SamplesAtPitch(3.33f).size()) / 2.0,
                static_cast<double>(second->Frames()) / 2.1, 3.0);
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndUnPauseGoesOn) {
    AudioSource* source = MakeSource();
    source->Play();
    world.Frames(2);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Twenty frames are 2.5 s, longer than the clip, so a pause that let time run would show.
    world.Frames(20);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
    source->UnPause();
    // From the held 0.25 s five frames lead to 0.875 s; the sixth reaches the end.
    world.Frames(5);
    EXPECT_TRUE(source->IsPlaying());
    world.Frames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, SoundsGoOnWhileGameTimeIsStopped) {
    AudioSource* source = MakeSource();
    // Stops scaled game time. The sound still gains 4 * 0.125 = 0.5 s, so sources follow the
    // unscaled frame time.
    world.engine.GetClock().timeScale = 0.0f;
    source->Play();
    world.Frames(4);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);
}

TEST_F(AudioSourceTest, SetTimeJumpsWithinTheClip) {
    AudioSource* source = MakeSource();
    source->Play();
    source->SetTime(0.75f);
    world.Frames(1);
    EXPECT_FLOAT_EQ(source->Time(), 0.875f);
    // A time past the end is clamped to the clip's length, 1 s. The sound is not stopped by the
    // jump itself; the next frame finds it at its end.
    source->SetTime(9.0f);
    EXPECT_FLOAT_EQ(source->Time(), 1.0f);
    world.Frames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeStaysWithinZeroAndOne) {
    AudioSource* source = MakeSource();
    source->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-2.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
    // NaN becomes silence; it must not get through to the mix, where it would spoil every sum it
    // enters.
    source->SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileInactive) {
    LogCapture capture;
    AudioSource* empty = CreateObject("Empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());
    AudioSource* hidden = MakeSource("Hidden");
    hidden->gameObject().SetActive(false);
    hidden->Play();
    EXPECT_FALSE(hidden->IsPlaying());
    // One warning for each refused Play: the source with no clip and the one on an inactive
    // object.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingStopsTheSound) {
    AudioSource* a = MakeSource("A");
    AudioSource* b = MakeSource("B");
    a->Play();
    b->Play();
    AudioSystem& audio = world.engine.System<AudioSystem>();
    EXPECT_EQ(audio.PlayingCount(), 2);
    // Deactivating stops the sound within the call, as the next line checks before a frame has
    // run.
    a->gameObject().SetActive(false);
    EXPECT_FALSE(a->IsPlaying());
    // The destroyed source is checked after one frame has run.
    Destroy(&b->gameObject());
    world.Frames(1);
    EXPECT_EQ(audio.PlayingCount(), 0);
    // The deactivated source is still registered, though silent; the destroyed one has left the
    // list.
    EXPECT_EQ(audio.Sources().size(), 1u);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSound) {
    AudioSource* source = MakeSource();
    source->Play();
    // The stop comes with SetClip itself, as no frame runs before the check.
    source->SetClip(Tone(0.5f));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneMusicChannelAtATime) {
    AudioSource* calm = MakeSource("Calm");
    AudioSource* tense = MakeSource("Tense");
    calm->SetMusic(true);
    tense->SetMusic(true);
    calm->SetLoop(true);
    calm->Play();
    // Starting a second music source stops the first, even one that loops.
    tense->Play();
    EXPECT_FALSE(calm->IsPlaying());
    EXPECT_TRUE(tense->IsPlaying());
}

TEST_F(AudioSourceTest, MoreSoundsThanChannelsStillKeepTheirState) {
    LogCapture capture;
    // One object with a pool of sources, as a sound controller keeps them.
    GameObject* pool = CreateObject("Pool");
    std::vector<AudioSource*> sources;
    // Forty has to stay above the number of mixer channels, or the warning expected below would
    // not come.
    for (int i = 0; i < 40; ++i) {
        sources.push_back(pool->AddComponent<AudioSource>());
        sources.back()->SetClip(second);
        sources.back()->Play();
    }
    world.Frames(1);
    // Sources that got no channel count as playing too: their state runs on time and does not need
    // a voice on the device.
    for (AudioSource* source : sources) EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << "warned once";
    // Nine frames in all, 1.125 s, so each of the one-second sounds has ended.
    world.Frames(8);
    EXPECT_EQ(world.engine.System<AudioSystem>().PlayingCount(), 0);
    // The channels came back: a new sound gets one again without a warning.
    capture.Clear();
    sources[0]->Play();
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
}

TEST_F(AudioSourceTest, MusicFadesInThroughAVolumeTween) {
    // Start silent, rise to half volume in half a second.
    AudioSource* music = MakeSource("Music");
    music->SetMusic(true);
    music->SetLoop(true);
    music->SetVolume(0.0f);
    music->Play();
    Tweens::FadeVolume(*music, 0.5f, 0.5f);
    // Two frames are 0.25 s, half of the fade, and the volume is at half of its target: the tween
    // is linear by default.
    world.Frames(2);
    EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
    world.Frames(2);
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
    EXPECT_TRUE(music->IsPlaying());
}

// Builds a PCM WAV file in memory: a header of 44 bytes, then the samples. With more than one
// channel the samples must come interleaved, and each is an unsigned 0 to 255 value at 8 bits or a
// signed one at 16.
std::vector<uint8_t> WavBytes(int frequency, int channels, int bits, const std::vector<int>& samples) {
    std::vector<uint8_t> out;
    // WAV numbers are little-endian; shifting the low byte out first gives that order on any
    // machine.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * static_cast<size_t>(bits / 8));
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 36 more header bytes and the data. For 11025
    // samples of 16 bits that is 36 + 22050 = 22086.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk has 16 bytes of content, the plain PCM layout, and the format tag 1 after
    // it means PCM.
    put32(16);
    put16(1);
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(frequency));
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2. Readers
    // use both to find their way in the data, so they have to agree with the other fields.
    put32(static_cast<uint32_t>(frequency * channels * bits / 8));
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(static_cast<uint16_t>(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int s : samples) {
        if (bits == 8) {
            out.push_back(static_cast<uint8_t>(s));
        } else {
            put16(static_cast<uint16_t>(static_cast<int16_t>(s)));
        }
    }
    return out;
}

TEST(AudioClipTest, WavFilesAreConvertedToTheMixerFormat) {
    // Half a second of 22050 Hz mono 16-bit becomes half a second of 44100 Hz stereo.
    std::vector<int> samples(11025, 16000);
    AudioClipPtr clip = AudioClip::FromWav("half", WavBytes(22050, 1, 16, samples));
    ASSERT_TRUE(clip);
    // The tolerances here leave room for what the resampler does at the edges; the level is read
    // from the middle of the clip, away from them.
    EXPECT_NEAR(clip->Length(), 0.5f, 0.002f);
    EXPECT_EQ(clip->Samples().size(), clip->Frames() * 2);
    EXPECT_NEAR(clip->Samples()[clip->Samples().size() / 2], 16000, 200);

    // 4410 frames of two channels are 0.1 s at 44100 Hz. The middle of unsigned 8-bit sound is
    // 128, so 255 becomes roughly (255 - 128) * 256 = 32512 at 16 bits, above the 30000 asked for.
    std::vector<int> stereo8(2 * 4410, 255);
    AudioClipPtr loud = AudioClip::FromWav("loud", WavBytes(44100, 2, 8, stereo8));
    ASSERT_TRUE(loud);
    EXPECT_NEAR(loud->Length(), 0.1f, 0.001f);
    EXPECT_GT(loud->Samples()[100], 30000);
}

TEST(AudioClipTest, BytesThatAreNoWavAreRefusedWithAnError) {
    LogCapture capture;
    // It opens with the right tag but breaks off inside the header, so looking at the first four
    // bytes is not enough to refuse it.
    std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2, 3};
    EXPECT_FALSE(AudioClip::FromWav("junk", junk));
    EXPECT_FALSE(AudioClip::FromWav("empty", {}));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "junk"));
}

TEST(AudioClipTest, LoadingGoesThroughResourcePaths) {
    LogCapture capture;
    // A path that climbs out with \"..\" is refused as a path, with a warning; a well-formed name
    // with no file behind it gives an error. Both return an empty pointer.
    EXPECT_FALSE(AudioClip::Load("../audio/coin"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "resource path refused"));
    EXPECT_FALSE(AudioClip::Load("audio/no_such_sound"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no_such_sound"));
}

}  // namespace
