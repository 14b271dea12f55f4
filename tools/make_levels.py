#!/usr/bin/env python3
"""Builds the grid-planned hide-and-seek levels into assets/levels/.

A plan is a grid of cells (column widths west to east, row depths south to north) and one
letter per cell naming its room; a wall stands wherever two cells of different rooms meet or a
room meets the outside, and a doorway is cut where two rooms are joined. Furniture is placed
in room coordinates (0 at the room's west or south wall, 1 at its east or north wall). The
tuning of each level (clock, speeds, sight and hearing) is written beside its plan.

    python3 tools/make_levels.py            # rewrites the levels and prints what it checked
    python3 tools/make_levels.py --check    # builds them in memory, checks them and that the
                                            # files hold what the plans build

Each level is written over the file that holds the level with the same title (levels keep
their number when the order changes); a level not yet in assets/levels/ takes the next free
number. The script checks what the game's own checker cannot tell: that no prop stands in a
doorway and that every room can be walked into. `hidehunt --check-levels` checks the rest.
Standard library only.
"""
import argparse
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "assets", "levels")

WALL_THICKNESS = 0.3
WALL_HEIGHT = 2.6
DOOR_GAP = 1.6
AGENT_RADIUS = 0.35
MAX_PIECE = 12.0  # longest wall piece or floor slab, metres

# Default box of each furniture kind: width (x), depth (z), height, colour.
KINDS = {
    "bed": (1.6, 2.1, 0.6, "#9FB8E0"),
    "sofa": (2.2, 0.9, 0.85, "#E39B7B"),
    "shelf": (2.0, 0.5, 2.0, "#B08A62"),
    "crate": (1.2, 1.2, 1.2, "#C99A55"),
    "table": (1.6, 1.0, 0.8, "#D1A46E"),
    "wardrobe": (1.2, 0.6, 2.0, "#A7825E"),
    "plant": (0.7, 0.7, 1.3, "#6FB36B"),
    "desk": (1.6, 0.8, 0.8, "#C9A27A"),
    "counter": (3.0, 0.8, 1.0, "#B7C4CF"),
    "bench": (2.0, 0.6, 0.5, "#B5835A"),
    "pedestal": (0.9, 0.9, 1.1, "#E8E2D6"),
    "statue": (1.0, 1.0, 2.2, "#C9C3B8"),
    "screen": (2.4, 0.3, 2.0, "#D8CFC4"),
    "hedge": (2.0, 1.0, 2.0, "#5E9E57"),
    "fountain": (3.0, 3.0, 1.0, "#9CCBE0"),
    "car": (1.9, 4.3, 1.5, "#D9534F"),
    "pillar": (0.8, 0.8, 2.6, "#C7C7C2"),
    "barrier": (0.4, 4.0, 1.0, "#F2C14E"),
    "container": (2.4, 5.6, 2.4, "#4F8FBF"),
    "lifeboat": (1.8, 4.0, 1.3, "#F28C28"),
    "bin": (0.9, 0.9, 1.1, "#7FA8A0"),
}

# Soft pastels, one per room.
PASTELS = ["#F6EFD9", "#CDEBD9", "#CFE3F5", "#F9D9C4", "#E9DDF3", "#F5E6A8", "#D9F0EE", "#F3D6DE",
           "#E4EFC9", "#F1E1CF", "#DDE4F7", "#FBE3B5", "#D6EDE0", "#EFD9EC"]


def r1(v):
    return round(v + 0.0, 2)


class Plan:
    """A grid plan: rooms from letters, walls from room borders, doorways, furniture."""

    def __init__(self, cols, rows, plan, colors=None):
        self.cols = cols
        self.rows = rows
        self.width = sum(cols)
        self.depth = sum(rows)
        self.xs = [-self.width / 2]
        for c in cols:
            self.xs.append(self.xs[-1] + c)
        self.zs = [-self.depth / 2]
        for r in rows:
            self.zs.append(self.zs[-1] + r)
        lines = plan[::-1]  # the text reads north at the top
        if len(lines) != len(rows) or any(len(line) != len(cols) for line in lines):
            raise ValueError("plan does not match the grid")
        self.cell = [[None if ch in " ." else ch for ch in line] for line in lines]  # [row][col]
        rooms = []
        for line in plan:
            for ch in line:
                if ch not in " ." and ch not in rooms:
                    rooms.append(ch)
        self.rooms = rooms
        self.colors = dict(colors or {})
        for i, room in enumerate(sorted(rooms)):
            self.colors.setdefault(room, PASTELS[i % len(PASTELS)])
        self.gaps = []  # (axis, line coordinate, lo, hi)
        self.doors = []
        self.openings = []  # (room a, room b, centre x, centre z, width, axis)
        self.props = []
        self.extra_walls = []
        self.wall_color = "#FBF7EF"
        self.wall_height = WALL_HEIGHT
        self.outer_height = None

    def room_at(self, c, r):
        if 0 <= r < len(self.rows) and 0 <= c < len(self.cols):
            return self.cell[r][c]
        return None

    def rect(self, room):
        cells = [(c, r) for r in range(len(self.rows)) for c in range(len(self.cols)) if self.cell[r][c] == room]
        if not cells:
            raise ValueError(f"no room {room}")
        x0 = min(self.xs[c] for c, _ in cells)
        x1 = max(self.xs[c + 1] for c, _ in cells)
        z0 = min(self.zs[r] for _, r in cells)
        z1 = max(self.zs[r + 1] for _, r in cells)
        return x0, z0, x1, z1

    def point(self, room, fx, fz):
        x0, z0, x1, z1 = self.rect(room)
        return x0 + fx * (x1 - x0), z0 + fz * (z1 - z0)

    def shared_edges(self, a, b):
        """Cell edges between rooms a and b: (axis, line, lo, hi); axis 'x' is a wall of constant x."""
        edges = []
        for r in range(len(self.rows)):
            for c in range(len(self.cols) + 1):
                left, right = self.room_at(c - 1, r), self.room_at(c, r)
                if {left, right} == {a, b}:
                    edges.append(("x", self.xs[c], self.zs[r], self.zs[r + 1]))
        for r in range(len(self.rows) + 1):
            for c in range(len(self.cols)):
                below, above = self.room_at(c, r - 1), self.room_at(c, r)
                if {below, above} == {a, b}:
                    edges.append(("z", self.zs[r], self.xs[c], self.xs[c + 1]))
        return edges

    def join(self, a, b, i=None, at=0.5, width=2.6, door=False):
        """A doorway between rooms a and b on their i-th shared cell edge (the middle one by default),
        centred at fraction `at` along it. A door leaf hangs in a narrower gap."""
        edges = self.shared_edges(a, b)
        if not edges:
            raise ValueError(f"rooms {a} and {b} do not touch")
        axis, line, lo, hi = edges[len(edges) // 2 if i is None else i]
        if door:
            width = DOOR_GAP
        centre = lo + at * (hi - lo)
        g0, g1 = centre - width / 2, centre + width / 2
        if g0 < lo + 0.3 or g1 > hi - 0.3:
            raise ValueError(f"doorway {a}{b} does not fit its wall")
        self.gaps.append((axis, line, g0, g1))
        if axis == "x":
            self.openings.append((a, b, line, centre, width, axis))
        else:
            self.openings.append((a, b, centre, line, width, axis))
        if door:
            # The hinge at the gap's low end; the leaf runs along the gap (yaw 0: along +Z).
            if axis == "x":
                self.doors.append({"Position": [r1(line), 0, r1(g0)], "Yaw": 0.0, "Width": r1(width),
                                   "AngleOffset": 15, "LerpFactor": 6, "SpeedFading": 0.9})
            else:
                self.doors.append({"Position": [r1(g0), 0, r1(line)], "Yaw": 90.0, "Width": r1(width),
                                   "AngleOffset": 15, "LerpFactor": 6, "SpeedFading": 0.9})

    def put(self, room, kind, fx, fz, size=None, rot=0, color=None, name=None):
        """A prop of `kind` inside `room`: fx, fz from 0 (against the west/south wall) to 1 (east/north)."""
        w, d, h, col = KINDS[kind]
        if size:
            w, d = size[0], size[1]
            if len(size) > 2:
                h = size[2]
        if rot in (90, -90, 270):
            w, d = d, w
        x0, z0, x1, z1 = self.rect(room)
        m = WALL_THICKNESS / 2
        x = x0 + m + w / 2 + fx * (x1 - x0 - 2 * m - w)
        z = z0 + m + d / 2 + fz * (z1 - z0 - 2 * m - d)
        self.props.append({"Name": name or f"{kind.capitalize()}_{len(self.props)}", "Kind": kind,
                           "Position": [r1(x), r1(h / 2), r1(z)], "Rotation": [0, 0, 0],
                           "Size": [r1(w), r1(h), r1(d)], "Color": color or col})

    def put_at(self, kind, x, z, size=None, color=None):
        """A prop centred at world x, z."""
        w, d, h, col = KINDS[kind]
        if size:
            w, d = size[0], size[1]
            if len(size) > 2:
                h = size[2]
        self.props.append({"Name": f"{kind.capitalize()}_{len(self.props)}", "Kind": kind,
                           "Position": [r1(x), r1(h / 2), r1(z)], "Rotation": [0, 0, 0],
                           "Size": [r1(w), r1(h), r1(d)], "Color": color or col})

    def floors(self):
        out = []
        for r in range(len(self.rows)):
            for c in range(len(self.cols)):
                room = self.cell[r][c]
                if room is None:
                    continue
                # Slabs of at most MAX_PIECE metres: Bullet's ray test drifts on very long boxes.
                nx = math.ceil(self.cols[c] / MAX_PIECE - 1e-9)
                nz = math.ceil(self.rows[r] / MAX_PIECE - 1e-9)
                w, d = self.cols[c] / nx, self.rows[r] / nz
                for i in range(nx):
                    for k in range(nz):
                        x = self.xs[c] + (i + 0.5) * w
                        z = self.zs[r] + (k + 0.5) * d
                        suffix = f"_{i}_{k}" if nx * nz > 1 else ""
                        out.append({"Name": f"Room_{room}_{c}_{r}{suffix}", "Kind": "floor",
                                    "Position": [r1(x), -0.1, r1(z)], "Size": [r1(w), 0.2, r1(d)],
                                    "Color": self.colors[room]})
        return out

    def walls(self):
        segments = {}  # (axis, line, outer) -> list of (lo, hi)
        for r in range(len(self.rows)):
            for c in range(len(self.cols) + 1):
                left, right = self.room_at(c - 1, r), self.room_at(c, r)
                if left != right:
                    outer = left is None or right is None
                    segments.setdefault(("x", self.xs[c], outer), []).append((self.zs[r], self.zs[r + 1]))
        for r in range(len(self.rows) + 1):
            for c in range(len(self.cols)):
                below, above = self.room_at(c, r - 1), self.room_at(c, r)
                if below != above:
                    outer = below is None or above is None
                    segments.setdefault(("z", self.zs[r], outer), []).append((self.xs[c], self.xs[c + 1]))
        out = []
        for (axis, line, outer), spans in sorted(segments.items()):
            spans.sort()
            merged = []
            for lo, hi in spans:
                if merged and abs(merged[-1][1] - lo) < 1e-6:
                    merged[-1][1] = hi
                else:
                    merged.append([lo, hi])
            cuts = sorted((g0, g1) for a, l, g0, g1 in self.gaps if a == axis and abs(l - line) < 1e-6)
            for lo, hi in merged:
                pieces = [[lo, hi, True, True]]  # lo, hi, extend at lo, extend at hi
                for g0, g1 in cuts:
                    nxt = []
                    for p0, p1, e0, e1 in pieces:
                        if g1 <= p0 or g0 >= p1:
                            nxt.append([p0, p1, e0, e1])
                            continue
                        if g0 > p0:
                            nxt.append([p0, g0, e0, False])
                        if g1 < p1:
                            nxt.append([g1, p1, False, e1])
                    pieces = nxt
                split = []
                for p0, p1, e0, e1 in pieces:
                    count = math.ceil((p1 - p0) / MAX_PIECE - 1e-9)
                    step = (p1 - p0) / count
                    for j in range(count):
                        split.append([p0 + j * step, p0 + (j + 1) * step, e0 if j == 0 else False,
                                      e1 if j == count - 1 else False])
                for p0, p1, e0, e1 in split:
                    a = p0 - (WALL_THICKNESS / 2 if e0 else 0)
                    b = p1 + (WALL_THICKNESS / 2 if e1 else 0)
                    if b - a < 0.05:
                        continue
                    h = self.outer_height if (outer and self.outer_height) else self.wall_height
                    mid = (a + b) / 2
                    if axis == "x":
                        pos, size = [r1(line), r1(h / 2), r1(mid)], [WALL_THICKNESS, r1(h), r1(b - a)]
                    else:
                        pos, size = [r1(mid), r1(h / 2), r1(line)], [r1(b - a), r1(h), WALL_THICKNESS]
                    out.append({"Name": f"Wall_{len(out)}", "Kind": "WallLevel1", "Position": pos, "Size": size,
                                "Color": self.wall_color})
        for piece in self.extra_walls:
            piece = dict(piece)
            piece["Name"] = f"Wall_{len(out)}"
            out.append(piece)
        return out

    def wall(self, x0, z0, x1, z1, height=None):
        """A free-standing wall from (x0, z0) to (x1, z1), along X or along Z."""
        h = height or self.wall_height
        if abs(x1 - x0) > abs(z1 - z0):
            pos = [r1((x0 + x1) / 2), r1(h / 2), r1(z0)]
            size = [r1(abs(x1 - x0)), r1(h), WALL_THICKNESS]
        else:
            pos = [r1(x0), r1(h / 2), r1((z0 + z1) / 2)]
            size = [WALL_THICKNESS, r1(h), r1(abs(z1 - z0))]
        self.extra_walls.append({"Kind": "WallLevel1", "Position": pos, "Size": size, "Color": self.wall_color})


def cluster(x, z, count, columns=3, step=1.0):
    """Start places of `count` characters in rows of `columns`, from (x, z) toward +X and -Z."""
    return [(x + (i % columns) * step, z - (i // columns) * step) for i in range(count)]


def build(level):
    """A level dictionary from a level description."""
    plan = level["plan"]
    humans = cluster(*level["humans_at"], level["humans"], level.get("columns", 3))
    monsters = [(level["monsters_at"][0] + i * 1.6, level["monsters_at"][1]) for i in range(len(level["monster_tuning"]))]
    human_list = []
    for i, (x, z) in enumerate(humans):
        speed = level["player_speed"] if i == 0 else level["human_speed"]
        human_list.append({"Name": f"Human_{i}", "Position": [r1(x), 0, r1(z)], "Yaw": level.get("humans_yaw", 0),
                           "Speed": speed})
    monster_list = []
    for i, ((x, z), tuning) in enumerate(zip(monsters, level["monster_tuning"])):
        entry = {"Name": f"Monster_{i}", "Position": [r1(x), 0, r1(z)], "Yaw": level.get("monsters_yaw", 180)}
        entry.update(tuning)
        monster_list.append(entry)
    hx = sum(p[0] for p in humans) / len(humans)
    hz = sum(p[1] for p in humans) / len(humans)
    mx, mz = monsters[0]
    # Role offer: from behind the humans toward the first monster, the humans near the bottom of
    # the view and the monster near its top (the role-offer view sees about 60 degrees from top to bottom),
    # standing over the floor.
    half_w, half_d = plan.width / 2 - 0.5, plan.depth / 2 - 0.5
    span = math.hypot(mx - hx, mz - hz)
    ux, uz = (mx - hx) / span, (mz - hz) / span
    best = None
    for back10 in range(0, 300, 5):
        back = back10 / 10
        cx = max(-half_w, min(half_w, hx - ux * back))
        cz = max(-half_d, min(half_d, hz - uz * back))
        dh = max(0.1, (hx - cx) * ux + (hz - cz) * uz)
        dm = (mx - cx) * ux + (mz - cz) * uz
        for h10 in range(100, 460, 5):
            height = h10 / 10
            a_h = math.degrees(math.atan2(height, dh))
            a_m = math.degrees(math.atan2(height, dm))
            pitch = (a_h + a_m) / 2
            # Both in view with a margin, at a pitch near 56 degrees and as low as that allows;
            # where no view holds both, the one that misses least.
            overflow = max(0.0, a_h - a_m - 48) + max(0.0, a_h - 86)
            score = 100 * overflow + abs(pitch - 56) + 0.1 * height
            if best is None or score < best[4]:
                best = (height, cx, cz, pitch, score)
    height, cx, cz, pitch, _ = best
    midx, midz = (hx + mx) / 2, (hz + mz) / 2
    yaw = r1(math.degrees(math.atan2(midx - cx, midz - cz)))
    pitch = r1(pitch)
    start = [mx, 12.5, mz - 4.0]
    seek = [mx, 14.5, mz - 6.0]
    for cam in (start, seek):
        cam[2] = max(-half_d, cam[2])
    data = {
        "Mode": "HideNSeek",
        "Title": level["title"],
        "Icon": level.get("icon", "icon_house"),
        "StageDuration": level["duration"],
        "StartCountdown": level.get("countdown", 5),
        "SpeedUpOffer": 1.5,
        "Cameras": {
            "Ready": {"Position": [r1(cx), r1(height), r1(cz)], "Rotation": [pitch, yaw, 0]},
            "Start": {"Position": [r1(v) for v in start], "Rotation": [64, 0, 0]},
            "StartSeek": {"Position": [r1(v) for v in seek], "Rotation": [45, 0, 0]},
        },
        "Floor": plan.floors(),
        "Walls": plan.walls(),
        "Props": plan.props,
        "Doors": plan.doors,
        "MudTraps": [{"Name": f"Mud_{i}", "Kind": "mud", "Position": [r1(x), 0.01, r1(z)], "Size": [2.0, 0.02, 2.0],
                      "Color": "#7A5C3E"} for i, (x, z) in enumerate(level.get("mud", []))],
        "TileFloors": level.get("tiles", []),
        "Humans": human_list,
        "Monsters": monster_list,
        "Loot": [{"Type": t, "Value": v, "Position": [r1(x), 0, r1(z)]} for t, v, x, z in level.get("loot", [])],
        "Boosts": [{"Type": t, "Position": [r1(x), 0, r1(z)], "Values": [1.5, 1.0], "Durations": [5.0, 4.0]}
                   for t, x, z in level.get("boosts", [])],
    }
    if "theme" in level:
        # Beside the title and icon, where the other levels keep it.
        ordered = {}
        for key, value in data.items():
            ordered[key] = value
            if key == "Icon":
                ordered["Theme"] = level["theme"]
        data = ordered
    return data


# --- checks the game's checker leaves to the author -------------------------------------------

def check(level, data):
    """Problems of a built level: a prop in a doorway, a room nobody can walk into."""
    plan = level["plan"]
    problems = []
    step = 0.1
    x_min, z_min = -plan.width / 2, -plan.depth / 2
    nx, nz = int(round(plan.width / step)), int(round(plan.depth / step))

    def blocked_by(box, x, z, pad):
        (px, _, pz), (sx, _, sz) = box["Position"], box["Size"]
        return abs(x - px) <= sx / 2 + pad and abs(z - pz) <= sz / 2 + pad

    solids = data["Walls"] + data["Props"]
    free = [[False] * nz for _ in range(nx)]
    for i in range(nx):
        x = x_min + (i + 0.5) * step
        c = max(j for j in range(len(plan.cols)) if plan.xs[j] <= x + 1e-9)
        for k in range(nz):
            z = z_min + (k + 0.5) * step
            r = max(j for j in range(len(plan.rows)) if plan.zs[j] <= z + 1e-9)
            if plan.room_at(c, r) is None:
                continue
            free[i][k] = not any(blocked_by(b, x, z, AGENT_RADIUS) for b in solids)

    def cell_of(x, z):
        return int((x - x_min) / step), int((z - z_min) / step)

    hx, hz = data["Humans"][0]["Position"][0], data["Humans"][0]["Position"][2]
    start = cell_of(hx, hz)
    seen = [[False] * nz for _ in range(nx)]
    stack = [start]
    if not free[start[0]][start[1]]:
        problems.append("the first human stands in a solid")
        stack = []
    while stack:
        i, k = stack.pop()
        if not (0 <= i < nx and 0 <= k < nz) or seen[i][k] or not free[i][k]:
            continue
        seen[i][k] = True
        stack.extend(((i + 1, k), (i - 1, k), (i, k + 1), (i, k - 1)))
    placed = [("Humans", e) for e in data["Humans"]] + [("Monsters", e) for e in data["Monsters"]] + \
        [("Loot", e) for e in data["Loot"]] + [("Boosts", e) for e in data["Boosts"]]
    for group, entry in placed:
        i, k = cell_of(entry["Position"][0], entry["Position"][2])
        if not (0 <= i < nx and 0 <= k < nz) or not seen[i][k]:
            problems.append(f"{group} at {entry['Position']} is off the floor the first human walks on")
    for room in plan.rooms:
        x0, z0, x1, z1 = plan.rect(room)
        total = reach = 0
        for i in range(cell_of(x0, z0)[0], min(nx, cell_of(x1, z1)[0])):
            for k in range(cell_of(x0, z0)[1], min(nz, cell_of(x1, z1)[1])):
                x, z = x_min + (i + 0.5) * step, z_min + (k + 0.5) * step
                c = max(j for j in range(len(plan.cols)) if plan.xs[j] <= x + 1e-9)
                r = max(j for j in range(len(plan.rows)) if plan.zs[j] <= z + 1e-9)
                if plan.room_at(c, r) != room:
                    continue
                total += 1
                reach += seen[i][k]
        if total == 0 or reach < 0.35 * total:
            problems.append(f"room {room}: only {reach}/{total} of its floor can be walked to")
    for a, b, x, z, width, axis in plan.openings:
        for prop in data["Props"]:
            # Keep a character's width of clear floor in front of each doorway, both sides.
            ex, ez = (1.2, width / 2) if axis == "x" else (width / 2, 1.2)
            (px, _, pz), (sx, _, sz) = prop["Position"], prop["Size"]
            if abs(px - x) < sx / 2 + ex and abs(pz - z) < sz / 2 + ez:
                problems.append(f"{prop['Name']} stands in the doorway {a}{b}")
    return problems


# --- the levels -------------------------------------------------------------------------------

def family_house():
    p = Plan([9, 6, 9], [8, 3.5, 9, 8],
             ["BWK",
              "LLK",
              "HHH",
              "PSG"],
             {"B": "#DDE4F7", "W": "#D9F0EE", "K": "#F5E6A8", "L": "#F9D9C4", "H": "#F6EFD9", "P": "#E9DDF3",
              "S": "#CDEBD9", "G": "#E4EFC9"})
    for a, b, kw in [("H", "P", {}), ("H", "S", {}), ("H", "G", {}), ("H", "L", {"i": 0}), ("H", "L", {"i": 1, "at": 0.3}),
                     ("L", "K", {"at": 0.4}), ("L", "B", {"at": 0.3}), ("B", "W", {"door": True}), ("W", "K", {})]:
        p.join(a, b, **kw)
    p.put("B", "bed", 0.1, 1.0)
    p.put("B", "wardrobe", 1.0, 1.0)
    p.put("B", "shelf", 0.0, 0.1, rot=90)
    p.put("W", "crate", 0.5, 1.0, size=(2.0, 0.8, 0.9), color="#F4F4F4")
    p.put("K", "counter", 1.0, 0.8, size=(0.8, 4.0, 1.0), rot=0)
    p.put("K", "table", 0.35, 0.35, size=(1.8, 1.2, 0.8))
    p.put("K", "wardrobe", 0.0, 1.0, color="#E7E7E2")
    p.put("L", "sofa", 0.15, 0.8)
    p.put("L", "sofa", 0.6, 0.25, size=(0.9, 2.2, 0.85), rot=0)
    p.put("L", "shelf", 1.0, 1.0, rot=0)
    p.put("L", "plant", 0.0, 0.0)
    p.put("P", "bed", 0.15, 0.3)
    p.put("P", "wardrobe", 1.0, 0.0)
    p.put("S", "desk", 0.5, 0.0)
    p.put("S", "shelf", 0.0, 0.6, size=(0.5, 2.0, 2.0))
    p.put("G", "car", 0.7, 0.4, color="#5B8DD6")
    p.put("G", "crate", 0.0, 0.0)
    p.put("H", "plant", 0.5, 0.5)
    mx, mz = p.point("B", 0.5, 0.45)
    return {
        "title": "Family House", "plan": p, "countdown": 8,
        "humans": 4, "humans_at": p.point("G", 0.15, 0.8),
        "monsters_at": (mx, mz), "monster_tuning": [{"Speed": 2.8, "HearRange": 8}],
        "loot": [("Coin", 20, *p.point("K", 0.5, 0.6)), ("Coin", 20, *p.point("P", 0.7, 0.7))],
        "boosts": [], "theme": "Peach",
    }


def school():
    p = Plan([11, 4, 11], [8, 8, 8, 8, 10],
             ["GGG",
              "AcB",
              "DcE",
              "FcI",
              "ScT"],
             {"c": "#F6EFD9", "G": "#F9D9C4"})
    for a, b, kw in [("A", "c", {}), ("B", "c", {}), ("D", "c", {}), ("E", "c", {}), ("F", "c", {}),
                     ("I", "c", {}), ("S", "c", {}), ("T", "c", {"width": 1.6}), ("G", "c", {}),
                     ("G", "A", {"at": 0.3, "width": 1.6}), ("G", "B", {"at": 0.7, "width": 1.6}),
                     ("A", "D", {"at": 0.25}), ("E", "I", {"at": 0.75}), ("D", "F", {"at": 0.75})]:
        p.join(a, b, **kw)
    for room in "ABDEFI":
        east = room in "BEI"
        for fx, fz in (((0.25, 0.3), (0.6, 0.7)) if east else ((0.4, 0.3), (0.75, 0.7))):
            p.put(room, "desk", fx, fz, size=(1.6, 0.8, 0.8))
        p.put(room, "shelf", 1.0 if east else 0.0, 0.5, size=(0.5, 2.4, 2.0))
    p.put("G", "shelf", 0.5, 1.0, size=(4.0, 0.6, 1.6), color="#D97B5F")
    p.put("G", "bench", 0.25, 0.25)
    p.put("G", "bench", 0.75, 0.25)
    p.put("S", "table", 0.4, 0.5, size=(2.4, 1.2, 0.8))
    p.put("S", "sofa", 0.0, 0.0)
    p.put("T", "wardrobe", 1.0, 0.2, size=(0.6, 3.0, 2.0), color="#D9E6EA")
    p.put("T", "wardrobe", 1.0, 0.9, size=(0.6, 2.0, 2.0), color="#D9E6EA")
    return {
        "title": "School Days", "plan": p, "countdown": 6,
        "humans": 6, "humans_at": p.point("S", 0.4, 0.75),
        "monsters_at": p.point("G", 0.42, 0.5), "monster_tuning": [{"Speed": 3.0, "HearRange": 12}],
        "loot": [("Coin", 20, *p.point("B", 0.8, 0.5)), ("Coin", 20, *p.point("F", 0.2, 0.5)),
                 ("Key", 10, *p.point("c", 0.5, 0.5))],
        "boosts": [("Skateboard", *p.point("c", 0.5, 0.1))], "theme": "Sky",
    }


def office():
    p = Plan([7, 10, 10, 7], [7, 10, 10, 7],
             ["QOOK",
              "OOOO",
              "OOOO",
              "LOOR"],
             {"O": "#DDE4F7", "Q": "#F5E6A8", "K": "#CDEBD9", "L": "#F6EFD9", "R": "#F3D6DE"})
    for a, b, kw in [("Q", "O", {"i": 0}), ("K", "O", {"i": 1, "door": True}), ("K", "O", {"i": 0, "at": 0.6}),
                     ("L", "O", {"i": 0}), ("L", "O", {"i": 1}), ("R", "O", {"i": 0, "door": True}),
                     ("Q", "O", {"i": 1, "door": True})]:
        p.join(a, b, **kw)
    # Desk islands: two desks back to back behind a tall partition.
    for x in (-9.5, -2.5, 4.5):
        for z in (-6.0, 0.5, 7.0):
            if (x, z) in ((4.5, 7.0),):
                continue
            p.put_at("desk", x, z - 0.65, size=(2.8, 0.8, 0.8))
            p.put_at("desk", x, z + 0.65, size=(2.8, 0.8, 0.8))
            p.put_at("screen", x, z, size=(3.0, 0.2, 1.6))
    p.put_at("shelf", 11.0, 7.0, size=(0.6, 3.0, 2.0))
    p.put_at("plant", 0.0, -11.0)
    p.put_at("plant", 13.5, 0.0)
    p.put_at("plant", -13.5, 3.0)
    p.put("Q", "table", 0.5, 0.55, size=(2.2, 3.4, 0.8))
    p.put("K", "counter", 1.0, 0.5, size=(0.8, 4.0, 1.0))
    p.put("K", "table", 0.3, 0.6)
    p.put("L", "sofa", 0.0, 0.1, size=(0.9, 2.4, 0.85))
    p.put("L", "counter", 0.5, 0.0, size=(3.0, 0.8, 1.1))
    p.put("R", "desk", 0.5, 0.8, size=(2.2, 1.0, 0.8))
    p.put("R", "wardrobe", 1.0, 0.0, size=(0.6, 2.0, 2.0))
    return {
        "title": "Open Office", "plan": p, "countdown": 5,
        "humans": 6, "humans_at": p.point("L", 0.3, 0.55),
        "monsters_at": p.point("K", 0.25, 0.25), "monster_tuning": [{"Speed": 3.1, "HearRange": 14},
                                                                    {"Speed": 2.2, "VisionRange": 3.2}],
        "loot": [("Coin", 20, *p.point("Q", 0.5, 0.15)), ("Coin", 20, *p.point("R", 0.5, 0.3)),
                 ("Key", 10, 0.0, 3.75)],
        "boosts": [("Shield", *p.point("O", 0.5, 0.02))], "theme": "Dusk",
    }


def ship_deck():
    p = Plan([4, 12, 4], [8, 10, 10, 10, 10, 8],
             ["bbb",
              "pAs",
              "pBs",
              "pCs",
              "pDs",
              "ttt"],
             {"b": "#E8DCC4", "t": "#E8DCC4", "p": "#D9F0EE", "s": "#D9F0EE", "A": "#F9D9C4", "B": "#E9DDF3",
              "C": "#F5E6A8", "D": "#CFE3F5"})
    p.outer_height = 1.2
    p.wall_color = "#FFFFFF"
    for a, b, kw in [("b", "p", {"width": 3.0}), ("b", "s", {"width": 3.0}), ("t", "p", {"width": 3.0}),
                     ("t", "s", {"width": 3.0}), ("A", "p", {}), ("A", "s", {"door": True}), ("B", "s", {}),
                     ("C", "p", {"door": True}), ("C", "s", {"at": 0.3}), ("D", "p", {}), ("A", "B", {"door": True}),
                     ("C", "D", {}), ("A", "b", {"at": 0.5})]:
        p.join(a, b, **kw)
    p.put("b", "container", 0.2, 0.55, size=(2.4, 5.0, 2.4))
    p.put("b", "container", 0.8, 0.55, size=(2.4, 5.0, 2.4), color="#C8553D")
    p.put("b", "crate", 0.5, 0.95)
    p.put("t", "lifeboat", 0.1, 0.5, size=(1.8, 4.0, 1.3))
    p.put("t", "lifeboat", 0.9, 0.5, size=(1.8, 4.0, 1.3))
    p.put("t", "crate", 0.5, 0.1)
    for room in "AB":
        p.put(room, "bed", 0.05, 0.9, size=(2.1, 1.4, 0.6))
        p.put(room, "bed", 0.95, 0.1, size=(2.1, 1.4, 0.6))
        p.put(room, "wardrobe", 0.75, 1.0)
    p.put("C", "table", 0.3, 0.5, size=(1.2, 3.2, 0.8))
    p.put("C", "table", 0.7, 0.5, size=(1.2, 3.2, 0.8))
    p.put("C", "counter", 0.5, 1.0, size=(4.0, 0.8, 1.0))
    p.put("D", "counter", 0.5, 0.0, size=(6.0, 1.0, 1.1), color="#7F8FA6")
    p.put("D", "shelf", 0.0, 0.85, size=(0.5, 2.4, 2.0))
    p.put("D", "crate", 1.0, 0.0)
    for side in "ps":
        p.put(side, "crate", 0.5, 0.3, size=(1.0, 1.0, 1.0))
        p.put(side, "bin", 0.5, 0.7)
    return {
        "title": "Ship Deck", "plan": p, "countdown": 5,
        "humans": 6, "humans_at": p.point("t", 0.4, 0.7),
        "monsters_at": p.point("b", 0.42, 0.15), "monsters_yaw": 180,
        "monster_tuning": [{"Speed": 3.2, "HearRange": 14}, {"Speed": 2.3, "VisionRange": 3.5}],
        "loot": [("Coin", 20, *p.point("A", 0.5, 0.4)), ("Coin", 20, *p.point("D", 0.5, 0.4)),
                 ("Key", 10, *p.point("p", 0.5, 0.5))],
        "boosts": [("Skateboard", *p.point("s", 0.5, 0.5))], "mud": [], "theme": "Sea",
    }


def supermarket():
    p = Plan([6, 24, 6], [7, 30, 7],
             ["SSS",
              "FMD",
              "CCC"],
             {"S": "#E4E0D6", "M": "#F6EFD9", "F": "#CDEBD9", "D": "#F9D9C4", "C": "#CFE3F5"})
    for a, b, kw in [("C", "M", {"width": 5.0}), ("C", "F", {}), ("C", "D", {"door": True}),
                     ("F", "M", {"at": 0.3}), ("F", "M", {"at": 0.75}), ("D", "M", {"at": 0.25}),
                     ("D", "M", {"at": 0.7}), ("S", "M", {"at": 0.2, "door": True}), ("S", "M", {"at": 0.8}),
                     ("S", "F", {"door": True}), ("S", "D", {})]:
        p.join(a, b, **kw)
    # Aisles of tall shelving, a cross aisle half way.
    for x in (-9.0, -5.0, -1.0, 3.0, 7.0):
        p.put_at("shelf", x, -7.0, size=(1.0, 8.5, 2.0), color="#D98E5F" if x < 0 else "#6FA8DC")
        p.put_at("shelf", x, 6.5, size=(1.0, 8.5, 2.0), color="#E5C35B" if x < 0 else "#8CC084")
    p.put_at("bin", 11.0, 0.0)
    p.put_at("crate", -11.0, -0.5, size=(1.4, 1.4, 1.1))
    p.put("F", "counter", 0.0, 0.5, size=(1.2, 8.0, 1.0), color="#8CC084")
    p.put("F", "crate", 1.0, 0.05)
    p.put("F", "crate", 0.0, 0.95)
    p.put("D", "counter", 1.0, 0.5, size=(1.2, 10.0, 1.1), color="#F2F2F2")
    p.put("D", "table", 0.1, 0.95)
    for fx in (0.2, 0.4, 0.6, 0.8):
        p.put("C", "counter", fx, 0.85, size=(0.9, 2.4, 1.0), color="#5E6F82")
    for fx in (0.05, 0.25, 0.75, 0.95):
        p.put("S", "crate", fx, 0.75, size=(1.6, 1.6, 1.6))
    p.put("S", "shelf", 0.55, 1.0, size=(5.0, 0.8, 2.2))
    return {
        "title": "Supermarket", "plan": p, "countdown": 5,
        "humans": 6, "humans_at": p.point("C", 0.12, 0.5),
        "monsters_at": p.point("S", 0.4, 0.35),
        "monster_tuning": [{"Speed": 3.3, "HearRange": 16}, {"Speed": 2.3, "VisionRange": 3.5}],
        "loot": [("Coin", 20, *p.point("F", 0.6, 0.5)), ("Coin", 20, *p.point("D", 0.4, 0.5)),
                 ("Key", 10, 1.0, 0.0)],
        "boosts": [("Skateboard", *p.point("C", 0.6, 0.2)), ("Shield", *p.point("M", 0.05, 0.98))],
        "mud": [(p.point("M", 0.7, 0.5))], "theme": "Cream",
    }


def museum():
    p = Plan([10, 16, 10], [10, 20, 10],
             ["ABC",
              "DHE",
              "FGI"],
             {"H": "#F6EFD9", "G": "#E4E0D6"})
    for a, b, kw in [("A", "B", {}), ("B", "C", {}), ("C", "E", {}), ("E", "I", {}), ("I", "G", {}),
                     ("G", "F", {}), ("F", "D", {}), ("D", "A", {}), ("H", "G", {"width": 4.0}),
                     ("H", "B", {"door": True}), ("H", "D", {"at": 0.3, "door": True})]:
        p.join(a, b, **kw)
    for x, z in ((-4.0, -5.0), (4.0, -5.0), (-4.0, 5.0), (4.0, 5.0)):
        p.put_at("statue", x, z)
    p.put_at("fountain", 0.0, 0.0)
    for room in "ACFI":
        p.put(room, "screen", 0.5, 0.5, size=(4.0, 0.3, 2.0))
        p.put(room, "pedestal", 0.2, 0.2)
        p.put(room, "pedestal", 0.8, 0.8)
    for room in "DE":
        p.put(room, "screen", 0.5, 0.3, size=(0.3, 4.0, 2.0))
        p.put(room, "screen", 0.5, 0.75, size=(0.3, 4.0, 2.0))
        p.put(room, "pedestal", 0.15, 0.5)
        p.put(room, "pedestal", 0.85, 0.5)
    p.put("B", "statue", 0.2, 0.5, size=(1.6, 1.6, 2.4))
    p.put("B", "statue", 0.8, 0.5, size=(1.6, 1.6, 2.4))
    p.put("B", "bench", 0.5, 0.9)
    p.put("G", "counter", 0.5, 0.2, size=(5.0, 0.8, 1.1))
    return {
        "title": "Museum Night", "plan": p, "countdown": 5,
        "humans": 5, "humans_at": p.point("G", 0.35, 0.55),
        "monsters_at": p.point("H", 0.45, 0.75),
        "monster_tuning": [{"Speed": 3.3, "HearRange": 18}, {"Speed": 2.3, "VisionRange": 3.5}],
        "loot": [("Coin", 20, *p.point("A", 0.5, 0.8)), ("Coin", 20, *p.point("I", 0.5, 0.2)),
                 ("Key", 10, *p.point("E", 0.5, 0.5))],
        "boosts": [("Shield", *p.point("F", 0.8, 0.2))], "theme": "Lavender",
    }


def hedge_maze():
    n = 6
    ids = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ"
    plan = ["".join(ids[r * n + c] for c in range(n)) for r in range(n - 1, -1, -1)]
    greens = ["#D6EDC4", "#CDE6B8"]
    colors = {ids[r * n + c]: greens[(r + c) % 2] for r in range(n) for c in range(n)}
    p = Plan([6] * n, [6] * n, plan, colors)
    p.wall_color = "#5E9E57"
    p.wall_height = 2.2
    # A fixed maze: a spanning tree of the 6 x 6 cells (carved once by hand), plus loops.
    # Each entry joins a cell to its east ("E") or north ("N") neighbour.
    links = [
        (0, 0, "E"), (1, 0, "E"), (2, 0, "N"), (3, 0, "E"), (4, 0, "E"), (5, 0, "N"),
        (0, 0, "N"), (0, 1, "N"), (1, 1, "E"), (1, 1, "N"), (2, 1, "E"), (3, 1, "N"), (4, 1, "E"), (4, 1, "N"),
        (0, 2, "E"), (1, 2, "N"), (2, 2, "E"), (2, 2, "N"), (3, 2, "E"), (5, 2, "N"), (4, 2, "N"),
        (0, 3, "N"), (1, 3, "E"), (2, 3, "E"), (3, 3, "N"), (4, 3, "E"), (0, 3, "E"),
        (0, 4, "E"), (1, 4, "N"), (2, 4, "E"), (2, 4, "N"), (3, 4, "E"), (4, 4, "N"), (5, 4, "N"), (5, 3, "N"),
        (0, 4, "N"), (1, 5, "E"), (2, 5, "E"), (3, 5, "E"), (4, 5, "E"),
        # loops, so that no dead end runs long
        (3, 0, "N"), (5, 1, "N"), (0, 2, "N"), (3, 3, "E"), (1, 4, "E"), (0, 5, "E"),
        (1, 0, "N"), (2, 1, "N"), (4, 2, "E"), (1, 3, "N"), (3, 4, "N"), (4, 0, "N"),
    ]
    # Every other wall of the grid open as well: a garden of hedge runs rather than a maze with
    # dead ends, where the seeker cornered every human and a still hider was never found.
    for r in range(n):
        for c in range(n):
            for d in "EN":
                if (c, r, d) not in links and (c + r) % 2 == (0 if d == "E" else 1) and (c < n - 1 if d == "E" else r < n - 1):
                    links.append((c, r, d))
    for c, r, d in links:
        a = ids[r * n + c]
        b = ids[r * n + c + 1] if d == "E" else ids[(r + 1) * n + c]
        p.join(a, b, width=3.0)
    p.put_at("fountain", 3.0, 3.0, size=(2.4, 2.4, 1.0))
    for c, r in ((0, 5), (5, 5), (2, 1), (4, 3), (1, 3), (5, 0)):
        p.put(ids[r * n + c], "hedge", 0.5, 0.5, size=(1.2, 1.2, 1.8), color="#4C8A47")
    p.put(ids[0 * n + 3], "bench", 0.05, 0.05)
    p.put(ids[5 * n + 2], "bench", 0.05, 0.95)
    start = p.point(ids[0], 0.3, 0.6)
    return {
        "title": "Hedge Maze", "plan": p, "countdown": 5, "icon": "icon_house",
        "humans": 5, "humans_at": start,
        "monsters_at": p.point(ids[3 * n + 2], 0.35, 0.5),
        "monster_tuning": [{"Speed": 3.3, "HearRange": 18}],
        "loot": [("Coin", 20, *p.point(ids[5 * n + 5], 0.5, 0.2)), ("Coin", 20, *p.point(ids[0 * n + 5], 0.5, 0.2)),
                 ("Key", 10, *p.point(ids[5 * n + 0], 0.5, 0.2))],
        "boosts": [("Skateboard", *p.point(ids[1], 0.5, 0.5))], "theme": "Garden",
    }


def hospital():
    p = Plan([8, 3, 12, 3, 8], [9, 3, 11, 11, 3, 9],
             ["AcBcC",
              "ccccc",
              "DcNcE",
              "FcOcG",
              "ccccc",
              "HcLcI"],
             {"c": "#EEF3F6", "N": "#CDEBD9", "O": "#D9F0EE", "L": "#F6EFD9"})
    for a, b, kw in [("A", "c", {"i": 0}), ("B", "c", {"i": 1}), ("C", "c", {"i": 0}), ("D", "c", {"i": 0}),
                     ("E", "c", {"i": 0}), ("F", "c", {"i": 0}), ("G", "c", {"i": 0}), ("H", "c", {"i": 1}),
                     ("I", "c", {"i": 1}), ("L", "c", {"i": 2}), ("N", "c", {"i": 0}), ("O", "c", {"i": 1}),
                     ("N", "O", {"door": True}), ("D", "F", {"door": True}), ("E", "G", {})]:
        p.join(a, b, **kw)
    for room in "ACDEFGHI":
        west = room in "ADFH"
        p.put(room, "bed", 0.05 if west else 0.95, 0.15, size=(2.1, 1.1, 0.7), color="#F2F2F2")
        p.put(room, "bed", 0.05 if west else 0.95, 0.85, size=(2.1, 1.1, 0.7), color="#F2F2F2")
        p.put(room, "screen", 0.45 if west else 0.55, 0.5, size=(2.2, 0.2, 1.9), color="#9CCBE0")
        p.put(room, "wardrobe", 0.0 if west else 1.0, 0.5, size=(0.6, 1.2, 2.0))
    p.put("B", "counter", 0.5, 0.8, size=(6.0, 0.8, 1.0))
    p.put("B", "bed", 0.2, 0.2, size=(2.0, 1.0, 0.7), color="#F2F2F2")
    p.put("B", "bed", 0.8, 0.2, size=(2.0, 1.0, 0.7), color="#F2F2F2")
    p.put("N", "counter", 0.5, 0.6, size=(6.0, 1.0, 1.1), color="#8FB8C9")
    p.put("N", "shelf", 1.0, 1.0, size=(2.4, 0.5, 2.0))
    p.put("O", "table", 0.5, 0.5, size=(1.2, 2.4, 1.0), color="#D0E4EE")
    p.put("O", "shelf", 0.0, 0.0, size=(2.0, 0.5, 2.0))
    p.put("O", "shelf", 1.0, 1.0, size=(0.5, 2.0, 2.0))
    p.put("L", "bench", 0.2, 0.7)
    p.put("L", "bench", 0.8, 0.7)
    p.put("L", "plant", 0.0, 1.0)
    return {
        "title": "City Hospital", "plan": p, "countdown": 5,
        "humans": 6, "humans_at": p.point("L", 0.35, 0.35),
        "monsters_at": p.point("B", 0.42, 0.5),
        "monster_tuning": [{"Speed": 3.4, "HearRange": 20}, {"Speed": 2.3, "VisionRange": 3.5},
                           {"Speed": 2.2, "VisionRange": 3.0}],
        "loot": [("Coin", 20, *p.point("A", 0.5, 0.3)), ("Coin", 20, *p.point("I", 0.5, 0.7)),
                 ("Key", 10, *p.point("O", 0.5, 0.15))],
        "boosts": [("Shield", *p.point("c", 0.5, 0.55)), ("Skateboard", -7.5, 0.0)],
        "mud": [p.point("c", 0.5, 0.255)], "theme": "Clinic",
    }


def library():
    p = Plan([5, 22, 5], [6, 26, 6],
             ["aRb",
              "cKd",
              "eFg"],
             {"K": "#F1E1CF", "R": "#E4EFC9", "F": "#F6EFD9"})
    for a, b, kw in [("F", "K", {"width": 4.0}), ("K", "R", {"at": 0.2}), ("K", "R", {"at": 0.8}),
                     ("a", "R", {"door": True}), ("b", "R", {"door": True}), ("c", "K", {"at": 0.25}),
                     ("c", "K", {"at": 0.75}), ("d", "K", {"at": 0.5}), ("e", "F", {}), ("g", "F", {"door": True}),
                     ("c", "e", {}), ("d", "g", {}), ("a", "c", {"door": True}), ("b", "d", {})]:
        p.join(a, b, **kw)
    # Book stacks in staggered rows across the hall.
    for j, z in enumerate((-9.5, -5.5, -1.5, 2.5, 6.5, 10.0)):
        shift = 1.0 if j % 2 else -1.0
        p.put_at("shelf", -5.0 + shift, z, size=(6.0, 0.8, 2.2), color="#8C5E3C")
        p.put_at("shelf", 5.0 + shift, z, size=(6.0, 0.8, 2.2), color="#A0522D")
    for fx in (0.15, 0.5, 0.85):
        p.put("R", "table", fx, 0.5, size=(2.6, 1.2, 0.8))
    p.put("F", "counter", 0.5, 0.75, size=(6.0, 0.8, 1.1))
    for room in "cd":
        for fz in (0.12, 0.5, 0.88):
            p.put(room, "shelf", 0.0 if room == "c" else 1.0, fz, size=(0.6, 3.0, 2.2), color="#8C5E3C")
    p.put("a", "desk", 0.5, 1.0)
    p.put("b", "desk", 0.5, 1.0)
    p.put("e", "wardrobe", 0.0, 0.5, size=(0.6, 2.0, 2.0))
    p.put("g", "desk", 1.0, 0.5, size=(0.8, 1.6, 0.8))
    return {
        "title": "Old Library", "plan": p, "countdown": 5,
        "humans": 6, "humans_at": p.point("F", 0.3, 0.3),
        "monsters_at": p.point("R", 0.42, 0.2),
        "monster_tuning": [{"Speed": 3.4, "HearRange": 20}, {"Speed": 2.4, "VisionRange": 3.5},
                           {"Speed": 2.2, "VisionRange": 3.2}],
        "loot": [("Coin", 20, *p.point("c", 0.5, 0.5)), ("Coin", 20, *p.point("d", 0.4, 0.3)),
                 ("Key", 10, *p.point("K", 0.5, 0.45))],
        "boosts": [("Skateboard", -10.0, -11.8)], "theme": "Parchment",
    }


def parking_garage():
    p = Plan([8, 12, 12, 8], [8, 16, 16, 8],
             ["SPPL",
              "PPPP",
              "PPPP",
              "TPPE"],
             {"P": "#E4E0D6", "S": "#F5E6A8", "L": "#CFE3F5", "T": "#F9D9C4", "E": "#CDEBD9"})
    for a, b, kw in [("S", "P", {"i": 0}), ("L", "P", {"i": 1, "door": True}), ("L", "P", {"i": 0}),
                     ("T", "P", {"i": 1}), ("E", "P", {"i": 0}), ("E", "P", {"i": 1, "door": True})]:
        p.join(a, b, **kw)
    # A low central spine with gaps, parked cars in bays on both sides, a grid of pillars.
    for z0, z1 in ((-16.0, -7.0), (-3.5, 3.5), (7.0, 16.0)):
        p.put_at("barrier", 0.0, (z0 + z1) / 2, size=(0.4, z1 - z0, 1.0))
    for x in (-12.0, 12.0):
        for z in (-8.0, 0.0, 8.0):
            p.put_at("pillar", x, z)
    cars = ["#D9534F", "#5B8DD6", "#F0AD4E", "#5CB85C", "#8E6FBF", "#EDEDED", "#404A57"]
    k = 0
    for x in (-4.0, -7.5, 4.0, 7.5):
        for z in (-12.0, -4.0, 4.5, 12.0):
            if (x, z) in ((-7.5, -4.0), (7.5, 4.5), (4.0, -12.0), (-4.0, 12.0)):
                continue
            p.put_at("car", x, z, color=cars[k % len(cars)])
            k += 1
    for z in (-13.0, -2.0, 9.0):
        p.put_at("car", -17.0, z, size=(4.3, 1.9, 1.5), color=cars[k % len(cars)])
        k += 1
        p.put_at("car", 17.0, z + 3.0, size=(4.3, 1.9, 1.5), color=cars[k % len(cars)])
        k += 1
    p.put("T", "counter", 0.9, 0.5, size=(0.8, 3.0, 1.1))
    p.put("S", "crate", 0.1, 0.9)
    p.put("L", "bench", 0.6, 0.9)
    p.put("E", "counter", 0.2, 0.5, size=(0.8, 3.0, 1.1))
    return {
        "title": "Parking Garage", "plan": p, "countdown": 5,
        "humans": 6, "humans_at": p.point("T", 0.3, 0.55),
        "monsters_at": p.point("L", 0.3, 0.35),
        "monster_tuning": [{"Speed": 3.5, "HearRange": 20}, {"Speed": 2.4, "VisionRange": 3.5},
                           {"Speed": 2.3, "VisionRange": 3.2}],
        "loot": [("Coin", 20, *p.point("S", 0.5, 0.4)), ("Coin", 20, *p.point("E", 0.5, 0.5)),
                 ("Key", 10, -1.5, 5.5)],
        "boosts": [("Skateboard", 1.5, -5.5), ("Shield", -10.0, 15.0)], "mud": [(-10.0, -5.5)],
        "theme": "Asphalt",
    }


# The tuning of each level, measured with bench/autoplay_rates.sh: the clock (s), the speed of the
# player's human when hiding (m/s), of the other humans, and of the first monster (the player's when
# seeking), and how far the first monster hears a step and sees (m; left out, the monster's own).
# The clock moves the seeker's rate most, the first monster's sight and hearing the hider's.
TUNING = {
    "Family House": dict(duration=50, player_speed=5.2, human_speed=3.6, monster_speed=2.8, hear=16, vision=5.5),
    "School Days": dict(duration=44, player_speed=3.5, human_speed=3.4, monster_speed=3.3, hear=36),
    "Open Office": dict(duration=22, player_speed=3.5, human_speed=4.7, monster_speed=3.1, hear=20, vision=7.2),
    "Ship Deck": dict(duration=32, player_speed=3.0, human_speed=4.0, monster_speed=3.2, hear=34, vision=7.0),
    "Supermarket": dict(duration=26, player_speed=3.0, human_speed=5.0, monster_speed=3.3, hear=36, vision=9.2),
    "Museum Night": dict(duration=14, player_speed=3.6, human_speed=5.2, monster_speed=3.3, hear=28, vision=8.5),
    "Hedge Maze": dict(duration=24, player_speed=3.3, human_speed=4.6, monster_speed=3.8, hear=22, vision=14),
    "City Hospital": dict(duration=40, player_speed=3.4, human_speed=4.8, monster_speed=3.4, hear=32, vision=8.5),
    "Old Library": dict(duration=25, player_speed=3.3, human_speed=5.2, monster_speed=3.4, hear=32, vision=8.5),
    "Parking Garage": dict(duration=24, player_speed=3.8, human_speed=5.4, monster_speed=3.5, hear=30, vision=8.5),
}

LEVEL_BUILDERS = [family_house, school, office, ship_deck, supermarket, museum, hedge_maze, hospital, library,
                  parking_garage]


def existing_titles():
    titles = {}
    for name in os.listdir(LEVELS):
        if name.startswith("Level_") and name.endswith(".json"):
            try:
                with open(os.path.join(LEVELS, name)) as f:
                    titles[json.load(f).get("Title")] = os.path.join(LEVELS, name)
            except (OSError, ValueError):
                pass
    return titles


def known_themes():
    """Theme names of assets/themes.json; a level names a theme only when the table has it."""
    try:
        with open(os.path.join(ROOT, "assets", "themes.json")) as f:
            table = json.load(f)
    except (OSError, ValueError):
        return set()
    if isinstance(table, dict):
        table = table.get("Themes", table)
    if isinstance(table, dict):
        return set(table)
    return {t.get("Name") for t in table if isinstance(t, dict)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="build and check only; write nothing")
    args = parser.parse_args()
    themes = known_themes()
    titles = existing_titles()
    taken = {int(n[6:-5]) for n in os.listdir(LEVELS) if n.startswith("Level_") and n[6:-5].isdigit()}
    failed = False
    for builder in LEVEL_BUILDERS:
        level = builder()
        tuning = TUNING[level["title"]]
        level.update({k: tuning[k] for k in ("duration", "player_speed", "human_speed")})
        first = level["monster_tuning"][0]
        first["Speed"] = tuning["monster_speed"]
        for key, field in (("hear", "HearRange"), ("vision", "VisionRange")):
            first.pop(field, None)
            if key in tuning:
                first[field] = tuning[key]
        if level.get("theme") not in themes:
            level.pop("theme", None)
        data = build(level)
        problems = check(level, data)
        path = titles.get(level["title"])
        if path is None:
            number = 1
            while number in taken:
                number += 1
            taken.add(number)
            path = os.path.join(LEVELS, f"Level_{number}.json")
        status = "ok" if not problems else f"{len(problems)} problem(s)"
        print(f"{os.path.basename(path)} {level['title']}: {len(data['Walls'])} walls, {len(data['Props'])} props, "
              f"{level['plan'].width:g} x {level['plan'].depth:g} m, {status}")
        for problem in problems:
            print(f"  {problem}")
        text = json.dumps(data, indent=1) + "\n"
        if args.check:
            try:
                with open(path) as f:
                    if f.read() != text:
                        problems.append(f"{os.path.basename(path)} differs from what its plan builds")
                        print(f"  {problems[-1]}")
            except OSError:
                problems.append(f"{os.path.basename(path)} is missing")
                print(f"  {problems[-1]}")
        failed = failed or bool(problems)
        if not args.check:
            with open(path, "w") as f:
                f.write(text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
