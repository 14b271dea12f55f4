// HideHunt: the command line, the window or headless run, the frame loop.
#include <CLI/CLI.hpp>
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 0;  // 0: run until the window closes
    std::string dataDir;
    int64_t seed = -1;
};

int Run(const Options& options) {
    if (!options.dataDir.empty()) {
        if (!engine::Paths::SetDataDir(options.dataDir)) return 2;
    }
    engine::Log::OpenFile((engine::Paths::DataDir() / "hidehunt.log").string());
    uint64_t seed = options.seed >= 0 ? static_cast<uint64_t>(options.seed) : engine::Random::SeedFromClock();
    if (options.seed >= 0) engine::Random::Seed(seed);
    engine::Log::Info("HideHunt starting (seed {}, data folder {})", seed, engine::Paths::DataDir().string());

    engine::EngineSettings settings;
    settings.headless = options.headless;
    engine::Engine engine(settings);
    engine.Scenes().Register("Splash", [](engine::Scene&) { engine::CreateObject("Splash"); });
    engine.LoadSceneNow("Splash");

    if (options.headless) {
        int frames = options.frames > 0 ? options.frames : 120;
        engine.RunFrames(frames);
        std::printf("ran %d frames headless (game time %.2f s)\n", frames, engine::Time::GameTime());
        return 0;
    }

    engine::Window window;
    if (!window.Open({})) return 1;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto frameBudget = std::chrono::microseconds(16667);  // 60 frames per second
    int frames = 0;
    while (!engine.QuitRequested()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) engine.RequestQuit();
        }
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Step(dt);
        float pulse = 0.5f + 0.5f * std::sin(engine::Time::GameTime());
        glViewport(0, 0, window.PixelWidth(), window.PixelHeight());
        glClearColor(0.55f + 0.1f * pulse, 0.85f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.Present();
        ++frames;
        if (frames % 30 == 0) window.SetTitle("HideHunt - frame " + std::to_string(engine::Time::FrameCount()));
        if (options.frames > 0 && frames >= options.frames) break;
        auto spent = clock::now() - now;
        if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"HideHunt: hide from the monsters, or hunt the humans"};
    Options options;
    app.add_flag("--headless", options.headless, "run without a window (null renderer, silent audio)");
    app.add_option("--frames", options.frames, "stop after this many frames");
    app.add_option("--data-dir", options.dataDir, "folder for saved data and logs");
    app.add_option("--seed", options.seed, "seed of the random source (default: the clock)");
    CLI11_PARSE(app, argc, argv);
    return Run(options);
}
