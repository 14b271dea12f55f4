#pragma once
// The home screen's full-screen touch area: a press starts the level when one is loaded and the
// stage shows its home screen.
#include "engine/ui/PointerEvents.h"
#include "game/core/Singleton.h"

class TouchController : public Singleton<TouchController>, public engine::PointerDownHandler {
public:
    void OnPointerDown(engine::PointerEventData& event) override;
    // A level controller exists, has a level loaded, and the stage is not over.
    bool IsReady() const;
};
