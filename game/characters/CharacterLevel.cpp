/*
 * Gives each character sound two outlets, the speakers and the listening monsters, and names the
 * player's role.
 */
#include "game/characters/CharacterLevel.h"

#include "game/characters/HyperCharacter.h"
#include "game/flow/FlowRequests.h"
#include "game/flow/GlobalController.h"

void CharacterLevel::PlaySound(const std::string& sfx, HyperCharacter* character) {
    if (SoundRequests* sound = GlobalController::Sound()) {
        // The player's own steps at a steady, moderate level; everyone else's from where they are.
        if (!character || character == Player.Get())
            sound->PlaySingle(sfx, 1, false, character ? kOwnSoundVolume : 1.0f);
        else
            sound->PlaySingleAt(sfx, character->transform().Position(), 1.0f);
    }
    // Raised outside the sound controller check, so monsters hear steps even when nothing can be
    // played. The character may be null, which listeners must handle.
    if (OnSoundPlay.Count() > 0) OnSoundPlay.Invoke(character);
}

// A level without a player reads as "no role", like a player whose role is None.
const char* CharacterLevel::PlayerRoleName() const {
    const HyperCharacter* player = Player.Get();
    const CharacterRole role = player ? player->Role : CharacterRole::None;
    return role == CharacterRole::Hide     ? "hider"
           : role == CharacterRole::Seek   ? "seeker"
           : role == CharacterRole::Killer ? "killer"
                                           : "no role";
}
