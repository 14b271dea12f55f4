#!/usr/bin/env python3
"""What the player hears, recorded from the game's real mixed output: SDL's disk audio driver
writes every sample the mixer makes (44100 Hz, 16-bit stereo) to a file, at the pace of a real
sound card. Checks: a played stretch of a hide-and-seek level and of a killer-mode level never
reaches full scale (and is not silent, so the check means something); with the sound switched
off on the home screen, a killer-mode level is silent from the first sample to the last."""
import array
import os
import time

import driver

FRAME_BYTES = 4  # two 16-bit channels
RATE = 44100


class Recording:
    """The disk driver's file: positions in it are taken as the game runs."""

    def __init__(self, path):
        self.path = path

    def mark(self):
        size = os.path.getsize(self.path) if os.path.exists(self.path) else 0
        return size - size % FRAME_BYTES

    def samples(self, start, end):
        with open(self.path, "rb") as f:
            f.seek(start)
            data = f.read(max(0, end - start))
        data = data[: len(data) - len(data) % 2]
        out = array.array("h")
        out.frombytes(data)
        return out


def levels(samples):
    """Peak (share of full scale), RMS in dBFS and the number of full-scale samples."""
    if not samples:
        return 0.0, -200.0, 0
    peak = max(abs(s) for s in samples)
    full = sum(1 for s in samples if s >= 32767 or s <= -32767)
    energy = sum(s * s for s in samples) / len(samples)
    rms = 10 * __import__("math").log10(energy / 32768.0 ** 2) if energy > 0 else -200.0
    return peak / 32768.0, rms, full


def game_with_recording(binary, name, level):
    out = os.path.join(os.environ.get("HIDEHUNT_E2E_OUT", "/tmp"), "hidehunt-e2e")
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, f"{name}.raw")
    if os.path.exists(path):
        os.remove(path)
    env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}
    return driver.Game(binary, name, args=["--level", str(level)], env=env), Recording(path)


def play_stretch(game, recording, button, seconds, steer):
    """Takes the role, waits for the hunt and records `seconds` of it (or up to the level's
    end), the thumb on the stick now and then. Returns the samples."""
    game.tap_button(button, 30)
    game.dismiss_tutorial()
    game.wait_for(lambda s: s.player is not None and s.clock != "-", 40, "the hunt to start")
    start = recording.mark()
    deadline = time.monotonic() + seconds
    turn = 0
    while time.monotonic() < deadline and game.state.screen not in ("result", "reward", "revive"):
        if steer:
            dx, dy = [(0, -1), (1, 0), (0, 1), (-1, 0)][turn % 4]
            game.drag(*steer, steer[0] + dx * 90, steer[1] + dy * 90, 0.15, 1.2)
            turn += 1
        else:
            time.sleep(0.5)
    time.sleep(0.3)
    return recording.samples(start, recording.mark())


def loud_stretch(binary, checks, name, level, button, seconds, steer):
    game, recording = game_with_recording(binary, name, level)
    with game:
        samples = play_stretch(game, recording, button, seconds, steer)
        peak, rms, full = levels(samples)
        detail = f"{len(samples) / 2 / RATE:.1f} s, peak {peak:.3f}, rms {rms:.1f} dBFS, {full} full-scale samples"
        print(f"  {name}: {detail}")
        checks.check(f"{name}: something is heard", len(samples) > RATE and rms > -60.0, detail)
        checks.check(f"{name}: nothing reaches full scale", full == 0 and peak < 0.995, detail)


def silent_with_sound_off(binary, checks):
    name = "killer level, sound off"
    game, recording = game_with_recording(binary, "killer-sound-off", 7)
    with game:
        game.wait_screen("home", 30)
        # Through the settings card: its first switch is the sound.
        game.tap_button("Settings", 30)
        card = game.wait_for(lambda s: s.screen == "settings" and any(b.name == "Switch" and b.tappable for b in s.buttons),
                             5, "the settings card's switches")
        switches = sorted((b for b in card.buttons if b.name == "Switch" and b.tappable), key=lambda b: b.top)
        if not switches:
            raise driver.Failure(f"the settings card shows no switch ({card})")
        game.tap(*switches[0].centre)
        game.wait_for(lambda s: s.sound == "off", 3, "the sound to switch off")
        game.tap_button("Done", 5)
        game.wait_screen("offer", 10)
        time.sleep(0.5)  # the switch's and the button's own clicks have ended
        start = recording.mark()
        game.tap_button("Hide", 30)
        game.dismiss_tutorial()
        game.wait_for(lambda s: s.player is not None and s.clock != "-", 40, "the hunt to start")
        time.sleep(10)
        samples = recording.samples(start, recording.mark())
        peak, rms, full = levels(samples)
        loud = sum(1 for s in samples if s != 0)
        detail = f"{len(samples) / 2 / RATE:.1f} s, {loud} samples not zero, peak {peak:.4f}"
        print(f"  {name}: {detail}")
        checks.check(f"{name}: the recording ran", len(samples) / 2 / RATE > 9.0, detail)
        checks.check(f"{name}: silent throughout", loud == 0, detail)


def run(binary, checks):
    driver.in_parallel(checks, [
        (loud_stretch, binary, checks, "hide-and-seek level", 1, "Seek", 14, (270, 700)),
        (loud_stretch, binary, checks, "killer level", 7, "Hide", 18, None),
        (silent_with_sound_off, binary, checks),
    ])


if __name__ == "__main__":
    driver.main(run)
