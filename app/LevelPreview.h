#pragma once
// A plain view of the play scene's level for `--level K` runs without the game's camera: a
// warm sun and a main camera placed on the level's role-offer placement (camReady).
void BuildLevelPreview();
