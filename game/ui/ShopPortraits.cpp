/*
 * Draws the shop's item portraits with one shared human figure and one camera, each into its own
 * render target. Request finds or creates an entry and queues it when the skin drawn last differs
 * from the wanted one. Update handles one entry per frame: it first settles the picture posed the
 * frame before, then dresses the figure and aims the camera for the next. Callers keep the
 * returned portrait and look at its drawn flag, and the studio switches figure and camera off when
 * the queue is empty.
 */
#include "game/ui/ShopPortraits.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "game/characters/rigs/RigHeadsets.h"
#include "game/characters/rigs/RigSkins.h"

namespace {

// The pale sky behind every portrait (the cells' picture ring is a shade lighter).
constexpr engine::Color PortraitBack = engine::Color::Hex(0xD6ECFA);

// Asks for human skins because the sitter is made by CreateHuman.
bool HasSkin(int32_t id) { return RigSkins::Shared().Find(RigKind::Human, id) != nullptr; }

}  // namespace

// The cells share one studio, created at the first call and kept across scene loads so that
// finished pictures need not be drawn again.
ShopPortraits* ShopPortraits::Studio() {
    if (ShopPortraits* studio = engine::FindObjectOfType<ShopPortraits>(true)) return studio;
    engine::GameObject* object = engine::CreateObject("ShopPortraitStudio");
    if (!object) return nullptr;
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<ShopPortraits>();
}

void ShopPortraits::Awake() {
    transform().SetPosition({StudioX, StudioDepth, 0});
    engine::GameObject* sitter = engine::CreateObject("Sitter", &gameObject());
    sitter->transform.SetLocalEulerAngles({0, 20, 0});
    model = CharacterModel::CreateHuman(sitter);
    // A soft shadow under the feet, so that the figure stands on something.
    engine::GameObject* shadow = engine::CreateObject("Shadow", sitter);
    shadow->transform.SetLocalPosition({0, 0.005f, 0});
    auto shade = engine::Material::CreateTransparent(engine::Color(0.1f, 0.12f, 0.3f, 0.28f));
    // The disc writes no depth, so it cannot cut off parts of the figure drawn after it.
    shade->depthWrite = false;
    shadow->AddComponent<engine::MeshRenderer>(engine::Mesh::SoftDisc(0.42f, 24), shade);

    engine::GameObject* eye = engine::CreateObject("PortraitCamera", &gameObject());
    auto* lens = eye->AddComponent<engine::Camera>();
    // The camera stands 3.9 or 2.5 units in front of the sitter, so the figure lies well between
    // 0.5 and 8.
    lens->nearClip = 0.5f;
    lens->farClip = 8.0f;
    lens->depth = -30.0f;
    lens->backgroundColor = PortraitBack;
    camera = lens;
    Idle();
}

// Kind and ID together form the key, as a skin and a headset may carry the same number.
ShopPortraits::Entry* ShopPortraits::Find(ItemType type, int32_t id) {
    for (const std::unique_ptr<Entry>& entry : entries)
        if (entry->type == type && entry->id == id) return entry.get();
    return nullptr;
}

// Returns null for an item the rigs do not know; otherwise the portrait, which may not be drawn
// yet.
const ShopPortraits::Portrait* ShopPortraits::Request(ItemType type, int32_t id, int32_t wornSkin) {
    const bool known = type == ItemType::Skin ? HasSkin(id) : RigHeadsets::Shared().Find(id) != nullptr;
    if (!known) return nullptr;
    // A headset on a skin the rigs do not know is shown on the starting skin.
    const int32_t skin = type == ItemType::Skin ? id : (HasSkin(wornSkin) ? wornSkin : 0);
    Entry* entry = Find(type, id);
    if (!entry) {
        // Each entry has its own allocation, so portrait pointers handed out earlier stay valid
        // when the list grows.
        auto made = std::make_unique<Entry>();
        made->type = type;
        made->id = id;
        made->portrait.picture = engine::Texture::CreateRenderTarget(PictureSize, PictureSize);
        entry = made.get();
        entries.push_back(std::move(made));
    }
    entry->wantedSkin = skin;
    // A headset drawn on skin 2 is queued again when skin 5 is wanted. A skin item always wants
    // its own ID, so changing the equipped skin does not redraw it.
    if (entry->drawnSkin != skin) entry->queued = true;
    return &entry->portrait;
}

// The entry now before the camera still counts, because its flag is cleared only when the next
// Update finds it drawn.
int ShopPortraits::Pending() const {
    int pending = 0;
    for (const std::unique_ptr<Entry>& entry : entries)
        if (entry->queued) ++pending;
    return pending;
}

void ShopPortraits::Dress(const Entry& entry) {
    CharacterModel* sitter = model.Get();
    if (!sitter) return;
    if (sitter->SkinId() != entry.wantedSkin) sitter->SetSkin(entry.wantedSkin);
    // The sitter is shared, so a skin portrait passes -1 to replace the headset left by the entry
    // before.
    sitter->SetHeadset(entry.type == ItemType::Headset ? entry.id : -1);
}

void ShopPortraits::Frame(ItemType type) {
    engine::Camera* lens = camera.Get();
    if (!lens) return;
    // A skin: the whole figure. A headset: head and shoulders, from a little above.
    if (type == ItemType::Skin) {
        lens->fieldOfView = 24.0f;
        lens->transform().SetLocalPosition({0, 0.86f, 3.9f});
        lens->transform().SetLocalEulerAngles({2, 180, 0});
    } else {
        lens->fieldOfView = 26.0f;
        lens->transform().SetLocalPosition({0, 1.7f, 2.5f});
        lens->transform().SetLocalEulerAngles({10, 180, 0});
    }
}

void ShopPortraits::Idle() {
    if (engine::Camera* lens = camera.Get()) lens->SetEnabled(false);
    // Switching off the parent hides the figure and its shadow together, while the studio's own
    // object stays active and Update goes on running.
    if (CharacterModel* sitter = model.Get()) sitter->transform().Parent()->gameObject().SetActive(false);
}

void ShopPortraits::Update() {
    engine::Camera* lens = camera.Get();
    CharacterModel* sitter = model.Get();
    if (!lens || !sitter) return;
    // Last frame's picture: the render system marks a camera it drew (the null renderer too);
    // with drawing off nothing was drawn and the portrait waits.
    if (drawing) {
        // The value was set to 0 when the entry was posed, so anything else means the camera has
        // drawn since. If not, the entry stays queued and is picked again below.
        if (lens->lastDrawnFrame != 0) {
            // The skin is taken from the sitter, since Request may have changed the wanted one
            // after posing: posed in 2 with 5 now wanted, the entry stays queued.
            drawing->drawnSkin = sitter->SkinId();
            drawing->portrait.drawn = true;
            ++drawing->portrait.draws;
            drawing->queued = drawing->drawnSkin != drawing->wantedSkin;
        }
        drawing = nullptr;
    }
    Entry* next = nullptr;
    // Entries are searched in order of creation, so an older one queued again goes ahead of newer
    // ones.
    for (const std::unique_ptr<Entry>& entry : entries)
        if (entry->queued) {
            next = entry.get();
            break;
        }
    if (!next) {
        Idle();
        return;
    }
    sitter->transform().Parent()->gameObject().SetActive(true);
    Dress(*next);
    Frame(next->type);
    lens->targetTexture = next->portrait.picture;
    lens->SetEnabled(true);
    lens->lastDrawnFrame = 0;
    // Remembered so that the next Update knows which entry the finished picture belongs to.
    drawing = next;
}
