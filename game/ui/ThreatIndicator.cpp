/*
 * Checks on each late update whether a hiding player should be warned of a hunting monster nearby,
 * and switches an engine::OffscreenIndicator to match. Template builds the badge and links the two
 * components, leaving pointer and art off; from then on LateUpdate asks Wanted and drives the
 * pointer. Wanted takes the monster from the pointer's Target, which must be set from outside, and
 * the player from the current level.
 */
#include "game/ui/ThreatIndicator.h"

#include "engine/ui/CanvasGroup.h"
#include "game/camera/CameraController.h"
#include "game/characters/Brute.h"
#include "game/characters/Human.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/UiKit.h"

using engine::Color;
using engine::RectTransform;
using namespace UiKit;

// A missing target, level or player gives false. A missing stage does not: only one that is over
// stops the warning.
bool ThreatIndicator::Wanted() const {
    const engine::OffscreenIndicator* pointer = indicator.Get();
    const engine::GameObject* target = pointer ? pointer->Target.Get() : nullptr;
    const Brute* monster = target ? target->GetComponent<Brute>() : nullptr;
    if (!monster || monster->Role != CharacterRole::Seek) return false;  // not hunting yet
    const StageController* stage = StageController::Instance.Get();
    if (stage && stage->IsOver) return false;
    LevelController* loader = LevelController::Instance();
    const SingleLevel* level = loader ? dynamic_cast<SingleLevel*>(loader->Level.Get()) : nullptr;
    const HyperCharacter* player = level ? level->Player.Get() : nullptr;
    if (!player || player->Role != CharacterRole::Hide) return false;
    // Rules out only a caged Human; a player of another type passes.
    if (const auto* human = dynamic_cast<const Human*>(player); human && human->IsCaged()) return false;
    const engine::Vector3 gap = monster->transform().Position() - player->transform().Position();
    // Height is ignored: a gap of (9, 5, 12) counts as 15 and is just within the default reach.
    return glm::length(engine::Vector3(gap.x, 0.0f, gap.z)) <= ReachMeters;
}

void ThreatIndicator::LateUpdate() {
    engine::OffscreenIndicator* pointer = indicator.Get();
    if (!pointer) return;
    const bool wanted = Wanted();
    if (wanted && !pointer->Enabled()) {
        // Looked up at each switch-on, so a changed game camera is picked up; if there is none,
        // the pointer keeps what it has.
        if (CameraController* rig = CameraController::Instance())
            if (engine::Camera* camera = rig->GameCamera.Get()) pointer->UseCamera(*camera);
        pointer->SetEnabled(true);
        // Updates the pointer at once, without waiting for its own next turn.
        pointer->Refresh();
    } else if (!wanted && pointer->Enabled()) {
        pointer->SetEnabled(false);
    }
    // Repeated on every unwanted frame, so the art is hidden even if the pointer was already off.
    if (!wanted)
        if (engine::GameObject* art = pointer->Visual.Get()) art->SetActive(false);
}

engine::Template ThreatIndicator::Template() {
    return {"MonsterIndicator", [](engine::GameObject& root) {
                RectTransform& rect = RectTransform::Of(root);
                rect.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {130, 130});
                RectTransform& art = Full(rect, "Art");
                // The arrow turns around the badge's centre; the badge stays upright.
                RectTransform& turn = Full(art, "Turn");
                // Anchored 18 units beyond the top edge of Turn, 65 + 18 = 83 from the centre, so
                // rotating Turn carries the arrow round the badge.
                RectTransform& arrow = At(turn, "Arrow", {0.5f, 1}, {0, 18}, {90, 70});
                AddText(arrow, Icon(Icons::CaretUp), 90, "Icons", Palette::CoralDark);
                AddShadow(art, 60, 8, 4, 0.3f);
                RectTransform& badge = Full(art, "Badge");
                AddImage(badge, Color::White(), engine::ImageShape::Circle).RaycastTarget = false;
                RectTransform& ring = engine::CreateUiObject("Ring", badge);
                ring.Stretch(8, 8, 8, 8);
                AddImage(ring, Palette::Coral, engine::ImageShape::Circle).RaycastTarget = false;
                AddText(Full(ring, "Eye"), Icon(Icons::Eye), 56, "Icons", Color::White());
                auto* pointer = root.AddComponent<engine::OffscreenIndicator>();
                pointer->Margin = 135.0f;  // the arrow ahead of the badge stays inside too
                pointer->AngleOffset = -90.0f;  // the caret points up
                pointer->Visual = &art.gameObject();
                pointer->Arrow = &turn;
                // Starting disabled makes the first wanted frame take the branch in LateUpdate
                // that sets the camera.
                pointer->SetEnabled(false);
                art.gameObject().SetActive(false);
                auto* threat = root.AddComponent<ThreatIndicator>();
                threat->indicator = pointer;
            }};
}
