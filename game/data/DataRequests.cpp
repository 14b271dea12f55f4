#include "game/data/DataRequests.h"

namespace {
const AppSwitches* registeredApp = nullptr;  // cleared by GlobalController::ResetStatics
}  // namespace

void DataRequests::SetApp(const AppSwitches* app) { registeredApp = app; }
const AppSwitches* DataRequests::App() { return registeredApp; }
