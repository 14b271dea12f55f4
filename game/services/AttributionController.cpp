/*
 * Looks the attribution service up at each call and keeps no state.
 */
#include "game/services/AttributionController.h"

#include "engine/platform/Platform.h"

void AttributionController::LogEvent(const std::string& eventName) {
    engine::Platform::Current().Attribution().LogEvent(eventName, {{"af_currency", "USD"}});
}
