#pragma once
// The arena's owner: makes the root registry (the tuning table, the timer, the GameView, the
// game manager and an injector), drives the timer (its frame step in Update, its late step and
// the radars' shape updates in LateUpdate), and runs one round:
//   Menu   - the menu panel; BtnHide or BtnSeek chooses the player's role.
//   Hiding - GameStartDelayDuration seconds: the victims run off to hide (the player too when
//            hiding); the seekers wait with their radars off.
//   Hunt   - the seekers are let loose and the clock runs for HuntDuration seconds. A free victim
//            who touches a caged one frees it (Rescue; not again for RescueReloadDuration
//            seconds; the player earns CoinsByRescue); the player picks up coins within
//            CoinRadius of its body (CollectCoin); walking victims leave footsteps, which seekers
//            within AudibilityRadius hear (FireSound).
//   End    - hiding: won when the clock runs out with the player free, lost when caught;
//            seeking: won when every victim is caged at once, or more than half at the time-out.
//            The round's coins are added to the saved coins, and the end panel offers a restart
//            (a fresh arena).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/arena/ArenaSettings.h"
#include "game/arena/CagesManager.h"
#include "game/arena/GameConfig.h"
#include "game/arena/GameManager.h"
#include "game/core/Context.h"
#include "game/core/Injector.h"
#include "game/core/Timer.h"

namespace Game {

class GameView;
class UnitView;
class CoinView;

enum class ArenaRole { Hide = 0, Seek = 1 };
enum class ArenaPhase { Menu = 0, Hiding = 1, Hunt = 2, End = 3 };

// How a round ended.
struct ArenaRoundResult {
    ArenaRole Role = ArenaRole::Hide;
    bool Won = false;
    int32_t Caught = 0;   // victims caged at the end
    int32_t Victims = 0;  // victims of the round (the hiding player among them)
    float Time = 0;       // seconds of the hunt played
    int32_t CoinsEarned = 0;
    int32_t CoinsAfter = 0;  // the saved coins after the round's were added
};

class ArenaController : public engine::Behaviour {
public:
    // The arena's owner in the running scene (empty when no arena runs).
    static inline engine::Ref<ArenaController> Instance;

    // Set by the scene builder before the object is created.
    ArenaSettings Settings;
    engine::Ref<GameView> View;
    std::vector<engine::Ref<UnitView>> Hiders;   // human units (victims), the first is the hiding player's
    std::vector<engine::Ref<UnitView>> Hunters;  // monster units, the first is the seeking player's
    std::vector<engine::Ref<CoinView>> Coins;
    // Called once when a round ends (after the coins are saved).
    std::function<void(const ArenaRoundResult&)> OnRoundEnded;

    ArenaController();
    ~ArenaController() override;

    // Starts a round in the role (the menu's buttons call it); ignored outside the menu.
    void StartRound(ArenaRole role);
    // Back to a fresh arena (the end panel's button): the arena scene is loaded again.
    void Restart();

    ArenaPhase Phase() const { return phase; }
    ArenaRole Role() const { return role; }
    bool EndPanelShown() const { return endPanelShown; }
    const ArenaRoundResult& Result() const { return result; }
    // The player's unit (null before a round).
    UnitView* PlayerUnit() const;
    // Caged victims now, and victims of the round.
    int32_t CaughtCount() const;
    int32_t VictimCount() const { return victimCount; }
    // Coins picked up or earned this round.
    int32_t RoundCoins() const { return roundCoins; }
    // Seconds of game time left in the current phase (0 outside Hiding and Hunt).
    float TimeLeft() const;

    Config::GameConfig& GameConfigTable() { return config; }
    Core::Timer& GameTimer() { return timer; }
    GameManager& Manager() { return gameManager; }
    CagesManager& Cages() { return cagesManager; }
    Injection::Context& Registry() { return context; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ShowMenu();
    void BeginHunt();
    void EndRound(bool won);
    void ShowEndPanel();
    void StepHunt();
    void StepRescues();
    void StepCoins();
    void StepFootsteps();
    void UpdatePanels();
    bool IsCaged(const UnitView* unit) const;
    float NearestSeekerDistance(const engine::Vector3& position) const;
    void OnUnitKilled(UnitView* unit);
    void OnUnitRescued(UnitView* unit);
    void OnCoinsCollected(UnitView* unit, int32_t value);
    void Play(const char* clip, float volume = 1.0f, float pitch = 1.0f);
    void Burst(const engine::Vector3& position);

    Config::GameConfig config;
    Core::Timer timer;
    GameManager gameManager;
    Injection::Context context;
    Injection::Injector injector{context};
    CagesManager cagesManager;

    ArenaPhase phase = ArenaPhase::Menu;
    ArenaRole role = ArenaRole::Hide;
    ArenaRoundResult result;
    float phaseStart = 0;
    float endTime = 0;
    bool endPanelShown = false;
    int32_t victimCount = 0;
    int32_t roundCoins = 0;
    engine::Ref<UnitView> player;
    std::vector<engine::Ref<UnitView>> victims;  // every victim of the round (the player among them when hiding)
    std::vector<engine::Ref<UnitView>> seekers;  // the AI seekers of the round
    std::vector<float> rescueReady;              // per victim: game time from which it may free again
    std::vector<float> stepDistance;             // per victim: metres walked since its last footstep
    std::vector<engine::Vector2> lastPosition;   // per victim
};

}  // namespace Game
