#pragma once
// The words every character, mode and level shares: what a character is doing, which clip
// family it plays, who drives it, its role in the level and what moves it. Stored as 32-bit
// integers with the values below.
#include <cstdint>

enum class CharacterState : int32_t {
    Idle = 0, Move = 1, FreeFall = 2, Win = 3, Lose = 4, Attack = 5, Stunned = 6, Jump = 7, Die = 8,
};

enum class CharacterAnimationState : int32_t {
    None = 0, Idle = 1, Walk = 2, Run = 3, Jump = 4, Attack = 5, Surprise = 6, Scare = 7, Win = 8, Fail = 9, Die = 10,
};
inline constexpr int kCharacterAnimationStateCount = 11;

enum class CharacterType : int32_t { Player = 0, AI = 1 };

enum class CharacterRole : int32_t { None = -1, Hide = 0, Seek = 1, Killer = 2, Infector = 3 };

enum class MoveMode : int32_t { CharacterController = 0, None = 1, NavMeshAgent = 2 };

// The declared names ("Run", "NavMeshAgent"); "?" for a value that is not declared.
const char* ToString(CharacterAnimationState state);
const char* ToString(MoveMode mode);
const char* ToString(CharacterState state);
