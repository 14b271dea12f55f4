// The play scene's interface canvas, built in code: home screen, in-game overlay, result and
// reward screens, rate-us popup and the cover, all in the game's one look (see UiKit).
#include <string>

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/StageController.h"
#include "game/ui/SaveNotice.h"
#include "game/ui/GameUIController.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/TouchController.h"
#include "game/ui/UIButton.h"
#include "game/ui/UILevelProgress.h"
#include "game/ui/UIRateUs.h"
#include "game/ui/ScrollingBackdrop.h"
#include "game/ui/UIRewardRoom.h"
#include "game/ui/UIToggleSpriteSwap.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiTweens.h"
#include "engine/tween/Tween.h"

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
using namespace UiKit;

namespace GameScreens {
namespace {

engine::CanvasGroup& Group(RectTransform& rect) { return *rect.gameObject().AddComponent<engine::CanvasGroup>(); }

template <typename F>
void OnPress(UIButton& button, F&& action) {
    button.onPress.AddListener(std::forward<F>(action));
}

StageController* Stage() { return StageController::Instance.Get(); }

// A pill with an icon and a number (the coin counter).
engine::Text& CoinPill(RectTransform& parent) {
    RectTransform& pill = At(parent, "Coins", {1, 1}, {-190, -110}, {320, 110});
    AddShadow(pill, 55, 8, 6, 0.22f);
    RectTransform& face = Full(pill, "Face");
    AddImage(face, Color(0.23f, 0.2f, 0.33f, 0.55f), engine::ImageShape::RoundedRect, 55).RaycastTarget = false;
    RectTransform& coin = At(pill, "Coin", {0, 0.5f}, {55, 0}, {96, 96});
    AddImage(coin, Palette::Yellow, engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& star = Full(coin, "Star");
    AddText(star, Icon(Icons::Star), 44, "Icons", Palette::YellowDark);
    RectTransform& value = At(pill, "Value", {0, 0.5f}, {200, 0}, {200, 100});
    engine::Text& text = AddText(value, "0", 60, "Display", Color::White(), 4.0f);
    return text;
}

UIToggleSpriteSwap& SoundToggle(RectTransform& parent) {
    RectTransform& r = At(parent, "Sound", {0, 1}, {110, -110}, {150, 150});
    AddShadow(r, 75, 10, 6);
    RectTransform& face = Full(r, "Face");
    engine::Image& faceImage = AddImage(face, Color::White(), engine::ImageShape::Circle);
    faceImage.RaycastTarget = false;
    RectTransform& on = Full(face, "On");
    AddText(on, Icon(Icons::VolumeOn), 64, "Icons", Palette::Sky);
    RectTransform& off = Full(face, "Off");
    AddText(off, Icon(Icons::VolumeOff), 64, "Icons", Palette::Mute);
    AddImage(r, Color::Clear());
    auto* toggle = r.gameObject().AddComponent<UIToggleSpriteSwap>();
    toggle->avatar = &faceImage;
    toggle->onVisual = &on.gameObject();
    toggle->offVisual = &off.gameObject();
    return *toggle;
}

void BuildHome(RectTransform& root, RectTransform& homeRoot, GameUIController& ui, UIButton*& shopButton) {
    // The touch area goes first so that every button lies above it.
    RectTransform& pad = Full(root, "TouchPad");
    AddImage(pad, Color::Clear());
    ui.touchPad = pad.gameObject().AddComponent<TouchController>();

    // The home screen's title and buttons sit on a canvas above the level's interface, so that
    // the role offer and the title card never cover the shop (the tap area stays below them).
    RectTransform& home = Full(homeRoot, "StartUI");
    ui.startUI = &Group(home);

    RectTransform& title = At(home, "Title", {0.5f, 1}, {0, -400}, {1000, 220});
    ui.txtLevel = &AddText(title, "Level 1", 150, "Display", Color::White(), 10.0f);

    // Above the row of humans at the start, clear of the shop button.
    RectTransform& hint = At(root, "TapToStart", {0.5f, 0}, {0, 640}, {900, 200});
    RectTransform& hand = At(hint, "Hand", {0.5f, 0.5f}, {0, 80}, {140, 140});
    AddText(hand, Icon(Icons::HandPointer), 110, "Icons", Color::White(), 0.0f);
    RectTransform& words = At(hint, "Words", {0.5f, 0.5f}, {0, -40}, {900, 90});
    AddText(words, "TAP TO START", 72, "Display", Color::White(), 6.0f);
    engine::Tweens::Scale(hint.transform(), 1.08f, 0.6f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
    ui.tapToStart = &hint.gameObject();

    UIButton& shop = RoundButton(home, "Shop", {1, 0}, {-120, 330}, Icons::Cart, Palette::Violet);
    RectTransform& badge = At(engine::RectTransform::Of(shop.gameObject()), "Badge", {1, 1}, {-18, -18}, {44, 44});
    AddImage(badge, Palette::Coral, engine::ImageShape::Circle).RaycastTarget = false;
    ui.shopNoti = &badge.gameObject();
    badge.gameObject().SetActive(false);

    shopButton = &shop;
}

void BuildInGame(RectTransform& root, GameUIController& ui) {
    RectTransform& overlay = Full(root, "InGameUI");
    engine::CanvasGroup& group = HiddenGroup(overlay);
        ui.inGameUI = &group;

    // The track has an ink rim so that it reads on the pale floors too.
    RectTransform& rim = At(overlay, "ProgressRim", {0.5f, 1}, {0, -345}, {572, 52});
    AddImage(rim, Color(0.23f, 0.2f, 0.33f, 0.3f), engine::ImageShape::RoundedRect, 26).RaycastTarget = false;
    RectTransform& bar = At(overlay, "Progress", {0.5f, 1}, {0, -345}, {560, 40});
    AddImage(bar, Color(1, 1, 1, 0.75f), engine::ImageShape::RoundedRect, 20).RaycastTarget = false;
    RectTransform& fill = Full(bar, "Fill");
    engine::Image& fillImage = AddImage(fill, Palette::Green, engine::ImageShape::RoundedRect, 23);
    fillImage.RaycastTarget = false;
    fillImage.Fill = engine::FillMethod::Horizontal;
    fillImage.FillAmount = 0.0f;
    auto* progress = bar.gameObject().AddComponent<UILevelProgress>();
    progress->fill = &fillImage;
    ui.levelFillProgress = progress;
    auto endBall = [&](const char* name, float x, const Color& colour) -> engine::Text& {
        RectTransform& ball = At(bar, name, {x, 0.5f}, {0, 0}, {84, 84});
        AddImage(ball, colour, engine::ImageShape::Circle).RaycastTarget = false;
        RectTransform& number = Full(ball, "Number");
        return AddText(number, "1", 50, "Display", Color::White(), 4.0f);
    };
    ui.txtLevelCurrent = &endBall("Current", 0.0f, Palette::Green);
    ui.txtLevelNext = &endBall("Next", 1.0f, Palette::Mute);
}

void BuildResult(RectTransform& root, GameUIController& ui) {
    RectTransform& dim = Full(root, "ResultCover");
    engine::Image& dimImage = AddImage(dim, Color(0.1f, 0.07f, 0.2f, 0.0f));
    dimImage.RaycastTarget = false;
    ui.resultCover = &dimImage;

    RectTransform& label = At(root, "ResultLabel", {0.5f, 0.5f}, {0, 420}, {940, 260});
    ui.resultLabel = &label.gameObject();
    auto banner = [&](const char* name, const char* words, const Color& face, const Color& lip) -> engine::Image& {
        RectTransform& art = Full(label, name);
        AddShadow(art, 60, 16, 8, 0.3f);
        engine::Image& image = AddImage(art, face, engine::ImageShape::RoundedRect, 60);
        image.RaycastTarget = false;
        RectTransform& text = Full(art, "Words");
        AddText(text, words, 110, "Display", Color::White(), 8.0f, lip);
        return image;
    };
    ui.resultWin = &banner("Win", "LEVEL COMPLETE!", Palette::Green, Palette::GreenDark);
    ui.resultFail = &banner("Fail", "CAUGHT!", Palette::Coral, Palette::CoralDark);
    label.gameObject().SetActive(false);

    RectTransform& buttons = Full(root, "ResultButtons");
    engine::CanvasGroup& group = HiddenGroup(buttons);
        ui.resultButtons = &group;
    UIButton& next = BigButton(buttons, "Next", {0.5f, 0}, {0, 520}, {620, 170}, Palette::Green, Palette::GreenDark,
                               "NEXT", Icons::Play);
    OnPress(next, [] {
        if (StageController* stage = Stage()) stage->NextLevel();
    });
    ui.btnNext = &next.gameObject();
    UIButton& replay = BigButton(buttons, "Replay", {0.5f, 0}, {0, 520}, {620, 170}, Palette::Yellow,
                                 Palette::YellowDark, "TRY AGAIN", Icons::Redo);
    OnPress(replay, [] {
        if (StageController* stage = Stage()) stage->Restart();
    });
    ui.btnReplay = &replay.gameObject();
}

void BuildReward(RectTransform& root, engine::GameObject& host, engine::Text& total) {
    auto* reward = host.AddComponent<UIRewardRoom>();
    RectTransform& panel = Full(root, "RewardPanel");
    engine::CanvasGroup& group = HiddenGroup(panel);
        reward->canvas = &group;
    // Behind the card: a warm veil with coins' glints drifting across it.
    AddImage(Full(panel, "Veil"), Color(1.0f, 0.86f, 0.45f, 0.28f)).RaycastTarget = false;
    ScrollingBackdrop::Add(panel, "Drift", ScrollingBackdrop::Pattern::Dots, Color(1, 1, 1, 0.24f), 200.0f, 0.12f);
    RectTransform& card = Card(panel, "Card", {0.5f, 0.5f}, {0, -40}, {860, 560});
    RectTransform& caption = At(card, "Caption", {0.5f, 1}, {0, -90}, {800, 90});
    AddText(caption, "YOU EARNED", 64, "Display", Palette::Ink);
    RectTransform& earn = At(card, "Earn", {0.5f, 0.5f}, {30, 40}, {600, 170});
    reward->txtEarn = &AddText(earn, "100", 150, "Display", Palette::Yellow, 9.0f, Palette::GoldInk);
    RectTransform& coin = At(card, "Coin", {0.5f, 0.5f}, {-230, 40}, {120, 120});
    AddImage(coin, Palette::Yellow, engine::ImageShape::Circle).RaycastTarget = false;
    AddText(Full(coin, "Star"), Icon(Icons::Star), 56, "Icons", Palette::YellowDark);
    UIButton& times5 = BigButton(card, "EarnX", {0.5f, 0}, {0, 125}, {620, 160}, Palette::Yellow, Palette::YellowDark,
                                 "500", Icons::Video);
    reward->txtEarnX = times5.transform().FindDeep("Label")->gameObject().GetComponent<engine::Text>();
    // The button says what it gives, in ink on its yellow: the video, a "×5" tag, the number of
    // coins and a coin.
    if (engine::Transform* face = times5.transform().FindDeep("Face")) {
        RectTransform& faceRect = *RectTransform::Find(face->gameObject());
        if (engine::Transform* icon = face->FindDeep("Icon"))
            if (auto* glyph = icon->gameObject().GetComponent<engine::Text>()) glyph->SetColor(Palette::Ink);
        if (engine::Text* number = reward->txtEarnX.Get()) {
            number->SetColor(Palette::Ink);
            number->OutlineWidth = 4.0f;
            number->OutlineColor = Palette::Cream;
            RectTransform::Find(number->gameObject())->Stretch(250, 0, 150, 0);
        }
        RectTransform& tag = At(faceRect, "Times", {0, 0.5f}, {196, 0}, {116, 88});
        AddImage(tag, Palette::Ink, engine::ImageShape::RoundedRect, 44).RaycastTarget = false;
        AddText(Full(tag, "Words"), "\u00D75", 58, "Display", Palette::Yellow);
        RectTransform& x5Coin = At(faceRect, "Coin", {1, 0.5f}, {-100, 0}, {84, 84});
        AddImage(x5Coin, Palette::YellowDark, engine::ImageShape::Circle).RaycastTarget = false;
        AddText(Full(x5Coin, "Star"), Icon(Icons::Star), 40, "Icons", Palette::Cream);
    }
    OnPress(times5, [] {
        if (StageController* stage = Stage()) stage->WatchAdsEarnX();
    });
    UIButton& claim = BigButton(panel, "Claim", {0.5f, 0}, {0, 330}, {460, 150}, Color::White(), Palette::Mute,
                                "NO THANKS");
    claim.transform().FindDeep("Label")->gameObject().GetComponent<engine::Text>()->SetColor(Palette::Ink);
    OnPress(claim, [] {
        if (StageController* stage = Stage()) stage->Next();
    });
    // The coin counter at the top counts the total up.
    reward->txtTotal = &total;
    panel.gameObject().SetActive(false);
}

void BuildRateUs(RectTransform& root, GameUIController& ui) {
    RectTransform& popup = Full(root, "RateUs");
    auto* rate = popup.gameObject().AddComponent<UIRateUs>();
    engine::CanvasGroup& group = HiddenGroup(popup);
        rate->canvas = &group;
    AddImage(popup, Color(0.1f, 0.07f, 0.2f, 0.6f));
    RectTransform& card = Card(popup, "Panel", {0.5f, 0.5f}, {0, 0}, {900, 620});
    rate->content = &card.gameObject();
    // Wide enough that the second line keeps its last word ("it!" alone on a third line read badly).
    RectTransform& say = At(card, "Say", {0.5f, 1}, {0, -170}, {840, 220});
    rate->txtSay = &AddText(say, "Enjoying the game?\nTell others how cool you play it!", 52, "Text", Palette::Ink);
    for (int i = 0; i < 5; ++i) {
        RectTransform& star = At(card, "Star", {0.5f, 0}, {-300.0f + 150.0f * i, 170}, {140, 140});
        // The glyph on a child (the popup tints it); the star's own graphic takes the tap.
        AddText(Full(star, "Glyph"), Icon(Icons::Star), 110, "Icons", rate->dimColor);
        AddImage(star, Color::Clear());
        auto* button = star.gameObject().AddComponent<UIButton>();
        engine::Ref<UIRateUs> ref = rate;
        OnPress(*button, [ref, i] {
            if (ref) ref->OnStarChosen(i + 1);
        });
        rate->stars.push_back(&star.gameObject());
    }
    // A way out that is not a rating: it counts as an answer all the same.
    // A secondary white button under the card, like the reward's "NO THANKS".
    UIButton& later = BigButton(popup, "NotNow", {0.5f, 0.5f}, {0, -420}, {420, 130}, Color::White(), Palette::Mute,
                                "NOT NOW");
    later.transform().FindDeep("Label")->gameObject().GetComponent<engine::Text>()->SetColor(Palette::Ink);
    engine::Ref<UIRateUs> rateRef = rate;
    OnPress(later, [rateRef] {
        if (rateRef) rateRef->Close(false);
    });
    rate->btnNotNow = &later.gameObject();
    popup.gameObject().SetActive(false);
    ui.rateUI = rate;
}

}  // namespace

GameUIController* Build(engine::GameObject* parent) {
    engine::BuildBatch batch;
    RectTransform& root = engine::CreateUiObject("GameUI", parent);
    auto* scaler = root.gameObject().AddComponent<engine::CanvasScaler>();
    auto* canvas = root.gameObject().AddComponent<engine::Canvas>();
    canvas->SortOrder = 10;
    auto* ui = root.gameObject().AddComponent<GameUIController>();
    ui->canvasScalers.push_back(scaler);

    // Above the level's interface (20), under the shop (30), the coins (35) and the cover (50).
    RectTransform& homeRoot = engine::CreateUiObject("HomeCanvas", parent);
    ui->canvasScalers.push_back(homeRoot.gameObject().AddComponent<engine::CanvasScaler>());
    homeRoot.gameObject().AddComponent<engine::Canvas>()->SortOrder = 25;

    UIButton* shopButton = nullptr;
    BuildHome(root, homeRoot, *ui, shopButton);
    BuildInGame(root, *ui);
    BuildResult(root, *ui);
    // The coin counter sits on a canvas above the level's interface and the shop (the shop
    // counts its coins on it).
    RectTransform& coinRoot = engine::CreateUiObject("CoinCanvas", parent);
    ui->canvasScalers.push_back(coinRoot.gameObject().AddComponent<engine::CanvasScaler>());
    coinRoot.gameObject().AddComponent<engine::Canvas>()->SortOrder = 35;
    engine::Text& coins = CoinPill(coinRoot);
    ui->txtCoin = &coins;
    SaveNotice::Build(coinRoot);
    BuildReward(root, root.gameObject(), coins);
    UIToggleSpriteSwap& sound = SoundToggle(homeRoot);
    engine::Ref<GameUIController> self = ui;
    sound.OnValueChange.AddListener([self](bool on) {
        if (self) self->ToggleSound(on);
    });
    ui->tgSfx = &sound;

    // The shop covers the home screen and the level's role offer.
    RectTransform& shopRoot = engine::CreateUiObject("ShopCanvas", parent);
    ui->canvasScalers.push_back(shopRoot.gameObject().AddComponent<engine::CanvasScaler>());
    shopRoot.gameObject().AddComponent<engine::Canvas>()->SortOrder = 30;
    Shop* shop = ShopScreen::Build(shopRoot, &coins);
    if (shopButton) {
        engine::Ref<Shop> shopRef = shop;
        OnPress(*shopButton, [shopRef] {
            if (shopRef) shopRef->Show();
        });
    }

    BuildRateUs(root, *ui);

    // The cover fades between screens over everything, the level's own interface included,
    // so it lives on a canvas of its own above the others.
    RectTransform& coverRoot = engine::CreateUiObject("CoverCanvas", parent);
    ui->canvasScalers.push_back(coverRoot.gameObject().AddComponent<engine::CanvasScaler>());
    coverRoot.gameObject().AddComponent<engine::Canvas>()->SortOrder = 50;
    RectTransform& cover = Full(coverRoot, "Cover");
    engine::Image& coverImage = AddImage(cover, Color::Hex(0xBFE3F2));
    ui->cover = &coverImage;
    return ui;
}

}  // namespace GameScreens
