#pragma once
// The AI showcase (`hidehunt --demo-ai`): a furnished two-room floor plan where two monsters roam
// with their vision cones cut by walls and furniture, and six AI humans hide, flee, get caught
// and caged, and free each other.
namespace engine {
class Scene;
}

void BuildAiDemo(engine::Scene& scene);
