#pragma once
// Ease curves of the tween engine: maps the linear progress t in [0, 1] to the eased progress.
// Every curve gives 0 at t = 0 and 1 at t = 1; Back and Elastic overshoot in between.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress at t; t is clamped to [0, 1].
float EvaluateEase(Ease ease, float t);
// The curve's name ("OutQuad"), for logs and data files.
const char* EaseName(Ease ease);

}  // namespace engine
