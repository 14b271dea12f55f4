#pragma once
// The start-up picture until the game's own scenes take over: a small lit room with props,
// shadows, a particle fountain and a mini-map drawn into an interface image.
void BuildTestScene();
