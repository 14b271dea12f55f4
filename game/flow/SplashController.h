#pragma once
// The splash scene's behaviour: before its first frame it loads the play scene.
#include <string>

#include "engine/scene/Behaviour.h"

class SplashController : public engine::Behaviour {
public:
    std::string sceneToLoad = "Game";

protected:
    void Start() override;
};
