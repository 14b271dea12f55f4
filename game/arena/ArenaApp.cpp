#include "game/arena/ArenaApp.h"

#include <cstdio>

#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "game/arena/ArenaScene.h"

namespace Game::ArenaApp {

void Register(engine::Engine& engine) { ArenaScene::Register(engine); }

bool ParseRole(const std::string& text, ArenaRole& role) {
    if (text == "hide") role = ArenaRole::Hide;
    else if (text == "seek") role = ArenaRole::Seek;
    else return false;
    return true;
}

bool ParseShot(const std::string& text, ArenaAutoplayOptions::Moment& moment) {
    using Moment = ArenaAutoplayOptions::Moment;
    if (text == "menu") moment = Moment::Menu;
    else if (text == "hide") moment = Moment::Hide;
    else if (text == "hunt") moment = Moment::Hunt;
    else if (text == "end") moment = Moment::End;
    else return false;
    return true;
}

int RunAutoplay(engine::Engine& engine, int rounds, ArenaRole role, const ArenaAutoplay::Printer& printer) {
    ArenaAutoplayOptions options;
    options.Rounds = rounds;
    options.Role = role;
    ArenaAutoplay autoplay(options, printer);
    // Headless nothing is drawn: skip building the shadow and camera passes for nobody.
    engine.System<engine::RenderSystem>().SetDrawing(false);
    // A round is at most its hiding time, its hunt and the end panel's wait; allow each three
    // minutes of game time.
    const long long maxFrames = static_cast<long long>(rounds) * static_cast<long long>(180.0f / engine.Settings().frameInterval);
    for (long long frame = 0; frame < maxFrames && !autoplay.Done(); ++frame) {
        engine.Step(engine.Settings().frameInterval);
        autoplay.Step();
    }
    if (!autoplay.Done()) {
        std::fprintf(stderr, "arena autoplay stopped after %d of %d rounds\n", autoplay.Played(), rounds);
        return 1;
    }
    return 0;
}

std::unique_ptr<ArenaAutoplay> StartShot(ArenaAutoplayOptions::Moment moment, ArenaRole role) {
    ArenaAutoplayOptions options;
    options.Role = role;
    options.StopAt = moment;
    return std::make_unique<ArenaAutoplay>(options, nullptr);
}

}  // namespace Game::ArenaApp
