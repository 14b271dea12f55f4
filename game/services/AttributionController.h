#pragma once
// Forwards named events to the install-attribution service, each with "af_currency" = "USD".
#include <string>

#include "game/core/Singleton.h"

class AttributionController : public Singleton<AttributionController> {
public:
    void LogEvent(const std::string& eventName);
};
