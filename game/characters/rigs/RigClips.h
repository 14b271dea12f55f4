#pragma once
// The clip libraries of the character rigs. Names follow the animator states: a family name
// in lower case and a two-digit variant (idle01, run02 ...), plus the first-person arm clips.
//
// Event codes carried by the clips (they reach the character through its model's event bridge):
//   1  strike (attack clips, at the blow; killer_arm_attack too)
//   2  attack over (end of the attack clips and killer_arm_attack)
//   25 slap (slap01, at the blow)
#include "engine/anim/ClipLibrary.h"

namespace RigClips {

// Human clips: idle01-02, walk01, run01-02, jump01, attack01, slap01, surprise01, scare01,
// win01-03, fail01, die01-02, carryidle01, bombrun01, throwdown01, onhit01.
const engine::ClipLibrary& Human();
// Monster clips: idle01-02, walk01, run01-02, jump01, attack01-02, surprise01, scare01,
// win01-02, fail01, die01-02, onhit01.
const engine::ClipLibrary& Monster();
// First-person arm clips (killer_arm_idle, killer_arm_move, killer_arm_attack), mirrored for
// the left arm.
const engine::ClipLibrary& KillerArm(bool leftArm);

// Variant counts per family, for the animation driver (index: the family's enum value of the
// character animation states None, Idle, Walk, Run, Jump, Attack, Surprise, Scare, Win, Fail, Die).
inline constexpr int kHumanVariants[11] = {0, 2, 1, 2, 1, 1, 1, 1, 3, 1, 2};
inline constexpr int kMonsterVariants[11] = {0, 2, 1, 2, 1, 2, 1, 1, 2, 1, 2};

}  // namespace RigClips
