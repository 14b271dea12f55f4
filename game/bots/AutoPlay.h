#pragma once
// Plays whole levels with a bot in the player's seat, through the game's own flow and screens:
// it taps to start, taps the role offer's button, lets a PlayerBot play, answers the revive
// offer (skips it, or watches the ad when ads are taken), and on the result taps the plain
// earnings ("NO THANKS"; the five-fold ones when ads are taken), answers the rate-us popup, or
// taps "TRY AGAIN" after a loss; desktop ad cards are closed once their close button shows.
// It lives on an object that survives scene loads and reports one line per level.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/characters/CharacterTypes.h"
#include "game/levels/SingleLevel.h"

class StageController;
class PlayerBot;
class UISingleLevel;

struct AutoPlayOptions {
    int Levels = 1;                          // levels to play (each attempt counts)
    // Hide, Seek or Killer: the monster's side is Seek in hide-and-seek and Killer in the killer
    // mode. The killer needs a rewarded ad: a bot plays it when it takes ads or is asked for
    // Killer (which implies watching it).
    CharacterRole Role = CharacterRole::Hide;
    bool TakeAds = false;                    // take the rewarded offers instead of declining them
    // Real seconds a level may take before the run gives up on it.
    float LevelTimeLimit = 600.0f;
};

struct AutoPlayResult {
    int32_t Level = 0;
    GameMode Mode = GameMode::HideNSeek;
    CharacterRole Role = CharacterRole::Hide;
    bool Win = false;
    int Caught = 0;
    int Humans = 0;
    float Seconds = 0;  // real time from the role choice to the level's end
    int32_t Coins = 0;  // saved coins once the level is over
};

class AutoPlay : public engine::Behaviour {
public:
    static inline engine::Ref<AutoPlay> Instance;

    AutoPlayOptions Options;
    // Receives each finished line (the level lines, then the summary).
    std::function<void(const std::string&)> Output;

    // Creates the surviving object with the bot; call once the engine is up.
    static AutoPlay* Start(const AutoPlayOptions& options, std::function<void(const std::string&)> output);

    // True when the play scene's home screen is up with a level ready for the tap to start.
    static bool TakesInput();
    // "level 3 mode HideNSeek role Hide result win caught 2/6 time 61.5 coins 300".
    static std::string FormatLine(const AutoPlayResult& result);
    // "summary: played 20 won 13 lost 7".
    std::string Summary() const;

    const std::vector<AutoPlayResult>& Results() const { return results; }
    bool Done() const { return done; }
    // Set when a level could not end (it did not in time, or its mode has no rules); the run
    // stops there.
    bool Failed() const { return failed; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BeginLevel(StageController& stage);
    void Finish(int32_t coins);
    // Stops the run (a level that cannot end); the summary of the levels played is still given.
    void Fail();
    void CloseAdCard();
    bool TapNamed(engine::GameObject* root, const char* name);
    // The role the bot plays on this level.
    CharacterRole RoleIn(const SingleLevel& level) const;
    void ChooseRole(SingleLevel& level);
    // The interface that plays `level` (its theGame), or null while it has none.
    UISingleLevel* InterfaceOf(const SingleLevel& level);
    // Touches the level's tutorial overlay away once it is up.
    void DismissTutorial(SingleLevel& level);
    void AnswerRevive(SingleLevel& level);
    void AnswerResult();
    void Record(StageController& stage, SingleLevel& level);
    static int CountCaught(const SingleLevel& level);

    std::vector<AutoPlayResult> results;
    engine::Ref<StageController> stage;
    engine::Ref<SingleLevel> level;
    engine::Ref<PlayerBot> bot;
    // The interface of `level` as last found (it is looked up every frame).
    engine::Ref<UISingleLevel> levelInterface;
    AutoPlayResult current;
    float roleTappedAt = -1;  // real time of the role tap (-1: none yet)
    bool resultShown = false;
    bool recorded = false;
    bool answered = false;  // the result screen has been answered: waiting for the reload
    bool done = false;
    bool failed = false;
    float levelStartedAt = 0;
    float lastTapAt = -1;
};
