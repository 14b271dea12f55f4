// HideHunt: the command line, the window or headless run, the frame loop.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RenderUiBackend.h"
#include "engine/render/Window.h"
#include "engine/scene/Engine.h"
#include "app/LevelPreview.h"
#include "app/ScreenshotDirector.h"
#include "app/StateReport.h"
#include "BuildVersion.h"
#include "app/UiDemo.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/KeyValueStore.h"
#include "game/arena/ArenaApp.h"
#include "game/levels/AiDemo.h"
#include "game/bots/AutoPlay.h"
#include "game/characters/rigs/RigsDemo.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GlobalController.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelController.h"
#include "game/flow/StageController.h"
#include "game/levels/LevelTemplates.h"
#include "game/levels/SingleLevel.h"
#include "game/ui/PlayScene.h"
#include "game/services/ServiceControllers.h"
#include "game/levels/LevelCheck.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 0;  // 0: run until the window closes
    std::string dataDir;
    int64_t seed = -1;
    std::string screenshot;  // write the last frame here as PNG
    bool demoUi = false;     // the interface demo instead of the game
    bool checkLevels = false;
    bool forTesting = false;
    int level = 0;  // > 0: play this level number (the saved progress is not used to choose it)
    bool demoRigs = false;   // start in the rig showcase
    bool demoAi = false;     // start in the AI showcase
    int autoplay = 0;        // > 0: bots play this many levels (headless or in the window)
    std::string role = "hide";
    bool takeAds = false;    // the bots take the rewarded offers
    bool timings = false;    // print the time to the first frame that takes input
    bool untilInput = false; // stop after the first frame that takes input
    std::string shot;        // with --screenshot: the moment of the flow to show (ScreenshotDirector)
    bool roleGiven = false;
    bool stateReport = false;  // print what the player sees on stdout (StateReport)
    bool levelPreview = false; // show --level frozen from its role-offer camera instead of playing it
    std::string commandLine;   // the whole command line, for the log
    bool arena = false;        // the arena instead of the game
    std::string frameTimes;  // window runs: each frame's work time is written here at the end
};

// Whether a level is being played: released, not over, no offer stopping time.
bool LevelRunning() {
    const LevelController* levels = LevelController::Instance();
    const SingleLevel* level = levels ? dynamic_cast<SingleLevel*>(levels->Level.Get()) : nullptr;
    const StageController* stage = StageController::Instance.Get();
    return level && level->IsLevelReady && stage && stage->CurrentStage == StageScreen::InGame && !stage->IsOver &&
           engine::Time::TimeScale() == 1.0f;
}

// Each frame's work in a window run (stepping, drawing and presenting, not the pacing sleep),
// its draw calls and whether a level was running, written as lines when the run ends.
class FrameTimes {
public:
    explicit FrameTimes(const std::string& path_) : path(path_) {
        if (!path.empty()) frames.reserve(1 << 18);  // about 70 minutes at 60 frames a second
    }
    size_t Count() const { return frames.size(); }
    void Add(double seconds, int drawCalls, bool running) {
        if (!path.empty()) frames.push_back({static_cast<float>(seconds * 1000.0), drawCalls, running});
    }
    // False (with a message) when the file cannot be written.
    bool Write() const {
        if (path.empty()) return true;
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (!file) {
            std::fprintf(stderr, "--frame-times: cannot write %s\n", path.c_str());
            return false;
        }
        std::fprintf(file, "# work_ms draw_calls level_running\n");
        for (const Frame& f : frames)
            std::fprintf(file, "%.3f %d %d\n", static_cast<double>(f.ms), f.calls, f.running ? 1 : 0);
        return std::fclose(file) == 0;
    }

private:
    struct Frame {
        float ms;
        int calls;
        bool running;
    };
    std::string path;
    std::vector<Frame> frames;
};

// Seconds since the kernel started this process (its start time in /proc, in clock ticks of
// 10 ms, rounded down: the figure errs on the long side), or since main when that is unreadable.
double SecondsSinceProcessStart() {
    using SteadyClock = std::chrono::steady_clock;
    static const SteadyClock::time_point mainStart = SteadyClock::now();
    static const double startBootSeconds = [] {
        std::ifstream file("/proc/self/stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t name = stat.rfind(')');  // the command name may hold spaces
        if (name == std::string::npos) return -1.0;
        std::istringstream fields(stat.substr(name + 2));
        std::string field;
        for (int i = 3; i < 22 && fields >> field; ++i) {}  // fields 3..21
        unsigned long long ticks = 0;
        if (!(fields >> ticks)) return -1.0;
        return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }();
    timespec boot{};
    if (startBootSeconds >= 0 && clock_gettime(CLOCK_BOOTTIME, &boot) == 0)
        return static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9 - startBootSeconds;
    return std::chrono::duration<double>(SteadyClock::now() - mainStart).count();
}

// Watches for the first frame that takes input: the frame whose input is read while the home
// screen takes a tap. Call Before() ahead of each frame's step; true once that frame has come.
class FirstInput {
public:
    explicit FirstInput(const Options& options_) : options(options_) {}
    // Notes a start-up step for the --timings breakdown.
    void Mark(const char* what) {
        if (options.timings) std::printf("timings: %s after %.3f s\n", what, SecondsSinceProcessStart());
    }
    bool Before() {
        if (seen || !AutoPlay::TakesInput()) return seen;
        seen = true;
        if (options.timings) {
            std::printf("timings: first frame taking input after %.3f s (frame %llu)\n", SecondsSinceProcessStart(),
                        static_cast<unsigned long long>(engine::Time::FrameCount() + 1));
            std::fflush(stdout);
        }
        return true;
    }
    // True after the frame that took input, when the run was asked to stop there.
    bool Stop() const { return seen && options.untilInput; }

private:
    const Options& options;
    bool seen = false;
};

// Starts the bots that play options.autoplay levels; they print a line per level.
engine::Ref<AutoPlay> StartAutoplay(const Options& options) {
    AutoPlayOptions play;
    play.Levels = options.autoplay;
    play.Role = options.role == "seek" ? CharacterRole::Seek : options.role == "killer" ? CharacterRole::Killer : CharacterRole::Hide;
    // Playing the killer is paid for with a rewarded ad: asking for it means watching one.
    play.TakeAds = options.takeAds || options.role == "killer";
    return AutoPlay::Start(play, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
}

// Bots play options.autoplay levels headless through the game's flow; prints a line per level.
int RunAutoplay(engine::Engine& engine, const Options& options, FirstInput& firstInput) {
    engine::Ref<AutoPlay> ref = StartAutoplay(options);
    const AutoPlayOptions& play = ref->Options;
    // Headless nothing is drawn: skip building the shadow and camera passes for nobody.
    engine.System<engine::RenderSystem>().SetDrawing(false);
    const float interval = engine.Settings().frameInterval;
    const long long maxFrames = static_cast<long long>(options.autoplay) *
                                static_cast<long long>(play.LevelTimeLimit / interval + 60);
    for (long long frame = 0; frame < maxFrames && ref && !ref->Done(); ++frame) {
        firstInput.Before();
        engine.Step(interval);
    }
    if (!ref || !ref->Done() || ref->Failed()) {
        std::fprintf(stderr, "autoplay stopped before every level ended\n");
        return 1;
    }
    return 0;
}

// The windowed run as a step function: each call of Frame() runs one frame (opening the window
// when it is due, stepping the engine, presenting). Nothing in it blocks or sleeps, so that the
// desktop's loop and a browser's animation-frame callback can both drive it.
class WindowedRun {
public:
    // `arenaShot` (may be empty) takes the arena to a screenshot's moment instead of the flow.
    WindowedRun(engine::Engine& engine_, const Options& options_, FirstInput& firstInput_,
                std::unique_ptr<Game::ArenaAutoplay> arenaShot_)
        : engine(engine_), options(options_), firstInput(firstInput_), arenaShot(std::move(arenaShot_)),
          render(engine.System<engine::RenderSystem>()), input(engine.System<engine::InputSystem>()),
          ui(*engine::UiSystem::Current()), screenshot(!options.screenshot.empty()),
          directed(screenshot && !options.shot.empty()), framesBeforeWindow(screenshot ? 0 : 2),
          frameTimes(options.frameTimes) {
        // Development switches: the occlusion culling off for a whole run (pictures to compare),
        // or off on every second frame of a --frame-times run.
        if (std::getenv("HIDEHUNT_NO_OCCLUSION")) render.settings.occlusionCulling = false;
        const char* alternate = std::getenv("HIDEHUNT_ALTERNATE");
        alternateOcclusion = !options.frameTimes.empty() && alternate && std::string(alternate) == "occlusion";
        // Bots in a window (the frame benchmark): the fixed interval, as fast as frames are drawn.
        if (options.autoplay > 0) bots = StartAutoplay(options);
        fixedSteps = screenshot || bots;
        if (directed && !this->arenaShot) {
            ScreenshotDirector::Shot shot{};
            ScreenshotDirector::ParseShot(options.shot, shot);
            ScreenshotDirector::Begin({shot, options.roleGiven ? options.role : std::string()});
        }
    }
    ~WindowedRun() { render.SetRenderer(nullptr); }  // GL objects go while the context still exists
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    // Runs one frame. False once the run is over (a quit, the last frame, the screenshot taken,
    // the bots done, a window that cannot open): do not call it again; Result() is then the exit
    // code.
    bool Frame() {
        if (over) return false;
        if (engine.QuitRequested()) return End();
        if (!window.IsOpen() && frames >= framesBeforeWindow && !OpenWindow()) return Fail();
        frameStart = Clock::now();
        const float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        // A screenshot run steps the fixed interval, so that the picture is repeatable.
        firstInput.Before();
        // The frame benchmark's A/B switch: the first frame listed, and every second one after,
        // drawn without the occlusion culling, so that both see the same machine load.
        if (alternateOcclusion) render.settings.occlusionCulling = frameTimes.Count() % 2 == 1;
        engine.Step(fixedSteps ? engine.Settings().frameInterval : dt);
        ++frames;
        if (frames == 1) firstInput.Mark("first frame stepped");
        // A directed screenshot waits for its moment; --frames is then the limit.
        const int lastFrame = screenshot ? std::max(options.frames, 1) : options.frames;
        if (arenaShot) arenaShot->Step();
        const bool moment = directed && (arenaShot ? arenaShot->AtMoment() : ScreenshotDirector::Ready());
        const bool missed = directed && !moment && frames >= lastFrame;
        if (missed) {
            // No picture of another moment under the asked-for name: the run failed.
            engine::Log::Error("screenshot: the {} moment did not come within {} frames; no picture written",
                               arenaShot ? options.shot.c_str() : ScreenshotDirector::Waiting(), frames);
            result = 1;
        }
        if ((directed && moment) || (lastFrame > 0 && frames >= lastFrame) || firstInput.Stop()) {
            if (!window.IsOpen() && !OpenWindow()) return Fail();
            if (screenshot && !missed && !render.SaveScreenshot(options.screenshot)) result = 1;
            window.Present();
            return End();
        }
        if (!window.IsOpen()) return true;
        window.Present();
        if (options.stateReport) StateReport::PrintIfChanged(window.PixelWidth(), window.PixelHeight());
        frameTimes.Add(std::chrono::duration<double>(Clock::now() - frameStart).count(), render.Stats().drawCalls,
                       LevelRunning());
        if (bots && bots->Done()) return End();
        return true;
    }

    // The desktop's pacing: sleeps out the rest of the frame at 60 frames per second (not in a
    // run of fixed steps, nor before the window is open).
    void WaitForNextFrame() const {
        if (fixedSteps || !window.IsOpen()) return;
        const auto spent = Clock::now() - frameStart;
        if (spent < FrameBudget) std::this_thread::sleep_for(FrameBudget - spent);
    }

    int Result() const { return result; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto FrameBudget = std::chrono::microseconds(16667);  // 60 frames per second

    // The window could not open: exit code 1 at once.
    bool Fail() {
        result = 1;
        over = true;
        return false;
    }

    // The run ended: the frame times are written and the bots' outcome is checked.
    bool End() {
        over = true;
        if (!frameTimes.Write()) result = 1;
        if (bots && (!bots->Done() || bots->Failed())) {
            std::fprintf(stderr, "autoplay stopped before every level ended\n");
            result = 1;
        }
        return false;
    }

    bool OpenWindow() {
        if (!window.Open({})) return false;
        firstInput.Mark("window open");
        render.SetRenderer(engine::CreateGlRenderer());
        if (options.autoplay > 0) window.SetSwapInterval(0);  // bots draw as fast as they can
        render.SetScreenSize(window.PixelWidth(), window.PixelHeight());
        input.UseSdlEvents(true);
        input.SetScreenHeight(window.PixelHeight());
        ui.SetBackend(std::make_unique<engine::RenderUiBackend>(render));
        ui.SetScreenSize({static_cast<float>(window.PixelWidth()), static_cast<float>(window.PixelHeight())});
        GlobalController::ScreenPixels = ui.ScreenSize();  // the screens fit their canvases to it
        input.onResize = [&render = render, &ui = ui](int w, int h) {
            render.SetScreenSize(w, h);
            ui.SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
            GlobalController::ScreenPixels = ui.ScreenSize();
        };
        return true;
    }

    engine::Engine& engine;
    const Options& options;
    FirstInput& firstInput;
    std::unique_ptr<Game::ArenaAutoplay> arenaShot;
    engine::RenderSystem& render;
    engine::InputSystem& input;
    engine::UiSystem& ui;
    engine::Window window;
    const bool screenshot;
    const bool directed;
    // The splash frame and the play scene's first frame run before the window opens: the
    // window and its GL context then start while the flow's opening waits (game time, with the
    // cover still opaque) are running, instead of before them. Screenshot runs open it first.
    const int framesBeforeWindow;
    FrameTimes frameTimes;
    bool alternateOcclusion = false;
    engine::Ref<AutoPlay> bots;
    bool fixedSteps = false;
    Clock::time_point last = Clock::now();
    Clock::time_point frameStart = last;
    int frames = 0;
    int result = 0;
    bool over = false;
};

// Validates every level file; prints each problem and a summary. Non-zero when one is wrong.
int CheckLevels() {
    std::string report;
    int problems = LevelCheck::CheckAll(report);
    std::fputs(report.c_str(), problems ? stderr : stdout);
    return problems ? 1 : 0;
}

// Set once the data folder is known to exist: only then is there a store to close on the way out
// (closing it otherwise would create the default data folder that a bad --data-dir replaced).
bool dataFolderReady = false;

int Run(const Options& options) {
    SecondsSinceProcessStart();
    FirstInput firstInput(options);
    firstInput.Mark("main");
    if (!options.dataDir.empty()) {
        if (!engine::Paths::SetDataDir(options.dataDir)) return 2;
    }
    // One game per data folder: a second one would overwrite the first one's progress.
    static engine::DataFolderLock folderLock;
    if (!folderLock.Acquire(engine::Paths::DataDir())) {
        std::fprintf(stderr, "HideHunt is already running with the data folder %s (%s)\n",
                     engine::Paths::DataDir().string().c_str(), folderLock.Reason().c_str());
        return 1;
    }
    dataFolderReady = true;
    engine::Log::OpenFile((engine::Paths::DataDir() / "hidehunt.log").string());
    uint64_t seed = options.seed >= 0 ? static_cast<uint64_t>(options.seed) : engine::Random::SeedFromClock();
    if (options.seed >= 0) engine::Random::Seed(seed);
    engine::Log::Info("HideHunt {} starting: {}", HIDEHUNT_VERSION, options.commandLine);
    engine::Log::Info("seed {} ({}), data folder {}", seed, options.seed >= 0 ? "from --seed" : "from the clock",
                      engine::Paths::DataDir().string());
    GameSettings::Load(engine::Paths::DataDir() / "settings.json");
    if (options.forTesting) GameSettings::Current().ForTesting = true;

    engine::EngineSettings settings;
    settings.headless = options.headless;
    engine::Engine engine(settings);
    GameScenes::Register(engine);
    AddServicesToSplash();
    if (options.level > 0) GameSettings::Current().StartLevel = options.level;
    if (options.levelPreview) {
        GameScenes::AddToGame([](engine::Scene&) { BuildLevelPreview(); });
    } else {
        PlayScene::AddToGame();  // the bots play the real play scene
    }
    LevelTemplates::UseGameCharacters();
    LevelTemplates::UseAsLevelSource();
    engine.Scenes().Register("DemoRigs", BuildRigsDemo);
    engine.Scenes().Register("DemoAi", BuildAiDemo);
    engine.Scenes().Register("UiDemo", [](engine::Scene&) { BuildUiDemo(); });
    Game::ArenaApp::Register(engine);
    Game::ArenaRole arenaRole = Game::ArenaRole::Hide;
    if (options.arena && !Game::ArenaApp::ParseRole(options.role, arenaRole)) {
        std::fprintf(stderr, "the arena is played as hide or seek\n");
        return 2;
    }
    engine.LoadSceneNow(options.arena ? "Arena" : options.demoAi ? "DemoAi" : options.demoRigs ? "DemoRigs" : (options.demoUi ? "UiDemo" : "Splash"));

    firstInput.Mark("scene built");
    if (options.arena && options.headless && options.autoplay > 0)
        return Game::ArenaApp::RunAutoplay(engine, options.autoplay, arenaRole, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    if (options.headless && options.autoplay > 0) return RunAutoplay(engine, options, firstInput);
    if (options.headless) {
        const int limit = options.frames > 0 ? options.frames : 120;
        int frames = 0;
        while (frames < limit && !engine.QuitRequested()) {
            firstInput.Before();
            engine.Step(engine.Settings().frameInterval);
            ++frames;
            if (firstInput.Stop()) break;
        }
        std::printf("ran %d frames headless (game time %.2f s)\n", frames, engine::Time::GameTime());
        return 0;
    }

    // The arena's screenshot moments are its own: an unknown one is refused before a window opens.
    std::unique_ptr<Game::ArenaAutoplay> arenaShot;
    if (!options.screenshot.empty() && !options.shot.empty() && options.arena) {
        Game::ArenaAutoplayOptions::Moment moment{};
        if (!Game::ArenaApp::ParseShot(options.shot, moment)) {
            std::fprintf(stderr, "the arena's moments are menu, hide, hunt and end\n");
            return 2;
        }
        arenaShot = Game::ArenaApp::StartShot(moment, arenaRole);
    }
    // On the desktop the loop is here; a browser would call Frame() from its animation-frame
    // callback instead (the browser paces the frames) and stop once Frame() returns false.
    WindowedRun run(engine, options, firstInput, std::move(arenaShot));
    while (run.Frame()) run.WaitForNextFrame();
    return run.Result();
}

}  // namespace

// A check that a whole number lies in [low, high], with a sentence for the player when it does not.
CLI::Validator WholeNumber(long long low, long long high, const char* what) {
    return CLI::Validator(
        [low, high, what](std::string& text) -> std::string {
            long long value = 0;
            size_t used = 0;
            try {
                value = std::stoll(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != text.size())
                return fmt::format("{} is not a whole number; give {}", text, what);
            if (value < low || value > high) return fmt::format("{} is out of range; give {}", text, what);
            return {};
        },
        "", "");
}

int main(int argc, char** argv) {
    CLI::App app{"HideHunt: hide from the monsters, or hunt the humans"};
    Options options;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i > 0) options.commandLine += ' ';
        const bool plain = !arg.empty() && arg.find_first_of(" \t\"'\\$") == std::string::npos;
        options.commandLine += plain ? arg : "'" + arg + "'";
    }
    app.add_flag("--headless", options.headless, "run without a window (null renderer, silent audio)");
    app.add_option("--frames", options.frames, "stop after this many frames")
        ->check(WholeNumber(1, 100000000, "a number of frames from 1 up"));
    app.add_option("--data-dir", options.dataDir, "folder for saved data and logs");
    app.add_option("--seed", options.seed, "seed of the random source (default: the clock)")
        ->check(WholeNumber(0, std::numeric_limits<int64_t>::max(), "a seed of 0 or more"));
    app.add_flag("--demo-ai", options.demoAi, "show monsters hunting AI humans in a furnished room");
    app.add_flag("--demo-rigs", options.demoRigs, "show every character rig, clip, skin and headset");
    app.add_flag("--demo-ui", options.demoUi, "show the interface demo (every canvas widget)");
    app.add_option("--screenshot", options.screenshot, "render --frames frames (default 30) and write the last as PNG");
    app.add_flag("--check-levels", options.checkLevels, "validate every level file and print what is wrong");
    app.add_flag("--for-testing", options.forTesting, "development switch: no ads, rewards at once, shop unlocked");
    app.add_option("--level", options.level, "play this level number first (from 1)")
        ->check(WholeNumber(1, 1000000, "a level number from 1 to 1000000"));
    app.add_flag("--level-preview", options.levelPreview,
                 "show the --level frozen from its role-offer camera, without playing it (the level pictures)");
    app.add_option("--autoplay", options.autoplay,
                   "bots play this many levels, one line per level (headless, or in the window at the fixed frame "
                   "interval without waiting between frames)")
        ->check(WholeNumber(1, 1000000, "a number of levels from 1 to 1000000"));
    app.add_option("--role", options.role,
                   "the bots' role: hide, seek, or killer in the factory levels (implies watching its ad); also the "
                   "role a --shot picks")
        ->check(CLI::IsMember({"hide", "seek", "killer"}));
    app.add_option("--shot", options.shot, "with --screenshot: the moment to show")
        ->check(CLI::IsMember({"home", "offer", "countdown", "hunt", "catch", "revive", "result", "reward", "shop", "pause",
                               "settings", "rateus", "menu", "hide", "end"}));
    app.add_flag("--arena", options.arena,
                 "the arena: hide or seek in a round arena (with --headless --autoplay N the bots play N rounds; "
                 "--shot menu|hide|hunt|end)");
    app.add_flag("--take-ads", options.takeAds, "the bots take the rewarded-ad offers (revive, speed-up, x5)");
    app.add_flag("--timings", options.timings,
                 "print the time from the process start to the first frame that takes input (and the steps before)");
    app.add_option("--frame-times", options.frameTimes,
                   "window runs: write each frame's work time (ms, without the wait between frames) and draw calls "
                   "to this file");
    app.add_flag("--until-input", options.untilInput, "stop after the first frame that takes input");
    app.add_flag("--state-report", options.stateReport,
                 "print the screen, the player's position and every button's rectangle on stdout when they change "
                 "(for tests that drive the window)");
    CLI11_PARSE(app, argc, argv);
    options.roleGiven = app.count("--role") > 0;
    if (options.autoplay > 0 && !options.screenshot.empty()) {
        std::fprintf(stderr, "--autoplay and --screenshot do not go together\n");
        return 2;
    }
    if (options.checkLevels) return CheckLevels();
    if (options.levelPreview && options.level <= 0) {
        std::fprintf(stderr, "--level-preview shows the level given by --level: add --level K\n");
        return 2;
    }
    if (!options.screenshot.empty() && options.frames <= 0) options.frames = options.shot.empty() ? 30 : 3000;
    if (!options.screenshot.empty() && options.headless) {
        std::fprintf(stderr, "--screenshot needs a window (run it under xvfb-run when there is no display)\n");
        return 2;
    }
    if (!options.screenshot.empty()) {
        const std::filesystem::path folder = std::filesystem::absolute(options.screenshot).parent_path();
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            std::fprintf(stderr, "--screenshot: the folder %s does not exist; make it first\n", folder.string().c_str());
            return 2;
        }
    }
    int result = Run(options);
    engine::Log::Info("HideHunt exits with code {} after {:.1f} s", result, SecondsSinceProcessStart());
    if (dataFolderReady) engine::KeyValueStore::Current().Close();  // a clean quit: pending settings keys reach the file
    return result;
}
