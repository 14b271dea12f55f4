/*
 * Draws the simulated ads and passes the player's input back to them. Create makes a root object
 * with its own canvas, and Build adds a banner strip and a full-screen card beneath it, both
 * hidden. Every LateUpdate then reads the card and banner state from DesktopAds and copies it to
 * the widgets in Sync. The view keeps no ad logic: taps and Escape call TapAd or PressClose, and
 * the result appears through the next Sync.
 */
#include "engine/platform/DesktopAdsView.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/platform/DesktopAds.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Above every game canvas.
constexpr int kSortOrder = 32000;
constexpr float kBannerHeight = 150.0f;  // 50 dp at the reference width
const Color kBackdrop = Color(0.04f, 0.05f, 0.09f, 0.94f);
const Color kPanel = Color::Hex(0xFFFDF7);
const Color kBadge = Color::Hex(0xFFC83D);
const Color kVisual = Color::Hex(0x5DB7E8);
const Color kInk = Color::Hex(0x2B2D42);
const Color kBar = Color::Hex(0x43C66B);

Image* AddImage(RectTransform& element, Color color, ImageShape shape = ImageShape::Rectangle, float radius = 0.0f) {
    Image* image = element.gameObject().AddComponent<Image>();
    image->SetColor(color);
    image->Shape = shape;
    image->CornerRadius = radius;
    return image;
}

// Labels do not catch touches, so a tap on text goes to the panel or button behind it.
Text* AddText(RectTransform& element, std::string text, const char* font, float size, Color color,
              TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* label = element.gameObject().AddComponent<Text>();
    label->FontName = font;
    label->FontSize = size;
    label->SetColor(color);
    label->Alignment = alignment;
    label->RaycastTarget = false;
    label->SetText(std::move(text));
    return label;
}

}  // namespace

// Keeps a plain pointer to the ads, which must outlive the view. The root is kept across scene
// loads. The final Sync shows the current state without waiting for a frame.
DesktopAdsView* DesktopAdsView::Create(DesktopAds& ads) {
    RectTransform& root = CreateUiObject("Desktop Ads", nullptr);
    DontDestroyOnLoad(&root.gameObject());
    auto* scaler = root.gameObject().AddComponent<CanvasScaler>();
    scaler->MatchWidthOrHeight = 0.5f;
    root.gameObject().AddComponent<Canvas>()->SortOrder = kSortOrder;
    auto* view = root.gameObject().AddComponent<DesktopAdsView>();
    view->Ads = &ads;
    view->Sync();
    return view;
}

void DesktopAdsView::Awake() { Build(); }

// Does not read Ads, which Create assigns after adding the component; the button handlers check
// the pointer when they are clicked.
void DesktopAdsView::Build() {
    RectTransform& root = RectTransform::Of(gameObject());

    // The banner strip (first, so that a full-screen card covers it).
    RectTransform& bannerRect = CreateUiObject("Banner", root);
    // The anchors span the bottom edge, and a width delta of 0 means the full width of the parent.
    // Sync moves the strip to the top when the banner asks for it.
    bannerRect.AnchorMin = {0, 0};
    bannerRect.AnchorMax = {1, 0};
    bannerRect.Pivot = {0.5f, 0};
    bannerRect.SizeDelta = {0, kBannerHeight};
    bannerRect.SetAnchoredPosition({0, 0});
    bannerImage = AddImage(bannerRect, Color::White());
    RectTransform& bannerLabel = CreateUiObject("Label", bannerRect);
    bannerLabel.Stretch(30, 0, 30, 0);
    bannerText = AddText(bannerLabel, "", "Text", 40, kInk);
    banner = &bannerRect.gameObject();

    // The card: a backdrop over the whole screen that swallows touches.
    RectTransform& cardRoot = CreateUiObject("Card", root);
    cardRoot.Stretch();
    AddImage(cardRoot, kBackdrop);
    card = &cardRoot.gameObject();

    RectTransform& panelRect = CreateUiObject("Panel", cardRoot);
    panelRect.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 1320});
    AddImage(panelRect, kPanel, ImageShape::RoundedRect, 56);
    // The whole panel acts as the ad's tap area, which is why the images placed on it have their
    // raycast target switched off.
    auto* tap = panelRect.gameObject().AddComponent<Button>();
    tap->PressedScale = 0.99f;
    tap->Clicked.AddListener([this] {
        if (Ads) Ads->TapAd();
    });
    panel = &panelRect.gameObject();

    RectTransform& badge = CreateUiObject("Badge", panelRect);
    badge.Place({0, 1}, {0, 1}, {48, -48}, {130, 76});
    AddImage(badge, kBadge, ImageShape::RoundedRect, 20)->RaycastTarget = false;
    RectTransform& badgeLabel = CreateUiObject("Label", badge);
    badgeLabel.Stretch();
    AddText(badgeLabel, "Ad", "TextBold", 46, kInk);

    RectTransform& visual = CreateUiObject("Visual", panelRect);
    visual.Place({0.5f, 1}, {0.5f, 1}, {0, -160}, {780, 560});
    AddImage(visual, kVisual, ImageShape::RoundedRect, 40)->RaycastTarget = false;
    RectTransform& play = CreateUiObject("Play", visual);
    play.Stretch();
    AddText(play, "\xEF\x81\x8B", "Icons", 200, Color::White());  // U+F04B, a play triangle

    RectTransform& titleRect = CreateUiObject("Title", panelRect);
    titleRect.Place({0.5f, 1}, {0.5f, 1}, {0, -760}, {800, 120});
    title = AddText(titleRect, "", "Display", 72, kInk);
    title->OutlineWidth = 0;

    RectTransform& bodyRect = CreateUiObject("Body", panelRect);
    bodyRect.Place({0.5f, 1}, {0.5f, 1}, {0, -880}, {800, 140});
    body = AddText(bodyRect, "", "Text", 44, kInk);

    RectTransform& barBack = CreateUiObject("Progress", panelRect);
    barBack.Place({0.5f, 0}, {0.5f, 0}, {0, 190}, {780, 28});
    AddImage(barBack, Color::Hex(0xE3E5EC), ImageShape::RoundedRect, 14)->RaycastTarget = false;
    RectTransform& barFill = CreateUiObject("Fill", barBack);
    barFill.Stretch();
    progress = AddImage(barFill, kBar, ImageShape::RoundedRect, 14);
    progress->RaycastTarget = false;
    // Sync drives the bar through FillAmount from 0 to 1; the rectangle itself keeps its size.
    progress->Fill = FillMethod::Horizontal;
    progress->FillAmount = 0;

    RectTransform& countdownRect = CreateUiObject("Countdown", panelRect);
    countdownRect.Place({0.5f, 0}, {0.5f, 0}, {0, 80}, {800, 90});
    countdown = AddText(countdownRect, "", "TextBold", 48, kInk);

    // The close button, on top of everything else, in the screen's top right corner.
    RectTransform& closeRect = CreateUiObject("Close", cardRoot);
    closeRect.Place({1, 1}, {1, 1}, {-40, -40}, {150, 150});
    Image* closeImage = AddImage(closeRect, Color::White(), ImageShape::Circle);
    auto* close = closeRect.gameObject().AddComponent<Button>();
    close->TargetGraphic = closeImage;
    close->Clicked.AddListener([this] {
        if (Ads) Ads->PressClose();
    });
    RectTransform& cross = CreateUiObject("Cross", closeRect);
    cross.Stretch();
    AddText(cross, "\xEF\x80\x8D", "Icons", 72, kInk);  // U+F00D, a cross
    closeButton = &closeRect.gameObject();

    // Shares the corner with the close button. The two take turns: the hint is emptied when the
    // button appears.
    RectTransform& hintRect = CreateUiObject("Close hint", cardRoot);
    hintRect.Place({1, 1}, {1, 1}, {-40, -60}, {420, 110});
    closeHint = AddText(hintRect, "", "Text", 40, Color(1, 1, 1, 0.8f), TextAnchor::MiddleRight);

    // Hidden until Sync finds something to show.
    card->SetActive(false);
    banner->SetActive(false);
}

// Input comes before Sync, so a card closed with Escape disappears in the same frame.
void DesktopAdsView::LateUpdate() {
    // Escape is the desktop's back button: it closes a card once its close button shows.
    if (Ads && Ads->Card() && Ads->Card()->CloseVisible()) {
        // Without a current engine or an input system the key is skipped and the card still
        // updates.
        Engine* engine = Engine::Current();
        InputSystem* input = engine ? engine->FindSystem<InputSystem>() : nullptr;
        if (input && input->GetKeyDown(Key::Escape)) Ads->PressClose();
    }
    Sync();
}

// Safe to call before Build, when there is no card object yet. Activity flags and most texts are
// written only when they differ from what is shown.
void DesktopAdsView::Sync() {
    if (!card) return;
    const AdCard* shown = Ads ? Ads->Card() : nullptr;
    if (card->ActiveSelf() != (shown != nullptr)) card->SetActive(shown != nullptr);
    if (shown) {
        const bool rewarded = shown->format == AdFormat::Rewarded;
        // The format doubles as the mark of a new card, since it goes back to -1 while none is
        // shown. Setting the seconds to -1, which no countdown gives, forces the texts below to be
        // written.
        if (shownFormat != static_cast<int>(shown->format)) {
            shownFormat = static_cast<int>(shown->format);
            shownSeconds = -1;
            title->SetText(shown->info.networkName.empty() ? std::string("Advertisement") : shown->info.networkName);
            body->SetText(rewarded ? "Watch the whole video to get your reward" : "A short break for an advertisement");
        }
        // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when the countdown has
        // ended.
        const int seconds = static_cast<int>(std::ceil(shown->SecondsLeft()));
        // The grant is compared as well, so the reward text is updated even if the number of
        // seconds has not changed.
        if (seconds != shownSeconds || shown->rewardGranted != shownGranted) {
            shownSeconds = seconds;
            shownGranted = shown->rewardGranted;
            if (rewarded)
                countdown->SetText(shown->rewardGranted ? std::string("Reward granted!") : fmt::format("Reward in {} s", seconds));
            else
                countdown->SetText(seconds > 0 ? fmt::format("Ad ends in {} s", seconds) : std::string("Thanks for watching"));
            // With a countdown of 5 and a close delay of 3, the hint starts at 3 s; at 1.2 seconds
            // elapsed, 1.8 remain and it reads 2 s.
            const double toClose = shown->closeAfter - shown->elapsed;
            closeHint->SetText(toClose > 0 ? fmt::format("Close in {} s", static_cast<int>(std::ceil(toClose))) : "");
        }
        // A zero countdown shows a full bar and avoids a division by zero. The cap holds the bar
        // at full while a finished card stays open.
        progress->FillAmount = shown->countdown > 0 ? static_cast<float>(std::min(1.0, shown->elapsed / shown->countdown)) : 1.0f;
        const bool closable = shown->CloseVisible();
        if (closeButton->ActiveSelf() != closable) closeButton->SetActive(closable);
        // The hint is otherwise rewritten only when the countdown text changes, so it is cleared
        // here as soon as the button shows.
        if (closable && !closeHint->GetText().empty()) closeHint->SetText("");
    } else {
        shownFormat = -1;
    }

    const BannerStrip* strip = Ads ? Ads->VisibleBanner() : nullptr;
    if (banner->ActiveSelf() != (strip != nullptr)) banner->SetActive(strip != nullptr);
    if (strip) {
        // Copied on every pass, so a new background colour needs no notification.
        bannerImage->SetColor(strip->background);
        auto& rect = RectTransform::Of(*banner);
        const bool top = strip->position == BannerPosition::TopCenter;
        // Anchors and pivot move together, which keeps the strip inside the screen edge it is
        // attached to.
        rect.AnchorMin = {0, top ? 1.0f : 0.0f};
        rect.AnchorMax = {1, top ? 1.0f : 0.0f};
        rect.Pivot = {0.5f, top ? 1.0f : 0.0f};
        // Written once, while the label is still empty. The escaped bytes are a middle dot in
        // UTF-8.
        if (bannerText->GetText().empty()) bannerText->SetText("Ad  \xC2\xB7  " + Ads->Settings().networkName + "  \xC2\xB7  your banner here");
    }
}

bool DesktopAdsView::CardShown() const { return card && card->ActiveInHierarchy(); }
// Checks the whole hierarchy: the button may keep its own active flag after a card closes, but it
// does not count as shown while the card is inactive.
bool DesktopAdsView::CloseShown() const { return closeButton && closeButton->ActiveInHierarchy(); }
bool DesktopAdsView::BannerShown() const { return banner && banner->ActiveInHierarchy(); }

}  // namespace engine
