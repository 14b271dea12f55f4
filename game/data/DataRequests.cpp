#include "game/data/DataRequests.h"

#include "engine/core/RunState.h"

namespace {
// Kept in the run's context (a fresh one starts with none); cleared by GlobalController::ResetStatics.
struct RegisteredApp {
    const AppSwitches* app = nullptr;
};
}  // namespace

void DataRequests::SetApp(const AppSwitches* app) { engine::RunState::Get<RegisteredApp>().app = app; }
const AppSwitches* DataRequests::App() { return engine::RunState::Get<RegisteredApp>().app; }
