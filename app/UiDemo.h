#pragma once
// The interface demo (hidehunt --demo-ui): every canvas widget over a small lit room —
// buttons, toggles, a scroll view of 60 cells, images with fills, texts with the size markup,
// a mini-map raw image, the floating joystick (held by a scripted finger) and an off-screen
// indicator toward a monster outside the view.
void BuildUiDemo();
