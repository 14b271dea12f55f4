"""Drives the real HideHunt window from outside, as a player does.

A Game starts its own virtual display (Xvfb), runs the program in a window on it with
--state-report, sends real input through the window system (xdotool: taps, drags, keys),
takes screenshots of the display (xwd) and reads the state report the program prints (see
app/StateReport.h). Python 3 standard library only.

    with Game(binary, "stick") as game:
        home = game.wait_for(lambda s: s.screen == "home")
        game.tap_button("Shop")
        ...

Positions are window pixels, origin at the top left, y down; the window sits at (0, 0).
"""
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

DISPLAY_SIZE = (1024, 1024)  # room for every window size the tests use


class Failure(Exception):
    """A check failed (the message says what the player would have met)."""


class Button:
    def __init__(self, kind, name, left, top, width, height, how):
        self.kind, self.name, self.how = kind, name, how
        self.left, self.top, self.width, self.height = left, top, width, height

    @property
    def centre(self):
        return (self.left + self.width // 2, self.top + self.height // 2)

    @property
    def tappable(self):
        return self.how == "tappable"

    def __repr__(self):
        return f"{self.name}({self.left},{self.top} {self.width}x{self.height} {self.how})"


class Character:
    def __init__(self, fields):
        # "player SX SY world WX WZ east EX EY north NX NY camera FX FZ state S"
        self.screen = (float(fields[1]), float(fields[2]))
        self.world = (float(fields[4]), float(fields[5]))
        self.east = (float(fields[7]), float(fields[8]))
        self.north = (float(fields[10]), float(fields[11]))
        self.camera = (float(fields[13]), float(fields[14]))
        # The character's state (Idle, Move, Attack, ...), "-" where it has none.
        self.state = fields[16] if len(fields) > 16 else "-"


class State:
    """One block of the state report."""

    def __init__(self, lines, received):
        self.received = received  # time.monotonic() when the block arrived
        head = lines[0].split()
        self.fields = dict(zip(head[1::2], head[2::2]))
        self.frame = int(self.fields["frame"])
        self.time = float(self.fields["time"])
        self.screen = self.fields["screen"]
        self.stage = self.fields["stage"]
        self.level = int(self.fields["level"])
        self.mode = self.fields["mode"]
        self.role = self.fields["role"]
        self.clock = self.fields["clock"]
        self.sound = self.fields["sound"]
        window = head[head.index("window") + 1:head.index("window") + 3]
        self.window = (int(window[0]), int(window[1]))
        self.player = None
        self.monsters = []
        self.buttons = []
        self.pads = []
        self.arena = None  # the arena's round: phase, role, caught, victims, coins, hide, result
        for line in lines[1:]:
            f = line.split()
            if f[0] == "arena":
                self.arena = dict(zip(f[1::2], f[2::2]))
            elif f[0] == "player":
                self.player = Character(f)
            elif f[0] == "monster":
                self.monsters.append(Character(f))
            elif f[0] in ("button", "pad"):
                target = Button(f[0], f[1], *(int(v) for v in f[2:6]), f[6])
                (self.buttons if f[0] == "button" else self.pads).append(target)

    def button(self, name):
        for b in self.buttons:
            if b.name == name:
                return b
        return None

    def __repr__(self):
        return (f"State(frame {self.frame} screen {self.screen} stage {self.stage} level {self.level} "
                f"role {self.role} clock {self.clock} buttons {self.buttons})")


class Picture:
    """An RGB screenshot of the window."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def region(self, left, top, width, height):
        """The pixels of a rectangle (clipped to the picture), row by row."""
        out = []
        for y in range(max(0, top), min(self.height, top + height)):
            for x in range(max(0, left), min(self.width, left + width)):
                out.append(self.pixel(x, y))
        return out

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def visible_ink(picture, button, ring=8):
    """How much of a button's rectangle is drawn over what surrounds it: the share of its pixels
    whose colour does not occur (within about 32 levels a channel) in a band of `ring` pixels
    around the rectangle. About 0 when nothing is drawn there (the backdrop, a plain card or the
    scene behind go on through it); a button's fill, its label or icon each bring new colours."""
    left, top, width, height = button.left, button.top, button.width, button.height
    inner = picture.region(left + 2, top + 2, width - 4, height - 4)
    band = (picture.region(left - ring, top - ring, width + 2 * ring, ring) +
            picture.region(left - ring, top + height, width + 2 * ring, ring) +
            picture.region(left - ring, top, ring, height) +
            picture.region(left + width, top, ring, height))
    if not inner:
        return 0.0
    if not band:  # a rectangle that covers the whole window: compare with nothing
        return 1.0
    known = set()
    for r, g, b in set((r >> 4, g >> 4, b >> 4) for r, g, b in band):
        for dr in (-1, 0, 1):
            for dg in (-1, 0, 1):
                for db in (-1, 0, 1):
                    known.add((r + dr, g + dg, b + db))
    novel = sum(1 for r, g, b in inner if (r >> 4, g >> 4, b >> 4) not in known)
    return novel / len(inner)


MIN_INK = 0.08  # a drawn button brings new colours to at least this share of its rectangle


def read_xwd(data):
    """Parses an xwd dump of a 24-bit TrueColor screen into (width, height, RGB bytes)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, pixmap_format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, ncolors = fields[14], fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise Failure(f"unexpected screenshot format (format {pixmap_format}, {bits_per_pixel} bits a pixel)")
    step = bits_per_pixel // 8
    start = header_size + ncolors * 12
    pixels = data[start:start + bytes_per_line * height]
    if bytes_per_line != width * step:
        pixels = b"".join(pixels[y * bytes_per_line:y * bytes_per_line + width * step] for y in range(height))
    # Byte order 0 (LSB first) with red in 0xff0000 puts the bytes B, G, R (and a pad byte at 32 bits).
    if byte_order == 0 and red_mask == 0xFF0000:
        r, g, b = pixels[2::step], pixels[1::step], pixels[0::step]
    else:
        r, g, b = pixels[step - 3::step], pixels[step - 2::step], pixels[step - 1::step]
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = r, g, b
    return width, height, bytes(rgb)


class Game:
    """The program in a window on its own virtual display, with its state report."""

    def __init__(self, binary, name, args=(), size=None, data_dir=None, seed=3, for_testing=True, env=None):
        self.binary, self.name = binary, name
        self.extra_env = dict(env or {})
        self.out_dir = os.path.join(os.environ.get("HIDEHUNT_E2E_OUT", tempfile.gettempdir()), "hidehunt-e2e", name)
        shutil.rmtree(self.out_dir, ignore_errors=True)
        os.makedirs(self.out_dir, exist_ok=True)
        self.own_data = data_dir is None
        self.data_dir = data_dir or tempfile.mkdtemp(prefix="hidehunt-e2e-")
        self.args = ["--data-dir", self.data_dir, "--seed", str(seed), "--state-report"]
        if for_testing:
            self.args.append("--for-testing")
        self.args += list(args)
        self.size = size
        self.states = []
        self.lock = threading.Condition()
        self.xvfb = self.game = self.window = None
        self.shots = 0

    # --- start and stop -------------------------------------------------------------------
    def __enter__(self):
        for attempt in (1, 2):
            try:
                self.start()
                return self
            except Failure as failure:
                self.stop(keep_data=True)
                # A display that another program took over at the same moment: once more.
                if attempt == 2 or "no game window" not in str(failure):
                    self.stop()
                    raise
                print(f"  ({failure}; starting once more)", file=sys.stderr)
                self.window = self.game = self.xvfb = None
            except BaseException:
                self.stop()
                raise
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None:
            self.dump(f"{kind.__name__}: {value}")
        self.stop()
        return False

    def start(self):
        for tool in ("Xvfb", "xdotool", "xwd"):
            if not shutil.which(tool):
                raise Failure(f"{tool} is missing (tools/packages.txt lists its package; ./test installs it)")
        self.xvfb = None
        # Xvfb picks a free display number itself and tells it through a pipe (-displayfd): two
        # games starting at once can never share a number, which a guessed one could.
        for _ in range(3):
            read_end, write_end = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                     f"{DISPLAY_SIZE[0]}x{DISPLAY_SIZE[1]}x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
            os.close(write_end)
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n") and xvfb.poll() is None and time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], 0.2)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        break
                    number += chunk
            os.close(read_end)
            if number.strip().isdigit() and xvfb.poll() is None:
                self.xvfb, self.display = xvfb, f":{number.strip().decode()}"
                break
            if xvfb.poll() is None:
                xvfb.kill()
            xvfb.wait()
        if not self.xvfb:
            raise Failure("no virtual display (Xvfb) could be started")
        self.env = dict(os.environ, DISPLAY=self.display, **self.extra_env)
        self.env.pop("WAYLAND_DISPLAY", None)
        # Several window tests run side by side: Mesa's software rasteriser would otherwise start a
        # thread per core in each game, and a loaded machine stretches the tests' timings.
        self.env.setdefault("LP_NUM_THREADS", "2")
        with self.lock:
            self.states = []
        self.err = open(os.path.join(self.out_dir, "game.err"), "w")
        self.game = subprocess.Popen([self.binary] + self.args, env=self.env, stdout=subprocess.PIPE,
                                     stderr=self.err, text=True, bufsize=1)
        threading.Thread(target=self._read, daemon=True).start()
        deadline = time.monotonic() + 20
        while not self.window:
            found = subprocess.run(["xdotool", "search", "--pid", str(self.game.pid)], env=self.env,
                                   capture_output=True, text=True).stdout.split()
            if found:
                self.window = found[-1]
            elif time.monotonic() > deadline or self.game.poll() is not None:
                raise Failure(f"no game window appeared on {self.display} (the game's exit code: {self.game.poll()}; "
                              f"its log: {self.out_dir}/game.err)")
            else:
                time.sleep(0.05)
        self._xdotool("windowmove", self.window, "0", "0")
        if self.size:
            self.resize(*self.size)
        self._xdotool("windowfocus", self.window)

    def stop(self, keep_data=False):
        if self.game and self.game.poll() is None:
            self.game.terminate()
            try:
                self.game.wait(5)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait()
        if getattr(self, "err", None):
            self.err.close()
        if self.own_data and not keep_data:
            shutil.rmtree(self.data_dir, ignore_errors=True)

    def _read(self):
        block = []
        log = open(os.path.join(self.out_dir, "game.out"), "w")
        for line in self.game.stdout:
            log.write(line)
            line = line.rstrip("\n")
            if line.startswith("state "):
                block = [line]
            elif line == "end" and block:
                try:
                    state = State(block, time.monotonic())
                except (ValueError, KeyError, IndexError) as error:
                    print(f"unreadable state report ({error}): {block[:2]}", file=sys.stderr)
                    state = None
                block = []
                if state:
                    with self.lock:
                        self.states.append(state)
                        self.lock.notify_all()
            elif block:
                block.append(line)
        log.close()
        with self.lock:
            self.lock.notify_all()

    # --- reading ------------------------------------------------------------------------------
    @property
    def state(self):
        with self.lock:
            return self.states[-1] if self.states else None

    def wait_for(self, predicate, timeout=20, what="the expected state"):
        """The first state (from now on, or the latest if it already holds) for which predicate is true."""
        deadline = time.monotonic() + timeout
        with self.lock:
            seen = max(0, len(self.states) - 1)
            while True:
                while seen < len(self.states):
                    if predicate(self.states[seen]):
                        return self.states[seen]
                    seen += 1
                left = deadline - time.monotonic()
                if left <= 0 or self.game.poll() is not None:
                    break
                self.lock.wait(min(left, 0.5))
        last = self.states[-1] if self.states else None
        raise Failure(f"{what} did not come within {timeout} s (last state: {last})")

    def wait_screen(self, screen, timeout=20):
        return self.wait_for(lambda s: s.screen == screen, timeout, f"the {screen} screen")

    def wait_button(self, name, timeout=20, tappable=True):
        def ready(s):
            b = s.button(name)
            return b is not None and (b.tappable or not tappable)
        return self.wait_for(ready, timeout, f"the {'tappable ' if tappable else ''}button {name}").button(name)

    def steady(self, screen, settle=0.3, timeout=20):
        """Waits for the screen with its buttons at rest (the same rectangles and answers for
        `settle` seconds, and still so after the picture), then returns (state, picture)."""
        deadline = time.monotonic() + timeout
        while True:
            first = self.wait_screen(screen, max(0.1, deadline - time.monotonic()))
            time.sleep(settle)
            state = self.state
            if state.screen == screen and repr(state.buttons) == repr(first.buttons):
                picture = self.screenshot(screen)
                if repr(self.state.buttons) == repr(state.buttons):
                    return state, picture
            if time.monotonic() > deadline:
                raise Failure(f"the {screen} screen did not come to rest within {timeout} s (last: {self.state})")

    def settle(self, seconds):
        time.sleep(seconds)
        return self.state

    def screenshot(self, name=None):
        """The window as the player sees it now (and a PNG of it in the output folder when named)."""
        dump = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, check=True).stdout
        width, height, rgb = read_xwd(dump)
        w, h = self.state.window if self.state else (width, height)
        w, h = min(w, width), min(h, height)
        rows = b"".join(rgb[y * width * 3:(y * width + w) * 3] for y in range(h))
        picture = Picture(w, h, rows)
        if name:
            self.shots += 1
            picture.save_png(os.path.join(self.out_dir, f"{self.shots:02d}-{name}.png"))
        return picture

    # --- input --------------------------------------------------------------------------------
    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tap(self, x, y):
        self._xdotool("mousemove", "--window", self.window, str(int(x)), str(int(y)), "click", "1")

    def dismiss_tutorial(self, timeout=10):
        """After a role is chosen: the first killer level's tutorial overlay, when it comes, goes
        with a touch on the view pad (game time stood still under it)."""
        # A closed ad card takes a few frames to go; the tutorial comes after it.
        shown = self.wait_for(lambda s: s.screen not in ("loading", "home", "offer", "settings", "ad"), timeout,
                              "the role offer (and any ad card) to go")
        if shown.screen == "tutorial":
            self.tap(400, 300)
            self.wait_for(lambda s: s.screen != "tutorial", 5, "the tutorial to go")
            return True
        return False

    def tap_button(self, name, timeout=20):
        """Waits until the named button is tappable, then taps its centre; returns the button."""
        button = self.wait_button(name, timeout)
        self.tap(*button.centre)
        return button

    def down(self, x, y):
        self._xdotool("mousemove", "--window", self.window, str(int(x)), str(int(y)), "mousedown", "1")

    def move(self, x, y):
        self._xdotool("mousemove", "--window", self.window, str(int(x)), str(int(y)))

    def up(self):
        self._xdotool("mouseup", "1")

    def drag(self, x1, y1, x2, y2, seconds=0.3, hold=0.0):
        """Presses at (x1, y1), moves to (x2, y2) over `seconds`, holds there `hold` seconds, releases."""
        self.down(x1, y1)
        steps = max(2, int(seconds / 0.02))
        for i in range(1, steps + 1):
            self.move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps)
            time.sleep(seconds / steps)
        time.sleep(hold)
        self.up()

    def key(self, name):
        self._xdotool("key", "--window", self.window, name)

    def resize(self, width, height):
        self._xdotool("windowsize", self.window, str(width), str(height))
        self.wait_for(lambda s: s.window == (width, height), 10, f"a {width} x {height} window")

    # --- reporting ----------------------------------------------------------------------------
    def dump(self, why):
        """Leaves a screenshot and the last state in the output folder for a failed check."""
        try:
            self.screenshot("failure")
        except Exception:  # the display may be gone already
            pass
        with open(os.path.join(self.out_dir, "failure.txt"), "w") as f:
            f.write(f"{why}\nlast state: {self.state}\n")
        print(f"  (pictures and the game's output in {self.out_dir})", file=sys.stderr)


# --- checks ---------------------------------------------------------------------------------------
KNOWN_FAULTS = {}  # name -> reason: a check of a known fault that is being fixed elsewhere


class Checks:
    """Collects the results of a test's checks; known faults are expected to fail until fixed."""

    def __init__(self, title):
        self.title, self.failures, self.count = title, [], 0
        self.lock = threading.Lock()  # checks may come from several games at once

    def check(self, name, condition, detail="", known_fault=None, strict=True):
        """Records one check. With known_fault (the reason), a failure is expected and a pass is an
        error that asks for the mark to go: the fault has been fixed, so the check must count.
        With strict False the known fault shows only some of the time, and a pass is fine."""
        with self.lock:
            return self._check(name, condition, detail, known_fault, strict)

    def _check(self, name, condition, detail, known_fault, strict):
        self.count += 1
        if known_fault:
            if condition and not strict:
                print(f"ok      {name} (the known fault '{known_fault}' did not show this time) ({detail})")
            elif condition:
                self.failures.append(f"{name}: passes now, but is marked as the known fault '{known_fault}'; "
                                     "remove the mark so that the check counts")
                print(f"FIXED?  {name} ({detail})")
            else:
                print(f"KNOWN   {name}: fails as expected ({known_fault}) ({detail})")
            return condition
        print(f"{'ok     ' if condition else 'FAILED '} {name} ({detail})")
        if not condition:
            self.failures.append(f"{name}: {detail}")
        return condition

    def finish(self):
        if self.failures:
            print(f"{self.title}: {len(self.failures)} of {self.count} checks failed:")
            for f in self.failures:
                print(f"  - {f}")
            return 1
        print(f"{self.title}: all {self.count} checks pass")
        return 0


def check_buttons_drawn(checks, where, state, picture, known_faults=None, strict=True):
    """Every button that takes a tap on this screen is drawn where it answers; known_faults maps a
    button name to the reason it is known to be invisible for now (strict as in Checks.check)."""
    known_faults = known_faults or {}
    targets = [b for b in state.buttons if b.tappable]
    checks.check(f"{where}: has buttons to tap", bool(targets), f"buttons {state.buttons}")
    for button in targets:
        ink = visible_ink(picture, button)
        checks.check(f"{where}: button {button.name} at {button.left},{button.top} is drawn", ink >= MIN_INK,
                     f"{ink:.0%} of its rectangle differs from its surroundings", known_fault=known_faults.get(button.name),
                     strict=strict)


def in_parallel(checks, jobs):
    """Runs each job (a function and its arguments) in its own thread, each with its own game and
    display; a job's Failure is recorded as a failed check."""
    def guarded(target, *args):
        try:
            target(*args)
        except Failure as failure:
            with checks.lock:
                checks.failures.append(str(failure))
            print(f"FAILED  {failure}")

    threads = [threading.Thread(target=guarded, args=job) for job in jobs]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def main(run):
    """Runs `run(binary, checks)` for a test script called as `script.py BINARY`."""
    if len(sys.argv) < 2:
        print(f"usage: {sys.argv[0]} PATH/TO/hidehunt", file=sys.stderr)
        sys.exit(2)
    checks = Checks(os.path.basename(sys.argv[0]))
    try:
        run(os.path.abspath(sys.argv[1]), checks)
    except Failure as failure:
        checks.failures.append(str(failure))
        print(f"FAILED  {failure}")
    sys.exit(checks.finish())
