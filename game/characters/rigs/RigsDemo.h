#pragma once
// The rig showcase (`hidehunt --demo-rigs`): every human and monster clip in a grid on a
// pastel floor, each character in another skin and headset, and along the bottom three
// first-person views of the monster arms (idle, move, attack). One-shot clips replay.
namespace engine {
class Scene;
}

void BuildRigsDemo(engine::Scene& scene);
