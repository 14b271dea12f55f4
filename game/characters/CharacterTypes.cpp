/*
 * Turns character enum values into fixed names by plain lookup, with no state of its own. The
 * results are string literals, so callers may keep the pointers and must not free them.
 */
#include "game/characters/CharacterTypes.h"

// The switch has no default case, which lets a compiler warn when a new enumerator is left out.
const char* ToString(CharacterAnimationState state) {
    switch (state) {
        case CharacterAnimationState::None: return "None";
        case CharacterAnimationState::Idle: return "Idle";
        case CharacterAnimationState::Walk: return "Walk";
        case CharacterAnimationState::Run: return "Run";
        case CharacterAnimationState::Jump: return "Jump";
        case CharacterAnimationState::Attack: return "Attack";
        case CharacterAnimationState::Surprise: return "Surprise";
        case CharacterAnimationState::Scare: return "Scare";
        case CharacterAnimationState::Win: return "Win";
        case CharacterAnimationState::Fail: return "Fail";
        case CharacterAnimationState::Die: return "Die";
    }
    // Reached by a number cast to the enum that matches no enumerator, since the underlying
    // integer can hold more values than are declared.
    return "?";
}

const char* ToString(MoveMode mode) {
    switch (mode) {
        case MoveMode::CharacterController: return "CharacterController";
        case MoveMode::None: return "None";
        case MoveMode::NavMeshAgent: return "NavMeshAgent";
    }
    return "?";
}

const char* ToString(CharacterState state) {
    switch (state) {
        case CharacterState::Idle: return "Idle";
        case CharacterState::Move: return "Move";
        case CharacterState::FreeFall: return "FreeFall";
        case CharacterState::Win: return "Win";
        case CharacterState::Lose: return "Lose";
        case CharacterState::Attack: return "Attack";
        case CharacterState::Stunned: return "Stunned";
        case CharacterState::Jump: return "Jump";
        case CharacterState::Die: return "Die";
    }
    return "?";
}
