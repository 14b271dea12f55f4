#pragma once
// A billboard: every frame (after the camera has moved) its forward axis points at the camera
// rig's Tail, the point just behind the game camera, so that a quad whose face is +Z reads
// face-on from the camera. Without a Tail it logs "Camera Tail transform not assigned." once,
// before its first frame, and stays as it is.
#include "engine/scene/Behaviour.h"

class FacingCamera : public engine::Behaviour {
protected:
    void Start() override;
    void LateUpdate() override;
};
