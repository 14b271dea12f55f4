/*
 * The first object to wake claims Instance; one that finds another live there destroys itself.
 */
#include "game/flow/DontDestroyController.h"

#include "engine/scene/Scene.h"

void DontDestroyController::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
    if (Instance && Instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
}
