#!/usr/bin/env python3
"""What the player hears, recorded from the game's real mixed output: SDL's disk audio driver
writes every sample the mixer makes (44100 Hz, 16-bit stereo) to a file, at the pace of a real
sound card. Checks: a played stretch of a hide-and-seek level and of a killer-mode level never
reaches full scale (and is not silent, so the check means something); with the sound switched
off on the home screen, a killer-mode level is silent from the first sample to the last; a won
level's jingle starts once, at the level of one play (found in the recording by its waveform);
and while a full-screen ad is up (the killer's rewarded ad, through its reward) nothing of the
game is heard and its clock and characters stand still, and the game goes on once it closes."""
import array
import math
import operator
import os
import time
import wave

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


def game_with_recording(binary, name, level, args=(), for_testing=True, seed=3):
    out = os.path.join(os.environ.get("HIDEHUNT_E2E_OUT", "/tmp"), "hidehunt-e2e")
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, f"{name}.raw")
    if os.path.exists(path):
        os.remove(path)
    env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}
    return (driver.Game(binary, name, args=["--level", str(level), *args], env=env, for_testing=for_testing,
                        seed=seed), Recording(path))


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
    game, recording = game_with_recording(binary, "killer-sound-off", 4)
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


# --- one win onset ---------------------------------------------------------------------------
WIN_CLIP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "audio", "win.wav")
EFFECTS_GAIN = 0.7  # the effects bus's share of full scale for one source at volume 1 (engine/audio/AudioMix.h)
BLOCK = 64          # samples per block of the coarse (envelope) search


def left_channel(samples):
    return [float(v) for v in samples[0::2]]


def read_clip(path):
    with wave.open(path) as clip:
        if clip.getnchannels() != 1 or clip.getsampwidth() != 2 or clip.getframerate() != RATE:
            raise driver.Failure(f"{path}: expected 16-bit mono at {RATE} Hz")
        data = array.array("h")
        data.frombytes(clip.readframes(clip.getnframes()))
    return [float(v) for v in data]


def envelope(signal):
    return [sum(map(abs, signal[i:i + BLOCK])) for i in range(0, len(signal) - BLOCK + 1, BLOCK)]


def best_match(signal, template, candidates):
    """(correlation, gain, offset) of the template at the best sample offset near the candidates:
    correlation is the normalised one (1: the same waveform), gain the least-squares scale."""
    energy = sum(v * v for v in template)
    best = (0.0, 0.0, 0)
    for candidate in candidates:
        for offset in range(max(0, candidate - BLOCK), min(len(signal) - len(template), candidate + BLOCK) + 1):
            segment = signal[offset:offset + len(template)]
            dot = sum(map(operator.mul, segment, template))
            if dot <= 0:
                continue
            norm = math.sqrt(sum(v * v for v in segment) * energy)
            r = dot / norm if norm > 0 else 0.0
            if r > best[0]:
                best = (r, dot / energy, offset)
    return best


def find_onset(signal, clip):
    """The strongest start of the clip in the signal: envelopes give a few candidate places, the
    first 0.3 s of the clip is then matched sample by sample around them."""
    head = clip[:int(0.3 * RATE)]
    env_signal, env_head = envelope(signal), envelope(head)
    scores = []
    for i in range(0, max(0, len(env_signal) - len(env_head)) + 1):
        window = env_signal[i:i + len(env_head)]
        norm = math.sqrt(sum(v * v for v in window) * sum(v * v for v in env_head))
        scores.append((sum(map(operator.mul, window, env_head)) / norm if norm > 0 else 0.0, i))
    candidates = []
    for score, i in sorted(scores, reverse=True):
        if all(abs(i - j) > 8 for j in candidates):
            candidates.append(i)
        if len(candidates) == 6:
            break
    return best_match(signal, head, [i * BLOCK for i in candidates])


def one_win_onset(binary, checks):
    """A hider's bot plays level 1 to its win in the window; around the end the recording must
    hold the win jingle once: one start of its waveform at the gain of one play (a second start
    in the same frame would double it, a later one would show in what is left once it is taken
    out)."""
    name = "won level"
    clip = read_clip(WIN_CLIP)
    # The bot wins most seeds, fewer on a busy machine (slow frames blunt its steering): up to
    # four tries.
    for seed in (1, 3, 5, 7):
        game, recording = game_with_recording(binary, "won-level", 1, ["--autoplay", "1", "--role", "hide"], seed=seed)
        with game:
            game.wait_for(lambda s: s.screen == "play", 40, "the hunt")
            ended = game.wait_for(lambda s: s.screen in ("result", "reward", "revive", "loading", "home"), 90,
                                  "the level's end")
            end = recording.mark()
            time.sleep(3.5)
            with open(os.path.join(game.out_dir, "game.out")) as out:
                won = any(" result win " in line for line in out)
            samples = left_channel(recording.samples(max(0, end - 2 * RATE * FRAME_BYTES),
                                                      end + int(3 * RATE) * FRAME_BYTES))
        if won:
            break
        print(f"  {name}: the bot lost with seed {seed} (screen {ended.screen}); once more")
    checks.check(f"{name}: the bot won the level", won, "no win line in the game's output")
    if not won:
        return
    r, gain, offset = find_onset(samples, clip)
    # Take that one play out; what is left must not hold another start of the jingle.
    rest = list(samples)
    for i, v in enumerate(clip):
        if offset + i < len(rest):
            rest[offset + i] -= gain * v
    r2, gain2, offset2 = find_onset(rest, clip)
    detail = (f"start at {offset / RATE:.3f} s of the window, match {r:.2f}, gain {gain:.3f} "
              f"(one play: {EFFECTS_GAIN} or less); after taking it out: match {r2:.2f}, gain {gain2:.3f}")
    print(f"  {name}: {detail}")
    checks.check(f"{name}: the win jingle is heard", r > 0.6, detail)
    checks.check(f"{name}: the win jingle starts once", r > 0.6 and r2 < 0.4, detail)
    checks.check(f"{name}: the jingle plays at the level of one play, not two", r > 0.6 and 0.25 < gain < EFFECTS_GAIN * 1.15,
                 detail)


# --- quiet and still under a full-screen ad --------------------------------------------------
def quiet_under_ad(binary, checks):
    """The killer's role costs a rewarded ad (no --for-testing: the desktop ad card shows, with
    its countdown; the reward comes after 15 s). From the card's first second to a few seconds
    past the reward, the recording holds no sample of the game and the clock and the characters
    do not move; once the card is closed the killer plays, and is heard."""
    name = "killer's ad"
    game, recording = game_with_recording(binary, "killer-ad", 4, for_testing=False)
    with game:
        # The rewarded ad may still be loading: the button is tapped again until its card shows.
        first = None
        for attempt in range(6):
            game.tap_button("PlayAsBrute", 30)
            try:
                first = game.wait_screen("ad", 4)
                break
            except driver.Failure:
                continue
        if first is None:
            raise driver.Failure(f"no ad card came after six taps on PlayAsBrute (last state: {game.state})")
        time.sleep(1.0)  # the button's own click has ended
        game.screenshot("killer-ad")
        start = recording.mark()
        states = []
        deadline = time.monotonic() + 19.0  # through the reward (15 s) and beyond
        while time.monotonic() < deadline:
            states.append(game.state)
            time.sleep(0.25)
        samples = recording.samples(start, recording.mark())
        still_up = all(s.screen == "ad" for s in states)
        loud = sum(1 for v in samples if v != 0)
        seconds = len(samples) / 2 / RATE
        clocks = sorted({s.clock for s in states})
        places = {(tuple(round(v, 2) for v in s.player.world) if s.player else None,
                   tuple(tuple(round(v, 2) for v in m.world) for m in s.monsters)) for s in states}
        detail = f"{seconds:.1f} s under the ad, {loud} samples not zero, clocks {clocks}, {len(places)} placements"
        print(f"  {name}: {detail}")
        checks.check(f"{name}: the card stays up through its reward", still_up and seconds > 15.0,
                     f"{detail}; screens {sorted({s.screen for s in states})}")
        checks.check(f"{name}: nothing of the game is heard under the ad", seconds > 15.0 and loud == 0, detail)
        checks.check(f"{name}: the clock and the characters stand still under the ad",
                     len(clocks) == 1 and len(places) == 1, detail)
        # The reward came while the card was still up (so the game had a reason to move on).
        events = os.path.join(game.data_dir, "analytics.jsonl")
        rewarded = os.path.exists(events) and "ads_reward_complete" in open(events).read()
        checks.check(f"{name}: the reward is granted while the card is up", rewarded, f"{events}")
        game.tap_button("Close", 10)
        game.dismiss_tutorial()
        after = recording.mark()
        # On a loaded machine the tutorial may come only after that first look: dismiss it then.
        playing = game.wait_for(lambda s: s.screen == "tutorial" or (s.role == "Killer" and s.clock != "-"), 30,
                                "the killer's level after the ad")
        if playing.screen == "tutorial":
            game.dismiss_tutorial()
            playing = game.wait_for(lambda s: s.role == "Killer" and s.clock != "-", 30, "the killer's level after the ad")
        time.sleep(3.0)
        heard = recording.samples(after, recording.mark())
        peak, rms, full = levels(heard)
        checks.check(f"{name}: the reward arrives and the level goes on, heard, once the ad closes",
                     playing.role == "Killer" and rms > -60.0,
                     f"role {playing.role}, clock {playing.clock}, rms {rms:.1f} dBFS after the close ({first.screen} before)")


def run(binary, checks):
    driver.in_parallel(checks, [
        (loud_stretch, binary, checks, "hide-and-seek level", 1, "Seek", 14, (270, 700)),
        (loud_stretch, binary, checks, "killer level", 4, "Hide", 18, None),
        (silent_with_sound_off, binary, checks),
        (one_win_onset, binary, checks),
        (quiet_under_ad, binary, checks),
    ])


if __name__ == "__main__":
    driver.main(run)
