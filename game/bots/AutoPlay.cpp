#include "game/bots/AutoPlay.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/DesktopAds.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/bots/BotFinger.h"
#include "game/bots/HiderBot.h"
#include "game/bots/KillerBot.h"
#include "game/bots/PlayerBot.h"
#include "game/bots/SeekerBot.h"
#include "game/characters/Brute.h"
#include "game/characters/Human.h"
#include "game/data/DataController.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/BloodyFactory.h"
#include "game/levels/HideNSeek.h"
#include "game/levels/LevelModes.h"
#include "game/ui/GameUIController.h"
#include "game/ui/TouchController.h"
#include "game/ui/UIBloodyFactory.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/UISingleLevel.h"

namespace {
// Real seconds between two taps: screens fade in for 0.2 s before they take touches.
constexpr float kTapGap = 0.3f;
// The rate-us answer: three stars thanks the player without asking for a store review.
constexpr int kRateStars = 3;

const char* RoleName(CharacterRole role) {
    switch (role) {
        case CharacterRole::Hide: return "Hide";
        case CharacterRole::Seek: return "Seek";
        case CharacterRole::Killer: return "Killer";
        default: return "None";
    }
}

bool Shown(const engine::Ref<engine::CanvasGroup>& group) {
    const engine::CanvasGroup* g = group.Get();
    return g && g->gameObject().ActiveInHierarchy() && g->Alpha > 0.99f && g->BlocksRaycasts;
}
}  // namespace

AutoPlay* AutoPlay::Start(const AutoPlayOptions& options, std::function<void(const std::string&)> output) {
    engine::GameObject* object = engine::CreateObject("AutoPlay");
    engine::DontDestroyOnLoad(object);
    auto* play = object->AddComponent<AutoPlay>();
    play->Options = options;
    play->Output = std::move(output);
    return play;
}

bool AutoPlay::TakesInput() {
    const GameUIController* ui = GameUIController::Instance.Get();
    const StageController* s = StageController::Instance.Get();
    if (!ui || !s || s->CurrentStage != StageScreen::Home) return false;
    if (!ui->tapToStart || !ui->tapToStart->ActiveInHierarchy() || !ui->touchPad) return false;
    return ui->touchPad->IsReady() && BotFinger::IsTappable(ui->touchPad->gameObject());
}

void AutoPlay::Awake() { Instance = this; }

void AutoPlay::OnDestroy() {
    if (Instance == this) Instance.Reset();
}

std::string AutoPlay::FormatLine(const AutoPlayResult& r) {
    char line[200];
    std::snprintf(line, sizeof line, "level %d mode %s role %s result %s caught %d/%d time %.1f coins %d", r.Level,
                  LevelModes::ToString(r.Mode), RoleName(r.Role), r.Win ? "win" : "loss", r.Caught, r.Humans,
                  static_cast<double>(r.Seconds), r.Coins);
    return line;
}

std::string AutoPlay::Summary() const {
    int won = 0;
    for (const AutoPlayResult& r : results) won += r.Win ? 1 : 0;
    char line[96];
    std::snprintf(line, sizeof line, "summary: played %d won %d lost %d", static_cast<int>(results.size()), won,
                  static_cast<int>(results.size()) - won);
    return line;
}

int AutoPlay::CountCaught(const SingleLevel& l) {
    if (const auto* mode = dynamic_cast<const HideNSeek*>(&l)) return mode->numHumansCaught;
    if (const auto* mode = dynamic_cast<const BloodyFactory*>(&l)) return mode->numHumansCaught;
    int caught = 0;
    for (const auto& h : l.ListHumans)
        if (const Human* human = h.Get(); human && human->IsCaged()) ++caught;
    return caught;
}

bool AutoPlay::TapNamed(engine::GameObject* root, const char* objectName) {
    if (!root) return false;
    engine::Transform* found = std::string_view(root->name) == objectName ? &root->transform : root->transform.FindDeep(objectName);
    if (!found) return false;
    const float now = engine::Time::UnscaledTime();
    if (now - lastTapAt < kTapGap) return false;
    BotFinger finger(8);
    if (!finger.Tap(found->gameObject())) return false;
    lastTapAt = now;
    return true;
}

UISingleLevel* AutoPlay::InterfaceOf(const SingleLevel& l) {
    if (UISingleLevel* found = levelInterface.Get(); found && found->theGame.Get() == &l) return found;
    // The mode's own interface is the usual answer; a search of the scene finds any other.
    UISingleLevel* own = dynamic_cast<UISingleLevel*>(l.ui.Get());
    if (own && own->theGame.Get() == &l) {
        levelInterface = own;
        return own;
    }
    // Until the level's set-up builds it there is none; the search runs only then.
    for (UISingleLevel* ui : engine::FindObjectsOfType<UISingleLevel>(true))
        if (ui->theGame.Get() == &l) {
            levelInterface = ui;
            return ui;
        }
    return nullptr;
}

void AutoPlay::CloseAdCard() {
    auto* ads = dynamic_cast<engine::DesktopAds*>(&engine::Platform::Current().Ads());
    if (!ads) return;
    const engine::AdCard* card = ads->Card();
    if (!card || !card->CloseVisible()) return;
    // A rewarded card is watched to its end (closing early forfeits the reward).
    if (card->format == engine::AdFormat::Rewarded && !card->rewardGranted && card->SecondsLeft() > 0) return;
    ads->PressClose();
}

void AutoPlay::BeginLevel(StageController& s) {
    stage = &s;
    level.Reset();
    bot.Reset();
    current = {};
    current.Role = Options.Role == CharacterRole::Killer ? CharacterRole::Seek : Options.Role;
    roleTappedAt = -1;
    recorded = false;
    answered = false;
    resultShown = false;
    levelStartedAt = engine::Time::UnscaledTime();
}

void AutoPlay::Finish(int32_t coins) {
    current.Coins = coins;
    results.push_back(current);
    if (Output) Output(FormatLine(current));
    if (static_cast<int>(results.size()) >= Options.Levels) {
        done = true;
        if (Output) Output(Summary());
    }
}

void AutoPlay::Fail() {
    failed = true;
    done = true;
    // The levels played so far still get their summary.
    if (Output) Output(Summary());
    if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

CharacterRole AutoPlay::RoleIn(const SingleLevel& l) const {
    const bool monster = Options.Role == CharacterRole::Seek || Options.Role == CharacterRole::Killer;
    if (l.Mode == GameMode::BloodyFactory)
        // The killer is paid for with a rewarded ad: a bot that takes ads, or is asked for the
        // killer, plays it.
        return Options.TakeAds || Options.Role == CharacterRole::Killer ? CharacterRole::Killer : CharacterRole::Hide;
    return monster ? CharacterRole::Seek : CharacterRole::Hide;
}

void AutoPlay::ChooseRole(SingleLevel& l) {
    if (l.Player) return;
    const float now = engine::Time::UnscaledTime();
    // One tap; again only when the offer is still up long after it (an ad that never paid).
    if (roleTappedAt >= 0 && now - roleTappedAt < 20.0f) return;
    const CharacterRole role = RoleIn(l);
    current.Role = role;
    UISingleLevel* ui = InterfaceOf(l);
    if (!ui) {
        // A level without its interface: choose as the offer's button would.
        if (l.ListHumans.empty() || l.ListBruteMaulers.empty() || now - levelStartedAt < 1.0f) return;
        l.ChooseRole(static_cast<int32_t>(role));
        roleTappedAt = now;
        return;
    }
    if (!Shown(ui->canvasRoleOption)) return;
    engine::GameObject* offer = &ui->canvasRoleOption->gameObject();
    const char* button = role == CharacterRole::Seek     ? "Seek"
                         : role == CharacterRole::Killer ? "PlayAsBrute"
                         : Options.TakeAds               ? "SpeedUp"
                                                         : "Hide";
    if (TapNamed(offer, button)) roleTappedAt = now;
}

void AutoPlay::DismissTutorial(SingleLevel& l) {
    UISingleLevel* ui = InterfaceOf(l);
    if (!ui || ui->isTutsHidden || !ui->tutCanvas || !ui->tutCanvas->gameObject().ActiveInHierarchy()) return;
    if (ui->tutCanvas->Alpha < 0.99f) return;
    // The overlay lets touches through: a tap on the touch area dismisses it.
    if (engine::Image* pad = ui->touchPad.Get()) TapNamed(&pad->gameObject(), pad->gameObject().name.c_str());
}

void AutoPlay::AnswerRevive(SingleLevel& l) {
    UISingleLevel* ui = InterfaceOf(l);
    if (!ui) {
        // No interface: answer the level directly once time has stopped for the offer.
        if (engine::Time::TimeScale() == 0.0f && !recorded) {
            if (Options.TakeAds) l.WatchAdsRevive();
            else l.SkipRevive();
        }
        return;
    }
    if (!Shown(ui->canvasRevive)) return;
    engine::GameObject* offer = &ui->canvasRevive->gameObject();
    if (Options.TakeAds) TapNamed(offer, "ReviveButton");
    else if (engine::GameObject* skip = ui->btnSkipRevive.Get(); skip && skip->ActiveInHierarchy())
        TapNamed(skip, skip->name.c_str());
}

void AutoPlay::AnswerResult() {
    GameUIController* ui = GameUIController::Instance.Get();
    if (!ui) return;
    if (UIRateUs* rate = ui->rateUI.Get(); rate && Shown(rate->canvas)) {
        if (static_cast<int>(rate->stars.size()) >= kRateStars)
            if (engine::GameObject* star = rate->stars[kRateStars - 1].Get()) TapNamed(star, star->name.c_str());
        return;
    }
    if (!answered) {
        if (current.Win) {
            engine::GameObject* root = &ui->gameObject();
            if (TapNamed(root, Options.TakeAds ? "EarnX" : "Claim")) answered = true;
        } else if (engine::GameObject* replay = ui->btnReplay.Get()) {
            if (TapNamed(replay, replay->name.c_str())) answered = true;
        }
    }
}

void AutoPlay::Record(StageController& s, SingleLevel& l) {
    recorded = true;
    current.Level = s.currentLevel;
    current.Mode = l.Mode;
    current.Caught = CountCaught(l);
    current.Humans = static_cast<int>(l.ListHumans.size());
    current.Seconds = engine::Time::UnscaledTime() - s.playTimeInSeconds;
}

void AutoPlay::Update() {
    if (done) return;
    CloseAdCard();
    // A full-screen ad holds the game: the bot watches it like a player, and the seconds it
    // shows count against none of the level's deadlines.
    if (engine::Time::IsHeld()) {
        levelStartedAt += engine::Time::UnscaledDeltaTime();
        return;
    }
    StageController* s = StageController::Instance.Get();
    if (!s) return;
    if (s != stage.Get()) {
        // A fresh play scene: the level before it is over and its coins are saved.
        if (stage.Get() == nullptr && recorded) {
            const DataController* data = DataController::Instance.Get();
            Finish(data ? data->Data.Coin : 0);
            if (done) {
                if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
                return;
            }
        }
        BeginLevel(*s);
    }
    if (engine::Time::UnscaledTime() - levelStartedAt > Options.LevelTimeLimit) {
        engine::Log::Error("autoplay: level {} did not end within {} s", s->currentLevel, Options.LevelTimeLimit);
        Fail();
        return;
    }
    LevelController* loader = LevelController::Instance();
    SingleLevel* l = loader ? dynamic_cast<SingleLevel*>(loader->Level.Get()) : nullptr;
    if (!l) {
        // The loader refused the level (the log says why): nothing will ever start, so say so once.
        if (engine::Time::UnscaledTime() - levelStartedAt > 3.0f) {
            engine::Log::Error("autoplay: level {} could not be loaded; stopping", s->currentLevel);
            Fail();
        }
        return;
    }
    level = l;
    if (!dynamic_cast<HideNSeek*>(l) && !dynamic_cast<BloodyFactory*>(l) && !InterfaceOf(*l) && engine::Time::UnscaledTime() - levelStartedAt > 3.0f) {
        // A plain level: its mode has no rules in this build, so nothing would ever end it.
        engine::Log::Error("autoplay: level {} (mode {}) has no playable rules in this build", s->currentLevel,
                           LevelModes::ToString(l->Mode));
        Fail();
        return;
    }
    // Home screen: tap to start, unless the level offers its roles (their buttons start it).
    UISingleLevel* levelUi = InterfaceOf(*l);
    const bool offersRoles = levelUi && levelUi->canvasRoleOption;
    if (GameUIController* ui = GameUIController::Instance.Get();
        ui && !offersRoles && s->CurrentStage == StageScreen::Home && ui->tapToStart &&
        ui->tapToStart->ActiveInHierarchy() && engine::Time::UnscaledTime() - levelStartedAt > 1.0f)
        if (ui->touchPad) TapNamed(&ui->touchPad->gameObject(), ui->touchPad->gameObject().name.c_str());

    ChooseRole(*l);
    DismissTutorial(*l);
    if (l->Player && !bot) {
        PlayerBot* b = l->gameObject().AddComponent<PlayerBot>();
        b->level = l;
        if (current.Role == CharacterRole::Seek) b->SetBrain(std::make_unique<SeekerBot>());
        else if (current.Role == CharacterRole::Killer) b->SetBrain(std::make_unique<KillerBot>());
        else b->SetBrain(std::make_unique<HiderBot>());
        bot = b;
    }
    if (!s->IsOver) AnswerRevive(*l);
    if (s->IsOver && !recorded) Record(*s, *l);
    if (s->IsOver) {
        if (GameUIController* ui = GameUIController::Instance.Get();
            ui && ui->resultLabel && ui->resultLabel->ActiveInHierarchy()) {
            resultShown = true;
            if (engine::Image* win = ui->resultWin.Get(); win && win->gameObject().ActiveInHierarchy()) current.Win = true;
            if (engine::Image* fail = ui->resultFail.Get(); fail && fail->gameObject().ActiveInHierarchy())
                current.Win = false;
        }
        if (resultShown) AnswerResult();
    }
}
