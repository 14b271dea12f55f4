#pragma once
// A fresh engine per test, with helpers to build objects and step frames.
#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace testing_support {

class TestWorld {
public:
    explicit TestWorld(float frameInterval = 1.0f / 60.0f) : engine(MakeSettings(frameInterval)) {
        engine.Scenes().Register("Test", [](engine::Scene&) {});
        engine.LoadSceneNow("Test");
    }
    engine::Engine engine;

    void Frames(int n) { engine.RunFrames(n); }

private:
    static engine::EngineSettings MakeSettings(float frameInterval) {
        engine::EngineSettings settings;
        settings.frameInterval = frameInterval;
        settings.headless = true;
        return settings;
    }
};

}  // namespace testing_support
