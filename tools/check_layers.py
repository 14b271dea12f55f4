#!/usr/bin/env python3
"""Checks that every include of the engine, the game and the program follows the layers.

The order is written down in docs/engine.md. A folder may include its own headers and those of
folders below it; never those of a folder above. The engine includes nothing of the game or the
program, the game nothing of the program, and none of them anything of the tests. Prints each
include that breaks an arrow (file, line, what it includes, why) and exits 1 when there is one.

Usage: tools/check_layers.py [REPO_ROOT]
"""
import pathlib
import re
import sys

# Bottom first. A folder may include only folders at or below its own place.
ENGINE_ORDER = ["core", "resources", "storage", "time", "scene", "tween", "input", "audio",
                "physics", "nav", "render", "anim", "ui", "platform"]
GAME_ORDER = ["core", "data", "flow", "services", "camera", "characters", "levels", "ui", "bots",
              "arena"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def layer_of(path):
    """('engine'|'game'|'app'|'tests', folder or None) of a repository path."""
    parts = pathlib.PurePosixPath(path).parts
    if not parts:
        return None, None
    top = parts[0]
    folder = parts[1] if len(parts) > 2 else None
    return top, folder


def problem(source, included):
    src_top, src_folder = layer_of(source)
    inc_top, inc_folder = layer_of(included)
    if inc_top not in ("engine", "game", "app", "tests"):
        return None  # a header of the same folder given by name, or a library
    if inc_top == "tests":
        return "only tests include test code"
    if src_top == "engine":
        if inc_top != "engine":
            return "the engine includes nothing of the game or the program"
        order = ENGINE_ORDER
    elif src_top == "game":
        if inc_top == "app":
            return "the game includes nothing of the program"
        if inc_top == "engine":
            return None
        order = GAME_ORDER
    else:
        return None  # the program may include every layer
    for folder in (src_folder, inc_folder):
        if folder not in order:
            return f"{src_top}/{folder} has no place in the layer order (docs/engine.md, tools/check_layers.py)"
    if order.index(inc_folder) > order.index(src_folder):
        return f"{src_top}/{src_folder} may not include {src_top}/{inc_folder}, a layer above it"
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = []
    for top in ("engine", "game", "app"):
        for file in sorted((root / top).rglob("*")):
            if file.suffix not in SOURCES or not file.is_file():
                continue
            source = file.relative_to(root).as_posix()
            for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                why = problem(source, included)
                if why:
                    found.append(f"{source}:{number}: #include \"{included}\": {why}")
    for line in found:
        print(line)
    if found:
        print(f"layer check: {len(found)} include(s) against the layers")
        return 1
    print("layer check: every include follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
