/*
 * Builds the shop's interface and the mannequin's stand in code, and wires both to the Shop and
 * ShopItem components that run them. Build creates the screen, gives Shop its cell template, then
 * calls BuildStage, Tab and Page, which store in Shop the references it works with. BuildCell is
 * the body of that template and fills in the fields of one ShopItem. The stand is a separate world
 * object, tied to the screen by one render texture: its camera draws into the texture and a round
 * RawImage shows it. Screen and stand are both left inactive.
 */
#include "game/ui/ShopScreen.h"

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/ui/ScrollingBackdrop.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/characters/CharacterLiveAssetController.h"
#include "game/characters/rigs/CharacterModel.h"
#include "game/ui/PlayScene.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopItem.h"
#include "game/ui/UIButton.h"
#include "game/ui/UiKit.h"

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using namespace UiKit;

namespace ShopScreen {
namespace {

// Code points for Icon(), drawn with the "Icons" font. They lie in Unicode's private use area, so
// another font has no agreed glyph for them.
constexpr uint32_t IconClose = 0xF00D;
constexpr uint32_t IconCheck = 0xF00C;
constexpr uint32_t IconLock = 0xF023;
constexpr uint32_t IconHeadphones = 0xF025;
constexpr uint32_t IconBrush = 0xF1FC;

// Shared by BuildCell and Page: the row is this height plus 60, so 720 units, and a taller cell
// raises the row with it.
constexpr Vector2 CellSize{310, 660};
// Backdrop of the screen and of the mannequin's window.
constexpr Color Backdrop = Color::Hex(0x9ED8F5);
// The stage camera's background, seen behind the mannequin through the round window.
constexpr Color StageBack = Color::Hex(0xFFF1DA);

// The button must have a descendant named "Label" that carries a Text, since both lookups are
// dereferenced directly.
engine::Text& LabelOf(UIButton& button) {
    return *button.transform().FindDeep("Label")->gameObject().GetComponent<engine::Text>();
}

// A coin: a yellow disc with a star, as the coin counter draws it.
void Coin(RectTransform& parent, const char* name, Vector2 anchor, Vector2 position, float size) {
    // The star's font size follows the disc: the buy button's coin of 62 units gets a star of
    // about 28.5.
    RectTransform& coin = At(parent, name, anchor, position, {size, size});
    AddImage(coin, Palette::Yellow, engine::ImageShape::Circle).RaycastTarget = false;
    AddText(Full(coin, "Star"), Icon(Icons::Star), size * 0.46f, "Icons", Palette::YellowDark);
}

// Parts that differ from item to item are stored in the cell's ShopItem; the texts written here,
// such as the empty name and the price "0", only hold the place.
void BuildCell(engine::GameObject& root) {
    RectTransform& cell = RectTransform::Of(root);
    cell.Place({0, 1}, {0, 1}, {0, 0}, CellSize);
    AddShadow(cell, 44, 10, 6, 0.22f);
    RectTransform& face = Full(cell, "Face");
    AddImage(face, Color::White(), engine::ImageShape::RoundedRect, 44).RaycastTarget = false;
    // The whole card takes a tap (select); its buttons lie above it.
    AddImage(cell, Color::Clear()).RaycastTarget = true;
    auto* item = root.AddComponent<ShopItem>();
    auto* cardButton = root.AddComponent<UIButton>();
    // The root's own image is clear, so the button is given the visible face as its picture.
    cardButton->avatar = face.gameObject().GetComponent<engine::Image>();
    // The cell's four press listeners capture this reference and test it before the call, so a
    // press does nothing once it is empty.
    engine::Ref<ShopItem> self = item;
    cardButton->onPress.AddListener([self] {
        if (self) self->OnSelect();
    });

    // The picture.
    RectTransform& picture = At(cell, "Picture", {0.5f, 1}, {0, -150}, {210, 210});
    RectTransform& ring = Full(picture, "Ring");
    // Negative insets push the ring 10 units past each edge, making it 210 + 2 x 10 = 230 units
    // across.
    ring.Stretch(-10, -10, -10, -10);
    AddImage(ring, Color::Hex(0xEEF4FA), engine::ImageShape::Circle).RaycastTarget = false;
    // The item worn by the character, once the studio has drawn it; the swatch or glyph below
    // stands in until then (and for an item the rigs cannot show).
    RectTransform& portrait = Full(picture, "Portrait");
    auto* portraitImage = portrait.gameObject().AddComponent<engine::RawImage>();
    portraitImage->Round = true;
    portraitImage->RaycastTarget = false;
    portrait.gameObject().SetActive(false);
    item->portrait = portraitImage;
    RectTransform& swatch = Full(picture, "Swatch");
    engine::Image& swatchImage = AddImage(swatch, Palette::Cream, engine::ImageShape::Circle);
    swatchImage.RaycastTarget = false;
    item->avatar = &swatchImage;
    RectTransform& band = Full(swatch, "Band");
    engine::Image& bandImage = AddImage(band, Color::White(), engine::ImageShape::Circle);
    bandImage.RaycastTarget = false;
    // The band repeats the swatch's circle, so its edge follows the same outline, and a fill of
    // 0.38 covers about 80 of the 210 units of height.
    bandImage.Fill = engine::FillMethod::Vertical;
    bandImage.FillAmount = 0.38f;
    item->avatarPart = &bandImage;
    // A child of the swatch, so it disappears with it.
    RectTransform& shine = At(swatch, "Shine", {0.3f, 0.72f}, {0, 0}, {54, 38});
    AddImage(shine, Color(1, 1, 1, 0.45f), engine::ImageShape::Circle).RaycastTarget = false;
    // A sibling of the swatch and not its child, so either can be shown without the other.
    RectTransform& glyph = Full(picture, "Glyph");
    item->avatarGlyph = &AddText(glyph, Icon(IconHeadphones), 120, "Icons", Color::White(), 5.0f, Palette::Ink);
    // Locked: a padlock on the picture's corner.
    RectTransform& lock = At(picture, "Lock", {1, 1}, {-18, -18}, {76, 76});
    AddImage(lock, Palette::Ink, engine::ImageShape::Circle).RaycastTarget = false;
    AddText(Full(lock, "Icon"), Icon(IconLock), 40, "Icons", Color::White());
    // Videos still needed: the number with a video glyph, on the picture's other corner.
    RectTransform& videos = At(picture, "Videos", {0, 1}, {40, -14}, {80, 64});
    item->txtUC = &AddText(videos, "0", 54, "Display", Color::White(), 6.0f, Palette::SkyDark);
    // The video glyph hangs under the counter's object, so switching that object off hides both.
    RectTransform& camera = At(videos, "Icon", {0, 0.5f}, {-22, 0}, {60, 60});
    AddText(camera, Icon(Icons::Video), 40, "Icons", Palette::SkyDark);

    RectTransform& name = At(cell, "Name", {0.5f, 1}, {0, -300}, {300, 60});
    item->txtName = &AddText(name, "", 44, "Display", Palette::Ink);

    // The level gate: "UNLOCK AT" over the level in large figures.
    RectTransform& gate = At(cell, "UnlockAtLevel", {0.5f, 0}, {0, 175}, {290, 190});
    // At 175 the gate sits midway between the button rows at 100 and 250 and takes the place of
    // both, which is why it starts hidden.
    engine::Text& gateText =
        AddText(gate, ShopItem::UnlockAtLevelText(1), ShopItem::GateCaptionSize, "Display", Palette::Ink, 0.0f);
    // Lines now break only where the text itself breaks, however wide the level number gets.
    gateText.WordWrap = false;
    gate.gameObject().SetActive(false);
    item->txtUnlockAtLevel = &gateText;

    // Buy: the price beside a coin.
    UIButton& buy = BigButton(cell, "Buy", {0.5f, 0}, {0, 250}, {280, 120}, Palette::Yellow, Palette::YellowDark, "0");
    if (engine::Transform* faceT = buy.transform().FindDeep("Face")) {
        RectTransform& buyFace = *RectTransform::Find(faceT->gameObject());
        // Centred 52 units in with a radius of 31, the coin ends at 83, so the label's left inset
        // of 84 starts the price just past it.
        Coin(buyFace, "Coin", {0, 0.5f}, {52, 0}, 62);
        if (RectTransform* label = RectTransform::Find(buy.transform().FindDeep("Label")->gameObject()))
            label->Stretch(84, 0, 12, 0);
    }
    item->btnPurchase = &buy.gameObject();
    // Sits on the button's root, so its alpha covers the face, the coin and the price together.
    item->btnPurchaseCanvasGroup = buy.gameObject().AddComponent<engine::CanvasGroup>();
    item->txtCost = &LabelOf(buy);
    buy.onPress.AddListener([self] {
        if (self) self->OnPurchase();
    });

    // This button, the use button and the equipped tag share one slot 100 units up, so any two
    // shown together would overlap. Only the tag is switched off here.
    UIButton& watch = BigButton(cell, "WatchAds", {0.5f, 0}, {0, 100}, {280, 120}, Palette::Sky, Palette::SkyDark,
                                "WATCH", Icons::Video);
    LabelOf(watch).FontSize = 40;
    if (RectTransform* label = RectTransform::Find(LabelOf(watch).gameObject())) label->Stretch(112, 0, 12, 0);
    item->btnWatchAds = &watch.gameObject();
    watch.onPress.AddListener([self] {
        if (self) self->WatchAds();
    });

    UIButton& use = BigButton(cell, "Use", {0.5f, 0}, {0, 100}, {280, 120}, Palette::Green, Palette::GreenDark, "USE");
    item->btnUse = &use.gameObject();
    use.onPress.AddListener([self] {
        if (self) self->OnUse();
    });

    // The equipped marker: a pale green tag with a tick where the use button would be.
    RectTransform& selected = At(cell, "Select", {0.5f, 0}, {0, 100}, {280, 110});
    AddImage(selected, Color::Hex(0xDDF6E1), engine::ImageShape::RoundedRect, 55).RaycastTarget = false;
    RectTransform& tick = At(selected, "Tick", {0, 0.5f}, {40, 0}, {60, 60});
    AddText(tick, Icon(IconCheck), 44, "Icons", Palette::GreenDark);
    RectTransform& words = Full(selected, "Words");
    words.Stretch(66, 0, 8, 0);
    AddText(words, "EQUIPPED", 36, "Display", Palette::GreenDark);
    selected.gameObject().SetActive(false);
    item->select = &selected.gameObject();
}

// A tab button: a rounded face with an icon and a caption; its canvas group dims it.
engine::CanvasGroup& Tab(RectTransform& parent, Shop& shop, int index, const char* caption, uint32_t icon, float x) {
    // The caption serves as both the object's name and its label.
    UIButton& button =
        BigButton(parent, caption, {0.5f, 1}, {x, -70}, {440, 130}, Palette::Violet, Color::Hex(0x4E1470), caption, icon);
    LabelOf(button).FontSize = 48;
    engine::Ref<Shop> ref = &shop;
    // The index has to mean the same tab everywhere: Page uses it for grids and scrolls, and Build
    // pushes the canvas groups and contents in the same order, 0 for headsets and 1 for skins.
    button.onPress.AddListener([ref, index] {
        if (ref) ref->OnTabSelect(index);
    });
    return *button.gameObject().AddComponent<engine::CanvasGroup>();
}

// A page of the tab bar: a horizontal scroll view whose content lays the cells out in a row.
engine::GameObject& Page(RectTransform& parent, Shop& shop, int index) {
    RectTransform& page = Full(parent, index == 0 ? "HeadsetPage" : "SkinPage");
    // The tab buttons reach 70 + 65 = 135 units down, so the top inset of 150 leaves a gap of 15.
    // The bottom inset of 160 keeps the cells above the banner.
    page.Stretch(0, 160, 0, 150);
    // Invisible, but it catches touches that land between the cells, so a drag begun there can
    // scroll the page too.
    AddImage(page, Color::Clear()).RaycastTarget = true;
    page.gameObject().AddComponent<engine::RectMask>();
    auto* scroll = page.gameObject().AddComponent<engine::ScrollRect>();
    scroll->Vertical = false;
    scroll->Movement = engine::ScrollMovement::Elastic;
    RectTransform& content = engine::CreateUiObject("Grid", page);
    content.Place({0, 1}, {0, 1}, {0, 0}, {0, CellSize.y + 60});
    auto* row = content.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    row->Spacing = 22;
    row->padding = {30, 30, 26, 26};
    // The content starts with no width and is fitted to its cells. Three cells need 30 + 3 x 310 +
    // 2 x 22 + 30 = 1034 units.
    row->FitContent = true;
    scroll->Content = &content;
    // Both containers are written by index and not grown, so they must already have a slot for
    // each page.
    shop.grids[static_cast<size_t>(index)] = &content;
    shop.scrolls[static_cast<size_t>(index)] = scroll;
    return page.gameObject();
}

// The stand, the mannequin on it, its camera into a render target, and the confetti.
engine::GameObject& BuildStage(Shop& shop, std::shared_ptr<engine::Texture>& picture) {
    // Created without a parent: hiding the screen does not hide the stage, which has to be
    // switched through shop.manequineStage.
    engine::GameObject* stage = engine::CreateObject("ShopStage");
    stage->transform.SetPosition({0, StageDepth, 0});
    auto plinth = engine::Material::Create(Color::Hex(0xFFC93C));
    auto top = engine::Material::Create(Color::Hex(0xFFFFFF));
    auto draw = [](engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> m) {
        object.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(m));
    };
    engine::GameObject* base = engine::CreateObject("Stand", stage);
    // The heights stack up: the base spans 0 to 0.24, the lid 0.24 to 0.27, and the mannequin
    // stands at 0.27. Changing one means moving those above it.
    base->transform.SetLocalPosition({0, 0.12f, 0});
    draw(*base, engine::Mesh::Cylinder(0.75f, 0.24f, 40), plinth);
    engine::GameObject* lid = engine::CreateObject("StandTop", stage);
    lid->transform.SetLocalPosition({0, 0.255f, 0});
    draw(*lid, engine::Mesh::Cylinder(0.68f, 0.03f, 40), top);
    engine::GameObject* shadow = engine::CreateObject("Shadow", stage);
    // Raised 0.002 above the lid's top so that the two surfaces do not flicker through each other.
    shadow->transform.SetLocalPosition({0, 0.272f, 0});
    auto shade = engine::Material::CreateTransparent(Color(0.1f, 0.08f, 0.2f, 0.3f));
    // The blended disc must not hide what is drawn after it at nearly the same height.
    shade->depthWrite = false;
    draw(*shadow, engine::Mesh::SoftDisc(0.5f, 24), shade);

    engine::GameObject* body = engine::CreateObject("Mannequin", stage);
    body->transform.SetLocalPosition({0, 0.27f, 0});
    body->transform.SetLocalEulerAngles({0, 20, 0});
    CharacterModel* model = CharacterModel::CreateHuman(body);
    auto* dressed = body->AddComponent<CharacterLiveAssetController>();
    // Without a model the controller is still added and stored in the shop, but it has no headsets
    // or skin model to work on.
    if (model) {
        dressed->headsets = model->Headsets();
        dressed->skinModel = model;
    }
    shop.manequine = dressed;

    engine::GameObject* eye = engine::CreateObject("ShopCamera", stage);
    eye->transform.SetLocalPosition({0, 1.55f, 4.6f});
    // Yaw 180 faces the camera back at the stand. Over 4.6 units a pitch of 10 degrees drops the
    // line of sight by about 0.81, so it meets the stand's axis near height 0.74.
    eye->transform.SetLocalEulerAngles({10, 180, 0});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 30.0f;
    camera->nearClip = 0.5f;
    // Reaches past the mannequin but stops well short of x = 40, where ShopPortraits has its
    // studio at the same depth.
    camera->farClip = 12.0f;
    camera->depth = -20.0f;
    camera->backgroundColor = StageBack;
    // Square like the window that shows it, so the picture is not stretched. Camera and window
    // share the texture through `picture`.
    camera->targetTexture = engine::Texture::CreateRenderTarget(512, 512);
    picture = camera->targetTexture;
    shop.eConfetti = PlayScene::BuildConfettiOn(*eye, "ShopConfetti", {0, -1.6f, -4.6f});

    shop.manequineStage = stage;
    // While the stage is inactive its camera draws nothing.
    stage->SetActive(false);
    return *stage;
}

}  // namespace

engine::Template CellTemplate() { return {"ShopItem", BuildCell}; }

Shop* Build(RectTransform& root, engine::Text* coins) {
    RectTransform& screen = Full(root, "ShopScreen");
    // Has to exist before BuildStage, Tab and Page run, since they write into it.
    auto* shop = screen.gameObject().AddComponent<Shop>();
    shop->shopItemTemplate = CellTemplate();
    shop->canvasGroup = &HiddenGroup(screen);
    shop->txtCoin = coins;
    // The backdrop takes every touch that misses the shop's buttons (nothing reaches home).
    AddImage(screen, Backdrop).RaycastTarget = true;
    // Soft stars drifting slowly across it.
    ScrollingBackdrop::Add(screen, "Drift", ScrollingBackdrop::Pattern::Stars, Color(1, 1, 1, 0.22f), 260.0f, 0.1f);

    RectTransform& title = At(screen, "Title", {0.5f, 1}, {0, -110}, {560, 150});
    AddText(title, "SHOP", 96, "Display", Color::White(), 8.0f);
    UIButton& close = RoundButton(screen, "Close", {0, 1}, {110, -110}, IconClose, Palette::Coral);
    engine::Ref<Shop> ref = shop;
    close.onPress.AddListener([ref] {
        if (ref) ref->Hide();
    });

    // The mannequin's round window over a soft halo.
    std::shared_ptr<engine::Texture> picture;
    // Must run before the window is set up: `picture` is empty until this call fills it.
    BuildStage(*shop, picture);
    // Same centre as the window but 620 units wide against 570, so a rim of 25 shows all round.
    RectTransform& halo = At(screen, "Halo", {0.5f, 1}, {0, -500}, {620, 620});
    AddImage(halo, Color(1, 1, 1, 0.35f), engine::ImageShape::Circle).RaycastTarget = false;
    RectTransform& window = At(screen, "Mannequin", {0.5f, 1}, {0, -500}, {570, 570});
    // A corner radius of 285, half the window's side, makes the shadow a circle.
    AddShadow(window, 285, 12, 6, 0.2f);
    auto* view = window.gameObject().AddComponent<engine::RawImage>();
    view->Texture = picture;
    view->Round = true;
    view->RaycastTarget = false;

    // The lower panel: the tabs over the pages.
    RectTransform& panel = engine::CreateUiObject("Panel", screen);
    panel.AnchorMin = {0, 0};
    panel.AnchorMax = {1, 0};
    panel.Pivot = {0.5f, 0};
    panel.SizeDelta = {0, 1160};
    // Lowered by its own corner radius, so the rounded bottom corners fall below the screen's edge
    // and 1100 of the 1160 units stay in view.
    panel.SetAnchoredPosition({0, -60});
    AddShadow(panel, 60, -10, 8, 0.18f);
    AddImage(Full(panel, "Face"), Palette::Cream, engine::ImageShape::RoundedRect, 60).RaycastTarget = false;
    RectTransform& tabs = Full(panel, "Tabs");
    // The bottom inset of 60 makes up for the part below the screen. That leaves 1080 units, and a
    // page 1080 - 160 - 150 = 770, enough for the 720 unit row.
    tabs.Stretch(0, 60, 0, 20);
    // The banner advertisement keeps the bottom ~150 units.
    shop->tabCanvasGroups.push_back(&Tab(tabs, *shop, 0, "HEADSETS", IconHeadphones, -250));
    shop->tabCanvasGroups.push_back(&Tab(tabs, *shop, 1, "SKINS", IconBrush, 250));
    shop->tabContents.push_back(&Page(tabs, *shop, 0));
    shop->tabContents.push_back(&Page(tabs, *shop, 1));

    screen.gameObject().SetActive(false);
    return shop;
}

}  // namespace ShopScreen
