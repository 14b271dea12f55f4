/*
 * Plays effects, exclusive sounds and music through fixed sets of audio sources. Effects share
 * nine sources and exclusive sounds five, each searched in order for a free one; music has a
 * single source whose intended loudness is remembered in musicLevel. AddWithSources hands the
 * sources over after Awake has run, so the code checks a source before using it. The sound and
 * music settings are read at each play or volume change, and Update suspends the whole audio
 * system while the game is away or held.
 */
#include "game/services/SoundController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/flow/GlobalController.h"

void SoundController::Awake() {
    SoundController* live = Instance.Get();
    // A second controller removes its whole object and returns before registering, so the first
    // stays both Instance and the global sound.
    if (live && live != this) {
        engine::DontDestroyOnLoad(&gameObject());
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    GlobalController::SetSound(this);
}

void SoundController::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    engine::AudioSystem* audio = engine->FindSystem<engine::AudioSystem>();
    if (!audio) return;
    const engine::InputSystem* input = engine->FindSystem<engine::InputSystem>();
    // Without an input system the game counts as focused. The result is written anew each frame,
    // so a suspension set elsewhere lasts only until the next Update.
    const bool away = input && !input->HasFocus();
    audio->SetSuspended(away || engine::Time::IsHeld());
}

// Lifts the suspension because this controller's Update will no longer do it; otherwise audio
// suspended at that moment could stay silent.
void SoundController::OnDestroy() {
    if (engine::Engine* engine = engine::Engine::Current())
        if (engine::AudioSystem* audio = engine->FindSystem<engine::AudioSystem>()) audio->SetSuspended(false);
    if (GlobalController::Sound() == this) GlobalController::SetSound(nullptr);
}

engine::AudioClipPtr SoundController::ClipNamed(const std::string& clipName) {
    for (const auto& [known, clip] : clipsByName)
        if (known == clipName) return clip;
    // A bare name is looked for under "audio/": "button" loads "audio/button", while a name with a
    // slash is used as it is. The cache key is the name as given, so "button" and "audio/button"
    // make two entries.
    engine::AudioClipPtr clip = engine::AudioClip::Load(clipName.find('/') == std::string::npos ? "audio/" + clipName : clipName);
    clipsByName.emplace_back(clipName, clip);  // a missing clip is remembered too, so it is reported once
    return clip;
}

void SoundController::PlaySingle(const std::string& clip, float pitch, bool loop, float volume) {
    // Tested before ClipNamed, so that no clip is loaded while the sound is off.
    if (!GlobalController::IsSoundOn || clip.empty()) return;
    PlaySingle(ClipNamed(clip), pitch, loop, volume);
}

// The index counts from 0 and is not checked: 0 is efxSource1 and 8 is efxSource9.
SoundController::Source* SoundController::Effect(int index) {
    Source* pool[kEffects] = {&efxSource1, &efxSource2, &efxSource3, &efxSource4, &efxSource5,
                              &efxSource6, &efxSource7, &efxSource8, &efxSource9};
    return pool[index];
}

SoundController::Source* SoundController::Exclusive(int index) {
    Source* pool[kExclusive] = {&ExclusiveSource, &ExclusiveSource1, &ExclusiveSource2, &ExclusiveSource3,
                                &ExclusiveSource4};
    return pool[index];
}

void SoundController::Start(engine::AudioSource& source, const engine::AudioClipPtr& clip, float pitch, bool loop,
                            float volume) {
    source.SetClip(clip);
    // A reused source may still carry the distance attenuation of an earlier PlaySingleAt, so it
    // goes back to full.
    source.SetAttenuation(1.0f);
    source.SetVolume(volume);
    source.SetPitch(pitch);
    source.SetLoop(loop);
    source.Play();
}

// Tries three things in order: join an equal clip started this frame, take a free source among the
// first eight, take over the ninth. The returned handle names the source, not the sound, so once
// the clip has ended it may be playing something else.
SoundController::Source SoundController::PlaySingle(const engine::AudioClipPtr& clip, float pitch, bool loop, float volume) {
    if (!GlobalController::IsSoundOn || !clip) return {};
    // The same clip asked for twice in one frame (three footsteps as a level starts, two calls
    // for one event) would sound as one, twice as loud: it plays once, a step louder at most.
    const uint64_t frame = engine::Time::FrameCount();
    for (int i = 0; i < kEffects; ++i) {
        engine::AudioSource* source = Effect(i)->Get();
        if (source && source->IsPlaying() && source->Clip() == clip && source->StartFrame() == frame &&
            source->Pitch() == std::clamp(pitch, 0.05f, 4.0f) && source->Loop() == loop) {
            // The step is computed from the requested volume and not from the source's present
            // one, so a third equal request does not raise it further. The outer max keeps a
            // louder source as it is: one at 0.8 stays there when the step gives 0.6.
            source->SetVolume(std::max(source->Volume(), std::min(1.0f, volume * kStackStep)));
            return *Effect(i);
        }
    }
    // The last source is left out on purpose, to remain the one that may be interrupted.
    for (int i = 0; i < kEffects - 1; ++i) {
        engine::AudioSource* source = Effect(i)->Get();
        if (source && !source->IsPlaying()) {
            Start(*source, clip, pitch, loop, volume);
            return *Effect(i);
        }
    }
    // The first eight are busy: the ninth is taken even if it plays.
    engine::AudioSource* last = efxSource9.Get();
    if (!last) return {};
    Start(*last, clip, pitch, loop, volume);
    return efxSource9;
}

void SoundController::PlaySingleAt(const std::string& clip, const engine::Vector3& position, float volume) {
    if (!GlobalController::IsSoundOn || clip.empty()) return;
    const engine::Vector3 listener = ListenerPosition();
    const float attenuation = DistanceAttenuation(glm::length(position - listener));
    // Out of range: returns before a source is taken from the pool.
    if (attenuation <= 0.0f) return;
    // The attenuation must be set after this call, because Start resets it to 1. Two equal clips
    // in one frame at 0.25 and 0.49 end up at 0.49.
    Source played = PlaySingle(ClipNamed(clip), 1.0f, false, volume);
    // A clip merged into one already started this frame keeps the nearer of the two.
    if (engine::AudioSource* source = played.Get())
        source->SetAttenuation(source->StartFrame() == engine::Time::FrameCount() && source->Attenuation() < 1.0f
                                   ? std::max(source->Attenuation(), attenuation)
                                   : attenuation);
}

float SoundController::DistanceAttenuation(float metres) {
    // Needed before the comparisons: NaN fails both of them and would come out as the result.
    if (!std::isfinite(metres)) return 0.0f;
    if (metres <= kNearMetres) return 1.0f;
    if (metres >= kFarMetres) return 0.0f;
    const float left = 1.0f - (metres - kNearMetres) / (kFarMetres - kNearMetres);
    // Squared, so loudness drops quickly at first and levels out towards the far limit: halfway
    // between the limits `left` is 0.5 and the result 0.25. It meets 1 and 0 at the two ends
    // without a jump.
    return left * left;
}

engine::Vector3 SoundController::ListenerPosition() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return {};
    const engine::Vector3 eye = camera->transform().Position();
    // An eye at (0, 10, 0) looking along (0, -0.8, 0.6) travels 10 / 0.8 = 12.5 to the floor at
    // height 0 and gives (0, 0, 7.5). The limit of -0.2 keeps a nearly level view from putting the
    // listener far away and rules out a division by zero.
    const engine::Vector3 forward = camera->transform().Forward();
    // Looking down at the floor: the listener stands where the view meets it.
    if (forward.y < -0.2f && eye.y > 0.0f) return eye + forward * (-eye.y / forward.y);
    return eye;
}

void SoundController::PlayBackgroundMusic(const engine::AudioClipPtr& clip, float level) {
    engine::AudioSource* music = musicSource.Get();
    if (!music || !clip) return;
    musicLevel = std::clamp(level, 0.0f, 1.0f);
    // An earlier fade would go on writing the volume and, if it was a fade-out, stop the music at
    // its end.
    engine::Tween::KillTarget(static_cast<const engine::Object*>(music));
    if (music->IsPlaying() && music->Clip() == clip) {
        // The clip is already playing, so it is not restarted: the volume moves from where it is
        // to the new level in half a second.
        FadeMusic(musicLevel, 0.5f, false, -1.0f);
        return;
    }
    PlayMusic(clip, true);
    FadeMusic(musicLevel, 0.5f, false, 0.0f);
}

void SoundController::FadeOutMusic(float seconds) {
    engine::AudioSource* music = musicSource.Get();
    if (!music || !music->IsPlaying()) return;
    // A fade-in still running would fight the fade-out.
    engine::Tween::KillTarget(static_cast<const engine::Object*>(music));
    // Ends in StopMusic, which remembers the clip for ReplayMusic. musicLevel is not changed, as
    // the target is 0.
    FadeMusic(0.0f, seconds, false, -1.0f);
}

SoundController::Source SoundController::PlaySingleExclusive(const engine::AudioClipPtr& clip, float pitch, bool loop,
                                                             float volume) {
    if (!GlobalController::IsSoundOn || !clip) return {};
    for (int i = 0; i < kExclusive; ++i) {
        engine::AudioSource* source = Exclusive(i)->Get();
        if (!source) continue;
        // A loop whose clip is held by a source met on the way is not started again; the caller
        // gets an empty handle.
        if (loop && source->Clip() == clip) return {};
        // The last source is taken even when it is busy.
        if (!source->IsPlaying() || i == kExclusive - 1) {
            Start(*source, clip, pitch, loop, volume);
            return *Exclusive(i);
        }
    }
    return {};
}

void SoundController::StopLoopSound(const engine::AudioClipPtr& clip) {
    if (!efxSource1) return;
    for (int i = 0; i < kEffects; ++i) {
        engine::AudioSource* source = Effect(i)->Get();
        if (source && source->Clip() == clip) {
            // Only the looping ends: the current pass plays out and the source then becomes free.
            // The first matching effect source is changed; exclusive sources are not searched.
            source->SetLoop(false);
            return;
        }
    }
}

SoundController::Source SoundController::PlayMusic(const engine::AudioClipPtr& clip, bool loop) {
    engine::AudioSource* music = musicSource.Get();
    if (!music) return {};
    // When music is allowed the volume stays as the source has it, so a caller who wants a certain
    // level sets it, as PlayBackgroundMusic does with its fade.
    if (!MusicAllowed()) music->SetVolume(0);
    music->SetClip(clip);
    music->SetLoop(loop);
    if (clip) music->Play();
    return musicSource;
}

void SoundController::StopMusic() {
    engine::AudioSource* music = musicSource.Get();
    if (!music) return;
    // Kept for ReplayMusic, which does nothing until a clip has been stored.
    StoppedMusic = music->Clip();
    music->Stop();
}

void SoundController::ReplayMusic() {
    engine::AudioSource* music = musicSource.Get();
    if (!music || !StoppedMusic) return;
    // Only the clip is put back; the volume is left alone, and Unmute is what returns it to
    // musicLevel.
    music->SetClip(StoppedMusic);
    music->Play();
}

// The music runs on silently, and musicLevel stays as it was for Unmute.
void SoundController::Mute() {
    if (engine::AudioSource* music = musicSource.Get()) music->SetVolume(0);
}

void SoundController::Unmute() {
    // Back to the level the music plays at (a fade-in's 0.5, say), not louder; the music
    // setting keeps it silent when only the sound comes back on.
    if (engine::AudioSource* music = musicSource.Get()) music->SetVolume(MusicAllowed() ? musicLevel : 0.0f);
}

bool SoundController::MusicAllowed() { return GlobalController::IsSoundOn && GlobalController::IsMusicOn; }

void SoundController::FadeMusic(float to, float duration, bool revertOrigin, float from) {
    engine::AudioSource* music = musicSource.Get();
    if (!music) return;
    // A negative `from` means that the fade starts at the present volume.
    if (from >= 0) music->SetVolume(from);
    const float startVolume = music->Volume();
    // Only audible targets are remembered: after a fade to 0.5 and then one to 0, musicLevel is
    // still 0.5.
    if (to > 0.0f) musicLevel = std::clamp(to, 0.0f, 1.0f);
    // The tween may outlast the controller or the source, so its functions hold references that
    // are tested at each use.
    engine::Ref<SoundController> self(this);
    engine::Ref<engine::AudioSource> source(music);
    engine::Tween::To([source] { return source ? source->Volume() : 0.0f; },
                      [source](float volume) {
                          // Sound or music off: a fade never makes the music heard.
                          if (source) source->SetVolume(MusicAllowed() ? volume : 0.0f);
                      },
                      to, duration)
        .SetTarget(static_cast<const engine::Object*>(music))
        .OnComplete([self, source, to, revertOrigin, startVolume] {
            SoundController* controller = self.Get();
            if (!controller) return;
            // The exact comparison works because `to` is the caller's value, not an interpolated
            // one. Stopping comes before the volume is restored, so the faded music is not heard
            // again.
            if (to == 0.0f) controller->StopMusic();
            if (revertOrigin && source) source->SetVolume(startVolume);
        });
}

// Covers the effect sources only, as do the two methods below; exclusive sounds and music play on.
void SoundController::StopAllSounds() {
    for (int i = 0; i < kEffects; ++i)
        if (engine::AudioSource* source = Effect(i)->Get()) source->Stop();
}

void SoundController::PauseSounds() {
    for (int i = 0; i < kEffects; ++i)
        if (engine::AudioSource* source = Effect(i)->Get()) source->Pause();
}

void SoundController::UnpauseSounds() {
    for (int i = 0; i < kEffects; ++i)
        if (engine::AudioSource* source = Effect(i)->Get()) source->UnPause();
}

SoundController* SoundController::AddWithSources(engine::GameObject& object) {
    auto make = [&object](const std::string& name, bool music = false) {
        engine::GameObject* child = engine::CreateObject(name, &object);
        auto* source = child->AddComponent<engine::AudioSource>();
        source->SetMusic(music);
        return Source(source);
    };
    Source effects[kEffects];
    for (int i = 0; i < kEffects; ++i) effects[i] = make("Effect " + std::to_string(i + 1));
    Source exclusive[kExclusive];
    for (int i = 0; i < kExclusive; ++i) exclusive[i] = make("Exclusive " + std::to_string(i));
    Source music = make("Music", true);
    // Awake of the new component may find another live controller and destroy this object, which
    // the next line tests.
    auto* controller = object.AddComponent<SoundController>();
    // A duplicate is returned without its sources assigned, so the caller must not expect it to
    // play.
    if (controller->gameObject().IsDestroyed()) return controller;
    for (int i = 0; i < kEffects; ++i) *controller->Effect(i) = effects[i];
    for (int i = 0; i < kExclusive; ++i) *controller->Exclusive(i) = exclusive[i];
    controller->musicSource = music;
    return controller;
}
