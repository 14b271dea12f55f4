#pragma once
// The state report of `--state-report`: after each frame whose state differs from the last one
// printed, a block of lines on standard output that tells what the player sees, for the tests
// that drive the real window from outside (tests/e2e/). Positions are window pixels with the
// origin at the top left, y down (as the window system and xdotool count them).
//
//   state frame 812 time 13.52 screen home stage Home level 1 mode HideNSeek role None clock - sound on window 540 960
//   player 270 480 world 1.200 -3.400 east 41.0 0.0 north 0.0 -35.2 camera 0.000 1.000
//   button Shop 20 40 120 120 tappable
//   pad TouchPad 0 0 540 960 blocked
//   end
//
// `screen` is the topmost thing the player looks at: loading, home, offer, tutorial, countdown,
// play, revive, result, reward, shop, settings, pause, rateus or ad. `player` is the screen
// point of the player's character (absent without one), its floor position (x, z, metres), the
// window pixels one metre along the floor's x and z axes moves on screen there (east, north: a
// walk's screen direction while the camera follows) and the camera's forward direction on the
// floor (x, z). `monster` lines give the same for every monster that is not the player. A
// `button` line (any tap target a player sees: buttons, toggles, shop cells, stars) gives its
// name, its rectangle (left, top, width, height) and `tappable` (a tap at its centre reaches it
// and it answers), `disabled` (reached but not interactable) or `blocked` (something else takes
// the tap there); buttons that are hidden (inactive or fully transparent) are left out. A `pad`
// line is a full-screen touch area.
//
// In the arena (`--arena`) the screen is arena_menu, arena_hiding, arena_hunt, arena_over (the
// round has ended, its panel not yet up) or arena_end, the clock is the hunt's time left, the
// player is the player's unit (from the round's start), the monsters the other shown monster
// units, the stick's area is a `pad`, and one more line tells the round:
//   arena phase hunt role Hide caught 2 victims 6 coins 3 hide - result -
#include <string>

namespace StateReport {

// Builds this frame's report and prints it when it differs from the last one printed (the frame
// and time fields aside). Cheap enough to call every frame; does nothing until first called.
void PrintIfChanged(int windowWidth, int windowHeight);

}  // namespace StateReport
