// The sound controller: the nine effect sources and their reuse, the exclusive pool, music with
// mute, stop, replay and fades, and the sound setting.
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/flow/GlobalController.h"
#include "game/services/SoundController.h"
#include "support/TestWorld.h"

namespace {

engine::AudioClipPtr Clip(const char* name, float seconds) {
    return engine::AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.1f));
}

// One sound controller with all its sources in a world of its own, plus three clips whose lengths
// the tests count in frames: at 60 frames a second, 0.1 s is 6 frames and 2 s is 120.
struct SoundRig {
    testing_support::TestWorld world;
    SoundController* sound = nullptr;
    engine::AudioClipPtr longClip = Clip("long", 2.0f);
    engine::AudioClipPtr shortClip = Clip("short", 0.1f);
    engine::AudioClipPtr music = Clip("music", 3.0f);

    // The sound setting is static, so it is set before the controller exists and holds from its
    // first frame.
    explicit SoundRig(bool soundOn = true) {
        GlobalController::IsSoundOn = soundOn;
        sound = SoundController::AddWithSources(*engine::CreateObject("Sound"));
        world.Frames(1);
    }
    // Runs while the world member is still alive, and clears the static setting and pointer so the
    // next rig doesn't inherit them.
    ~SoundRig() {
        GlobalController::IsSoundOn = false;
        GlobalController::SetSound(nullptr);
    }
    // Counts from zero while the fields count from one: 0 is efxSource1 and 8 is efxSource9. The
    // index must stay within 0 to 8, as nothing checks it.
    engine::AudioSource* Effect(int i) {
        engine::Ref<engine::AudioSource>* pool[] = {&sound->efxSource1, &sound->efxSource2, &sound->efxSource3,
                                                    &sound->efxSource4, &sound->efxSource5, &sound->efxSource6,
                                                    &sound->efxSource7, &sound->efxSource8, &sound->efxSource9};
        return pool[i]->Get();
    }
    engine::AudioSource& Music() { return *sound->musicSource; }
};

TEST(SoundController, WithSoundOffNoEffectStartsAndNoSourceChanges) {
    SoundRig rig(false);
    EXPECT_FALSE(rig.sound->PlaySingle(rig.longClip));
    EXPECT_FALSE(rig.sound->PlaySingleExclusive(rig.longClip));
    rig.sound->PlaySingle(std::string("win"), 1, false, 1);
    // Looks at the clip as well as the playing state, because a refused effect must not leave its
    // clip behind on a source.
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(rig.Effect(i)->IsPlaying());
        EXPECT_EQ(rig.Effect(i)->Clip(), nullptr);
    }
}

TEST(SoundController, AnEmptyClipPlaysNothing) {
    SoundRig rig;
    EXPECT_FALSE(rig.sound->PlaySingle(nullptr));
    EXPECT_FALSE(rig.sound->PlaySingleExclusive(nullptr, 1, true, 1));
    EXPECT_FALSE(rig.Effect(0)->IsPlaying());
}

TEST(SoundController, TheTenthEffectInOneFrameTakesTheNinthSource) {
    SoundRig rig;
    std::vector<engine::AudioClipPtr> clips;
    // Ten different clips, because the same clip asked for twice in one frame would share one
    // source and never fill the pool.
    for (int i = 0; i < 10; ++i) clips.push_back(Clip(("effect " + std::to_string(i)).c_str(), 0.5f));
    for (int i = 0; i < 9; ++i) {
        // After the clip come pitch, loop and volume. The unusual 1.2 and 0.5 let the checks below
        // tell these effects from the tenth, which uses the defaults.
        auto used = rig.sound->PlaySingle(clips[i], 1.2f, false, 0.5f);
        EXPECT_EQ(used.Get(), rig.Effect(i)) << i;
    }
    // With all nine sources busy, the last one is taken over: its clip, pitch and volume are
    // replaced, and the other eight keep playing untouched.
    auto tenth = rig.sound->PlaySingle(clips[9]);
    EXPECT_EQ(tenth.Get(), rig.Effect(8));
    EXPECT_EQ(rig.Effect(8)->Clip(), clips[9]);
    EXPECT_FLOAT_EQ(rig.Effect(8)->Pitch(), 1.0f);
    EXPECT_FLOAT_EQ(rig.Effect(8)->Volume(), 1.0f);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rig.Effect(i)->Clip(), clips[i]);
        EXPECT_TRUE(rig.Effect(i)->IsPlaying());
        EXPECT_FLOAT_EQ(rig.Effect(i)->Volume(), 0.5f);
    }
}

TEST(SoundController, AFinishedSourceIsReusedFirst) {
    SoundRig rig;
    rig.sound->PlaySingle(rig.shortClip);
    rig.sound->PlaySingle(rig.longClip);
    // Twelve frames are 0.2 s, past the end of the short clip but well within the 2 s of the long
    // one.
    rig.world.Frames(12);  // the short one (0.1 s) has ended
    EXPECT_FALSE(rig.Effect(0)->IsPlaying());
    EXPECT_TRUE(rig.Effect(1)->IsPlaying());
    // The search starts from the front, so the freed first source is chosen ahead of the third,
    // which has not been used yet.
    EXPECT_EQ(rig.sound->PlaySingle(rig.longClip).Get(), rig.Effect(0));
}

TEST(SoundController, StopLoopSoundLetsTheFirstSourceWithTheClipEnd) {
    SoundRig rig;
    // The long clip occupies the first source, so the two looped ones land on the second and
    // third.
    rig.sound->PlaySingle(rig.longClip);
    rig.sound->PlaySingle(rig.shortClip, 1, true, 1);
    rig.world.Frames(1);  // in one frame the same clip would play once
    rig.sound->PlaySingle(rig.shortClip, 1, true, 1);
    // Only the loop flag is cleared, and only on the first source that holds the clip. That source
    // plays its current pass to the end instead of being cut off.
    rig.sound->StopLoopSound(rig.shortClip);
    EXPECT_FALSE(rig.Effect(1)->Loop());
    EXPECT_TRUE(rig.Effect(2)->Loop());
    rig.world.Frames(12);
    EXPECT_FALSE(rig.Effect(1)->IsPlaying());
    EXPECT_TRUE(rig.Effect(2)->IsPlaying());
}

TEST(SoundController, AnExclusiveLoopedClipIsNotStartedTwice) {
    SoundRig rig;
    auto first = rig.sound->PlaySingleExclusive(rig.longClip, 1, true, 1);
    EXPECT_EQ(first.Get(), rig.sound->ExclusiveSource.Get());
    EXPECT_FALSE(rig.sound->PlaySingleExclusive(rig.longClip, 1, true, 1));
    // A looped clip is refused because a source still holds it, whether or not that source is
    // playing.
    rig.sound->ExclusiveSource->Stop();  // stopped, but it still holds the clip
    EXPECT_FALSE(rig.sound->PlaySingleExclusive(rig.longClip, 1, true, 1));
    // One-shots of the same clip may play side by side.
    EXPECT_EQ(rig.sound->PlaySingleExclusive(rig.shortClip).Get(), rig.sound->ExclusiveSource.Get());
    // The call before took over the stopped first source. That one is playing now, so this call
    // moves on to the second.
    EXPECT_EQ(rig.sound->PlaySingleExclusive(rig.shortClip).Get(), rig.sound->ExclusiveSource1.Get());
}

TEST(SoundController, MusicStartsSilentWithSoundOff) {
    for (bool on : {true, false}) {
        // The rig is rebuilt on each pass, and the old one is gone before the next sets the sound
        // setting again.
        SoundRig rig(on);
        // Set before playing, so the two outcomes differ: with sound on the source keeps its 0.7,
        // with sound off it drops to zero while the music still runs.
        rig.Music().SetVolume(0.7f);
        auto source = rig.sound->PlayMusic(rig.music, true);
        EXPECT_EQ(source.Get(), &rig.Music());
        EXPECT_TRUE(rig.Music().IsPlaying());
        EXPECT_TRUE(rig.Music().Loop());
        EXPECT_FLOAT_EQ(rig.Music().Volume(), on ? 0.7f : 0.0f);
    }
}

TEST(SoundController, StopAndReplayMusic) {
    SoundRig rig;
    rig.sound->ReplayMusic();  // nothing stopped yet: nothing happens
    EXPECT_FALSE(rig.Music().IsPlaying());
    rig.sound->PlayMusic(rig.music, true);
    rig.sound->StopMusic();
    EXPECT_FALSE(rig.Music().IsPlaying());
    // Stopping keeps the clip here for ReplayMusic to start again. Before any stop there is
    // nothing to replay, as the first call shows.
    EXPECT_EQ(rig.sound->StoppedMusic, rig.music);
    rig.sound->ReplayMusic();
    EXPECT_TRUE(rig.Music().IsPlaying());
    EXPECT_TRUE(rig.Music().Loop());
}

TEST(SoundController, MuteTouchesOnlyTheMusicAndStopOnlyTheEffects) {
    SoundRig rig;
    rig.sound->PlayMusic(rig.music, true);
    // A volume other than 1 would reveal a Mute or Unmute that also wrote to the effects.
    rig.sound->PlaySingle(rig.longClip, 1, false, 0.8f);
    rig.sound->PlaySingleExclusive(rig.longClip);
    rig.sound->Mute();
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.0f);
    EXPECT_FLOAT_EQ(rig.Effect(0)->Volume(), 0.8f);
    rig.sound->Unmute();
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 1.0f);
    // Pausing, unpausing and stopping reach the nine effect sources only. The exclusive source and
    // the music are checked after both the pause and the stop to show they carry on.
    rig.sound->PauseSounds();
    EXPECT_TRUE(rig.Effect(0)->IsPaused());
    EXPECT_TRUE(rig.sound->ExclusiveSource->IsPlaying());
    EXPECT_TRUE(rig.Music().IsPlaying());
    rig.sound->UnpauseSounds();
    EXPECT_TRUE(rig.Effect(0)->IsPlaying());
    rig.sound->StopAllSounds();
    EXPECT_FALSE(rig.Effect(0)->IsPlaying());
    EXPECT_TRUE(rig.sound->ExclusiveSource->IsPlaying());
    EXPECT_TRUE(rig.Music().IsPlaying());
}

TEST(SoundController, AFadeToZeroStopsTheMusicAndRestoresItsVolume) {
    SoundRig rig;
    rig.sound->PlayMusic(rig.music, true);
    rig.Music().SetVolume(0.8f);
    // The first argument is the target volume, the second the seconds and the last the starting
    // volume. A start of -1 means the current volume, here 0.8, so halfway through the music must
    // lie clearly between the two ends.
    rig.sound->FadeMusic(0, 1, true, -1);
    rig.world.Frames(30);
    EXPECT_GT(rig.Music().Volume(), 0.1f);
    EXPECT_LT(rig.Music().Volume(), 0.7f);
    EXPECT_TRUE(rig.Music().IsPlaying());
    // Together with the 30 frames before, this makes 62, two more than the one-second fade needs.
    rig.world.Frames(32);
    EXPECT_FALSE(rig.Music().IsPlaying());
    // The volume from before the fade is put back once the music has stopped; otherwise the replay
    // below would run silently.
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.8f);
    EXPECT_EQ(rig.sound->StoppedMusic, rig.music);
    rig.sound->ReplayMusic();
    EXPECT_TRUE(rig.Music().IsPlaying());
}

TEST(SoundController, AFadeFromZeroRaisesTheMusicInTheGivenTime) {
    SoundRig rig;
    rig.sound->PlayMusic(rig.music, true);
    rig.sound->FadeMusic(0.5f, 0.5f, false, 0);
    // The starting volume of zero is applied within the call itself, before a frame has run.
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.0f);
    rig.world.Frames(15);
    EXPECT_GT(rig.Music().Volume(), 0.05f);
    EXPECT_LT(rig.Music().Volume(), 0.5f);
    rig.world.Frames(17);
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.5f);
    EXPECT_TRUE(rig.Music().IsPlaying());
}

TEST(SoundController, AFadeRunsOnGameTime) {
    SoundRig rig;
    rig.sound->PlayMusic(rig.music, true);
    rig.sound->FadeMusic(0.5f, 0.5f, false, 0);
    engine::Time::SetTimeScale(0);
    // Sixty frames are twice the length of the fade, so one that ignored the time scale would have
    // finished. The 32 frames after the scale is restored are enough for all of its 0.5 s.
    rig.world.Frames(60);
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.0f);
    engine::Time::SetTimeScale(1);
    rig.world.Frames(32);
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.5f);
}

// The music is heard only with both the sound and the music setting on: off, it starts silent,
// no fade raises it and unmuting leaves it silent.
TEST(SoundController, TheMusicSettingKeepsTheMusicSilentThroughFadesAndUnmutes) {
    struct Case {
        bool sound, music;
        float heard;  // volume after the level's fade in
    };
    // The fade reaches 0.5 only when both settings are on; either one alone leaves the music at
    // zero.
    for (Case c : {Case{true, true, 0.5f}, Case{true, false, 0.0f}, Case{false, true, 0.0f}}) {
        SoundRig rig(c.sound);
        // Must come before PlayMusic, so that the music already starts under this setting.
        GlobalController::IsMusicOn = c.music;
        rig.sound->PlayMusic(rig.music, true);
        rig.sound->FadeMusic(0.5f, 0.5f, false, 0);
        rig.world.Frames(40);
        EXPECT_FLOAT_EQ(rig.Music().Volume(), c.heard) << c.sound << c.music;
        rig.sound->Unmute();
        // Unmute brings the music back to the level the fade gave it, not to full volume.
        EXPECT_FLOAT_EQ(rig.Music().Volume(), c.sound && c.music ? 0.5f : 0.0f) << c.sound << c.music;
        EXPECT_TRUE(rig.Music().IsPlaying()) << "the music goes on, unheard";
        // The rig doesn't touch this static setting, so it is put back here for the tests that
        // follow.
        GlobalController::IsMusicOn = true;
    }
}

TEST(SoundController, ASecondControllerIsRemovedAndBothSurviveLoads) {
    SoundRig rig;
    EXPECT_EQ(SoundController::Instance.Get(), rig.sound);
    EXPECT_EQ(GlobalController::Sound(), rig.sound);
    EXPECT_TRUE(rig.sound->gameObject().GetScene().IsPersistent());
    engine::GameObject* other = engine::CreateObject("Sound again");
    // The duplicate gives way inside this call: its whole object is already marked destroyed
    // without a frame in between, and both static pointers still name the first controller.
    other->AddComponent<SoundController>();
    EXPECT_TRUE(other->IsDestroyed());
    EXPECT_EQ(SoundController::Instance.Get(), rig.sound);
    EXPECT_EQ(GlobalController::Sound(), rig.sound);
}

TEST(SoundController, ClipsByNameComeFromTheAssetsOnce) {
    SoundRig rig;
    rig.sound->PlaySingle(std::string("win"), 1, false, 1);
    ASSERT_NE(rig.Effect(0)->Clip(), nullptr);
    EXPECT_TRUE(rig.Effect(0)->IsPlaying());
    // The same clip pointer comes back, so the lookup by name reuses what the first play loaded.
    EXPECT_EQ(rig.sound->ClipNamed("win"), rig.Effect(0)->Clip());
    // Starts capturing only now, so the count covers the missing name alone. Two plays of it must
    // log a single error.
    engine::LogCapture log;
    rig.sound->PlaySingle(std::string("no_such_sound"), 1, false, 1);
    rig.sound->PlaySingle(std::string("no_such_sound"), 1, false, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace

// Repeated calls in one frame all return the first source and raise its volume by one step at
// most: 0.5 times 1.12 is 0.56. Steps that piled up would give about 0.63 after three calls and
// fail.
TEST(SoundController, TheSameClipTwiceInOneFramePlaysOnceAStepLouderAtMost) {
    SoundRig rig;
    auto first = rig.sound->PlaySingle(rig.longClip, 1, false, 0.5f);
    auto second = rig.sound->PlaySingle(rig.longClip, 1, false, 0.5f);
    auto third = rig.sound->PlaySingle(rig.longClip, 1, false, 0.5f);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first.Get(), third.Get());
    EXPECT_FALSE(rig.Effect(1)->IsPlaying());
    EXPECT_GT(first->Volume(), 0.5f);
    EXPECT_LE(first->Volume(), 0.5f * 1.12f + 1e-6f) << "three calls, still one small step";
    // Another clip, or the same one a frame later, plays on a source of its own.
    EXPECT_EQ(rig.sound->PlaySingle(rig.shortClip).Get(), rig.Effect(1));
    rig.world.Frames(1);
    // The first two sources are still busy, since even the short clip lasts 6 frames, so the
    // repeated clip goes to the third.
    EXPECT_EQ(rig.sound->PlaySingle(rig.longClip).Get(), rig.Effect(2));
}

struct DistanceCase {
    float metres;
    float attenuation;
};

class SoundDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(SoundDistance, FallsSmoothlyFromNearToOutOfEarshot) {
    EXPECT_NEAR(SoundController::DistanceAttenuation(GetParam().metres), GetParam().attenuation, 1e-5f);
}

// Full volume up to 6 metres and nothing from 30 on. Halfway, at 18, a straight line would give
// 0.5, but 0.25 is expected. Infinite and undefined distances must give zero; a NaN result would
// fail, because no comparison with NaN holds.
INSTANTIATE_TEST_SUITE_P(Cases, SoundDistance,
                         ::testing::Values(DistanceCase{0.0f, 1.0f}, DistanceCase{6.0f, 1.0f}, DistanceCase{18.0f, 0.25f},
                                           DistanceCase{30.0f, 0.0f}, DistanceCase{500.0f, 0.0f},
                                           DistanceCase{std::numeric_limits<float>::infinity(), 0.0f},
                                           DistanceCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST(SoundController, WorldSoundsAreSofterFartherFromTheListener) {
    SoundRig rig;  // no camera: the listener stands at the origin
    rig.sound->PlaySingleAt("footstep", {3.0f, 0.0f, 0.0f}, 1.0f);
    // Without a frame in between, the second footstep would count as the same clip in one frame
    // and share the first one's source.
    rig.world.Frames(1);
    rig.sound->PlaySingleAt("footstep", {0.0f, 0.0f, 18.0f}, 1.0f);
    rig.world.Frames(1);
    // Beyond the 30 metres where the attenuation reaches zero, so no source is started at all.
    rig.sound->PlaySingleAt("footstep", {0.0f, 0.0f, 45.0f}, 1.0f);
    ASSERT_TRUE(rig.Effect(0)->IsPlaying());
    EXPECT_FLOAT_EQ(rig.Effect(0)->Attenuation(), 1.0f);
    ASSERT_TRUE(rig.Effect(1)->IsPlaying());
    EXPECT_NEAR(rig.Effect(1)->Attenuation(), 0.25f, 1e-5f);
    EXPECT_FALSE(rig.Effect(2)->IsPlaying()) << "out of earshot nothing plays";
    // A plain effect on a reused source is heard in full again.
    rig.world.Frames(30);
    rig.sound->PlaySingle(std::string("footstep"), 1, false, 1);
    EXPECT_FLOAT_EQ(rig.Effect(0)->Attenuation(), 1.0f);
}

TEST(SoundController, UnmuteGoesBackToTheMusicsLevelNotFullVolume) {
    SoundRig rig;
    rig.sound->PlayMusic(rig.music, true);
    // Brings the music to a level other than 1, so that going back to full volume would show.
    rig.sound->FadeMusic(0.5f, 0.5f, false, 0.0f);
    rig.world.Frames(40);
    ASSERT_FLOAT_EQ(rig.Music().Volume(), 0.5f);
    rig.sound->Mute();
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.0f);
    rig.sound->Unmute();
    EXPECT_FLOAT_EQ(rig.Music().Volume(), 0.5f);
}

TEST(SoundController, FadeOutMusicStopsItSoftlyAndRemembersTheClip) {
    SoundRig rig;
    rig.sound->PlayBackgroundMusic(rig.music, 0.5f);  // still fading in
    rig.world.Frames(6);
    // The fade-in is still under way after 0.1 s, so the fade-out has to replace it. If both ran,
    // the volume could go on rising.
    rig.sound->FadeOutMusic(0.3f);
    rig.world.Frames(6);
    EXPECT_TRUE(rig.Music().IsPlaying());
    EXPECT_GT(rig.Music().Volume(), 0.0f);
    EXPECT_LT(rig.Music().Volume(), 0.25f) << "falling, not cut and not still rising";
    // With the 6 frames before, this makes 26, while the 0.3 s fade-out needs 18.
    rig.world.Frames(20);
    EXPECT_FALSE(rig.Music().IsPlaying());
    EXPECT_EQ(rig.sound->StoppedMusic, rig.music);
}

TEST(SoundController, BackgroundMusicAlreadyPlayingCarriesOn) {
    SoundRig rig;
    rig.sound->PlayBackgroundMusic(rig.music, 0.5f);
    rig.world.Frames(60);
    const float time = rig.Music().Time();
    ASSERT_GT(time, 0.5f);
    // The same clip again changes only the level: the play position carries on and the volume
    // moves from 0.5 to 0.3.
    rig.sound->PlayBackgroundMusic(rig.music, 0.3f);
    EXPECT_GE(rig.Music().Time(), time) << "not restarted";
    rig.world.Frames(40);
    EXPECT_NEAR(rig.Music().Volume(), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.sound->MusicLevel(), 0.3f);
}

TEST(SoundController, EverySoundWaitsWhileTheWindowIsAwayOrGameTimeIsHeld) {
    // One way of silencing the game and its reverse. The lambdas capture nothing, so they convert
    // to plain function pointers and get the rig as an argument. Each away needs its back, because
    // the held state is static and would reach the next case.
    struct Case {
        const char* why;
        void (*away)(SoundRig&);
        void (*back)(SoundRig&);
    };
    const Case cases[] = {
        {"focus", [](SoundRig& r) { r.world.engine.System<engine::InputSystem>().InjectFocus(false); },
         [](SoundRig& r) { r.world.engine.System<engine::InputSystem>().InjectFocus(true); }},
        {"held", [](SoundRig&) { engine::Time::SetHeld(true); }, [](SoundRig&) { engine::Time::SetHeld(false); }},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        auto& audio = rig.world.engine.System<engine::AudioSystem>();
        rig.sound->PlayMusic(rig.music, true);
        auto effect = rig.sound->PlaySingle(rig.longClip);
        rig.world.Frames(6);
        const float musicTime = rig.Music().Time();
        c.away(rig);
        // Gives the suspension two frames to take hold before it is checked.
        rig.world.Frames(2);
        EXPECT_TRUE(audio.Suspended()) << c.why;
        rig.world.Frames(30);
        // The tolerance of 2.5 frames, about 0.04 s, covers the moment before the suspension takes
        // hold. Music that kept running would be 32 frames, over half a second, ahead.
        EXPECT_NEAR(rig.Music().Time(), musicTime, 2.5f / 60.0f) << c.why << ": stands where it was";
        EXPECT_TRUE(effect->IsPlaying()) << c.why;
        c.back(rig);
        rig.world.Frames(2);
        EXPECT_FALSE(audio.Suspended()) << c.why;
        // Measured again after the return, so the frames needed to resume don't blur the next
        // check, where 6 frames must add 0.1 s.
        const float held = rig.Music().Time();
        rig.world.Frames(6);
        EXPECT_NEAR(rig.Music().Time(), held + 0.1f, 1e-4f) << c.why << ": goes on from there";
    }
}
