#pragma once
// The human and monster templates: C++ builders that turn a placed object into a playable
// character (model with rig, skin and headsets, solid body, navigation agent, hit box, cage,
// shield, marker, effects, sounds; the monster's cone and circle drawn on the floor), with
// their tunables read from assets/characters/human.json and monster.json.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

class Human;
class Brute;
class CharacterLevel;

struct CharacterTuning {
    float MoveSpeed = 3.5f;
    float AgentRadius = 0.4f;
    float AgentAcceleration = 12;
    float AgentAngularSpeed = 360;
    float StoppingDistance = 0.25f;
    float BodyRadius = 0.35f;
    float BodyHeight = 1.6f;
    float BodyBottom = 0;  // height of the body capsule's lowest point
    engine::Vector3 HitBoxSize{1, 1.4f, 1};
    float AttackRange = 1;
    float HitBoxRadius = 2;
    float HearRange = 20;
    float MinDistanceToBrute = 4;
    engine::Vector2 HideRadius{3, 8};
    engine::Vector2 IdleRange{0.2f, 2};
    float MoveRadius = 5;
    engine::Vector2 AiRefreshInterval{0.2f, 0.4f};
    engine::Vector2 ViewAngleLimit{-30, 60};
    engine::Vector2 ConeSize{2.5f, 4.5f};
    float VisionHeight = 0.25f;
    float CircleRadius = 3;
    int32_t CircleSegments = 10;
    std::string ConeColor = "#FFF4B8";
    float ConeAlpha = 0.4f;
    std::string CircleColor = "#FFFBE6";
    float CircleAlpha = 0.3f;
    float FootprintDuration = 5, FootprintSpacing = 0.7f, FootprintLifetime = 6;
    std::string SfxStep, SfxHit, SfxDie, SfxTrapMud, SfxCaught, SfxRescue, SfxCage;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("MoveSpeed", self.MoveSpeed);
        visit("AgentRadius", self.AgentRadius);
        visit("AgentAcceleration", self.AgentAcceleration);
        visit("AgentAngularSpeed", self.AgentAngularSpeed);
        visit("StoppingDistance", self.StoppingDistance);
        visit("BodyRadius", self.BodyRadius);
        visit("BodyHeight", self.BodyHeight);
        visit("BodyBottom", self.BodyBottom);
        visit("HitBoxSize", self.HitBoxSize);
        visit("AttackRange", self.AttackRange);
        visit("HitBoxRadius", self.HitBoxRadius);
        visit("HearRange", self.HearRange);
        visit("MinDistanceToBrute", self.MinDistanceToBrute);
        visit("HideRadius", self.HideRadius);
        visit("IdleRange", self.IdleRange);
        visit("MoveRadius", self.MoveRadius);
        visit("AiRefreshInterval", self.AiRefreshInterval);
        visit("ViewAngleLimit", self.ViewAngleLimit);
        visit("ConeSize", self.ConeSize);
        visit("VisionHeight", self.VisionHeight);
        visit("CircleRadius", self.CircleRadius);
        visit("CircleSegments", self.CircleSegments);
        visit("ConeColor", self.ConeColor);
        visit("ConeAlpha", self.ConeAlpha);
        visit("CircleColor", self.CircleColor);
        visit("CircleAlpha", self.CircleAlpha);
        visit("FootprintDuration", self.FootprintDuration);
        visit("FootprintSpacing", self.FootprintSpacing);
        visit("FootprintLifetime", self.FootprintLifetime);
        visit("SfxStep", self.SfxStep);
        visit("SfxHit", self.SfxHit);
        visit("SfxDie", self.SfxDie);
        visit("SfxTrapMud", self.SfxTrapMud);
        visit("SfxCaught", self.SfxCaught);
        visit("SfxRescue", self.SfxRescue);
        visit("SfxCage", self.SfxCage);
    }
};

namespace CharacterTemplates {
// The tuning of "human" or "monster" (assets/characters/<kind>.json, read once and kept); the
// defaults above, with a logged message, for a missing or faulty file.
const CharacterTuning& Tuning(const std::string& kind);
// Puts a soft blob shadow (a dark disc fading out at its edge, `diameter` metres across) on the
// floor under the object, following it. All blobs share one mesh and material: one draw call.
// Characters cast nothing into the level's static shadow map; this is their shadow.
void AddBlobShadow(engine::GameObject& object, float diameter);
// Builds a human or a monster on the object (placed by the caller). Speed, vision range, vision
// angle and hearing range override the tuning when above 0. The character joins the level's lists (the
// given level, else the one it sits in, if any).
Human* BuildHuman(engine::GameObject& object, float speed = 0, CharacterLevel* level = nullptr);
Brute* BuildMonster(engine::GameObject& object, float speed = 0, float visionRange = 0, float visionAngle = 0,
                    CharacterLevel* level = nullptr, float hearRange = 0);
// The rim of a vision cone of fill colour `fill`: a deeper shade, more opaque.
engine::Color ConeRimColor(const engine::Color& fill);
// The cone fill of the level's monster number `index` (from 0): the first keeps the template's
// colour `first`; the others get their own light hues, so that each cone stays its own.
engine::Color ConeTint(int index, const engine::Color& first);
}  // namespace CharacterTemplates
