#pragma once
// Keeps the app-wide object alive across scene loads; a second one (from another load of the
// splash scene) destroys its own object.
#include "engine/scene/Behaviour.h"

class DontDestroyController : public engine::Behaviour {
public:
    static inline engine::Ref<DontDestroyController> Instance;

protected:
    void Awake() override;
};
