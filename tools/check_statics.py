#!/usr/bin/env python3
"""Fails when the engine or the game keeps mutable state outside the run's context.

Per-run state lives in the engine context (engine/core/Context.h) or in a system, a behaviour
or a plain member; app-wide state that the game's design names (the controllers' `Instance`
handles, GlobalController's fields) is reset from one place when an engine starts. A mutable
static anywhere else would outlive a test's context and make the order of tests matter.

Finds, in every source under engine/ and game/: function-local `static` and `thread_local`
variables, `static` data members of classes, and variables at namespace scope (in a named or an
anonymous namespace, with or without `static`), each unless it is `const` or `constexpr`. Prints
each one not named in ALLOWED (file, line, name) and each ALLOWED entry that no longer exists,
and exits 1 when there is either.

Usage: tools/check_statics.py [REPO_ROOT]
"""
import pathlib
import re
import sys

# (file, variable): why it may stay. Keep it short: each entry is state a new context does not
# start clean from, so it must be the design's own name or below every context.
ALLOWED = {
    ("engine/core/Context.cpp", "current"):
        "which context is current: the one pointer all other run state is found through",
    ("engine/core/Context.cpp", "root"):
        "the process's own context, which every nested context starts from",
    ("game/core/Singleton.h", "mInstance"):
        "the `Instance` handle of each Singleton controller, named by the game's design",
    ("game/flow/GlobalController.h", "*"):
        "GlobalController's static fields, named by the game's design; GameScenes::Register resets "
        "them (GlobalController::ResetStatics) when an engine starts",
    ("game/data/SavedSettings.h", "*"):
        "the saved settings that GlobalController names as its static fields (they live below it); "
        "reset with them",
    ("game/core/EnumUtils.h", "EnumCount"):
        "the game's own name: each enumeration's declared count, kept once computed; the same in "
        "every run",
    ("game/core/StateManager.h", "guard"):
        "guards `names`, read from any thread",
    ("game/core/StateManager.h", "names"):
        "demangled type names, each made once and the same in every run (logging a state change "
        "allocates nothing after the first)",
}
# Static members of these names, in any file of game/, holding an engine::Ref: the controllers'
# `Instance` handles, which the game's design names. Handles read empty once their object is gone
# (generations are never reused, also across contexts); GameScenes::Register empties the flow's
# and the data's when an engine starts.
ALLOWED_HANDLES = {"Instance"}

SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")
TOKEN = re.compile(r"""
    (?P<skip>//[^\n]*|/\*.*?\*/)
  | (?P<string>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<pre>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<word>[A-Za-z_]\w*)
  | (?P<number>\d[\w.']*)
  | (?P<op>::|->|==|!=|<=|>=|&&|\|\||<<=|>>=|\+=|-=|\*=|/=|[{}()\[\];,<>=&*~!?:.+\-/%^|])
  | (?P<space>\s+)
""", re.VERBOSE | re.DOTALL | re.MULTILINE)

STATEMENT_KEYWORDS = {"using", "typedef", "template", "friend", "static_assert", "return", "namespace",
                      "class", "struct", "enum", "union", "concept", "public", "private", "protected",
                      "if", "for", "while", "switch", "case", "default", "do", "else", "try", "catch",
                      "goto", "break", "continue", "throw", "co_return", "co_await", "co_yield"}
TYPE_KEYWORDS = {"class", "struct", "union", "enum"}


def tokens(text):
    """(kind, text, line) of every token, comments and preprocessor lines left out."""
    line = 1
    for match in TOKEN.finditer(text):
        kind = match.lastgroup if match.lastgroup != "delim" else "string"
        value = match.group(0)
        if match.group("string") is not None:
            kind = "string"
        if kind not in ("skip", "space", "pre"):
            yield kind, value, line
        line += value.count("\n")


def top_level(statement):
    """(index, token) of the statement's tokens outside (), [], {} and <> (roughly: declarations
    only)."""
    depth = 0
    for i, token in enumerate(statement):
        text = token[1]
        if text in ("(", "[", "{", "<"):
            depth += 1
            continue
        if text in (")", "]", "}", ">"):
            depth = max(0, depth - 1)
            continue
        if depth == 0:
            yield i, token


def declared_name(statement):
    """(name, line, is_function) of the entity a declaration statement declares, else None."""
    name = None
    for i, (kind, text, line) in top_level(statement):
        if text == "=" and not (i > 0 and statement[i - 1][1] == "operator"):
            break
        if kind == "word" and text != "operator":
            name = i
    if name is None:
        return None
    # Function or variable: what follows the name.
    after = statement[name + 1][1] if name + 1 < len(statement) else ";"
    texts = [t[1] for t in statement]
    defaulted = "=" in texts and texts[-1] in ("default", "delete", "0")  and after == "("
    return statement[name][1], statement[name][2], after == "(" or defaulted


def is_constant(statement):
    """A `constexpr` variable, or a `const` one (for a pointer: the pointer itself const)."""
    const = False
    for _, token in top_level(statement):
        text = token[1]
        if text in ("constexpr", "consteval"):
            return True
        if text in ("=",):
            break
        if text == "const":
            const = True
        elif text == "*":
            const = False  # what came before qualifies what the pointer points at
    return const


def ends_in_lambda_introducer(statement):
    """True when the statement ends in `[...]` that opens a lambda (not an array's size)."""
    if not statement or statement[-1][1] != "]":
        return False
    depth = 0
    for i in range(len(statement) - 1, -1, -1):
        text = statement[i][1]
        if text == "]":
            depth += 1
        elif text == "[":
            depth -= 1
            if depth == 0:
                before = statement[i - 1] if i > 0 else None
                return before is None or not (before[0] == "word" or before[1] in ("]", ")"))
    return False


class Scanner:
    def __init__(self, path, text):
        self.path = path
        self.found = []
        self.tokens = list(tokens(text))
        self.pos = 0

    def scan(self):
        self.scope("namespace")
        return self.found

    def next_block_kind(self, statement):
        """What a `{` opens after these statement tokens."""
        texts = [t[1] for t in statement]
        if not texts:
            return "block"
        if "namespace" in texts or (texts[0] == "extern" and len(texts) == 2):
            return "namespace"
        if any(t in TYPE_KEYWORDS for t in texts) and "(" not in texts and "=" not in texts:
            return "class"
        last = statement[-1]
        if last[1] in (")", "const", "noexcept", "override", "final", "mutable", "try") or last[1] == "else" \
                or last[1] == "do" or "->" in texts and "=" not in texts or ends_in_lambda_introducer(statement):
            return "block"
        if last[1] == "=" or last[1] == "," or last[1] == "(" or last[1] == "[" or last[1] == "return":
            return "init"
        if last[0] == "word" or last[1] == ">" or last[1] == "]":
            # `Type name{...}` or `Type{...}` inside an expression: an initializer.
            return "init"
        return "block"

    def skip_braces(self):
        """Skips a balanced {...} (the opening one is at pos), returning its tokens."""
        depth = 0
        start = self.pos
        while self.pos < len(self.tokens):
            text = self.tokens[self.pos][1]
            self.pos += 1
            if text == "{":
                depth += 1
            elif text == "}":
                depth -= 1
                if depth == 0:
                    break
        return self.tokens[start:self.pos]

    def scope(self, kind):
        statement = []
        while self.pos < len(self.tokens):
            token = self.tokens[self.pos]
            text = token[1]
            if text == "}":
                self.pos += 1
                if statement:
                    self.finish(kind, statement)
                return
            if text == "{":
                block = self.next_block_kind(statement) if kind != "block" else self.block_kind(statement)
                if block == "init":
                    skipped = self.skip_braces()
                    self.statics_inside(skipped)
                    statement.extend(skipped)
                    continue
                self.pos += 1
                self.scope(block)
                if block == "class":
                    # `struct X {...} name;` declares a variable of that type too.
                    continue
                statement = []
                continue
            self.pos += 1
            if text == ";":
                self.finish(kind, statement)
                statement = []
                continue
            if kind == "block" and text == ":" and statement and len(statement) == 1:
                statement = []  # a label
                continue
            if kind == "class" and text == ":" and statement and statement[-1][1] in ("public", "private", "protected"):
                statement = []
                continue
            statement.append(token)

    def block_kind(self, statement):
        texts = [t[1] for t in statement]
        if any(t in TYPE_KEYWORDS for t in texts) and "(" not in texts and "=" not in texts:
            return "class"
        if ends_in_lambda_introducer(statement):
            return "block"
        if texts and (texts[-1] == "=" or texts[-1] == "," or texts[-1] == "(" or texts[-1] == "return"
                      or texts[-1] == "[" or (statement[-1][0] == "word" and texts[-1] not in ("else", "do", "try", "mutable", "noexcept", "const")) or texts[-1] in (">", "]")):
            return "init"
        return "block"

    def statics_inside(self, tokens):
        """Static locals in lambda bodies inside an initializer that was skipped whole."""
        for i, token in enumerate(tokens):
            if token[1] in ("static", "thread_local") and i > 0 and tokens[i - 1][1] in (";", "{", "}"):
                end = next((j for j in range(i, len(tokens)) if tokens[j][1] == ";"), len(tokens))
                self.variable(tokens[i:end], "local")

    def finish(self, kind, statement):
        if not statement:
            return
        texts = [t[1] for t in statement]
        if kind == "block":
            for i, text in enumerate(texts):
                if text in ("static", "thread_local") and (i == 0 or texts[i - 1] in (";", "{", "}", ":")):
                    self.variable(statement[i:], "local")
                    return
            if texts[0] in ("static", "thread_local"):
                self.variable(statement, "local")
            return
        if texts[0] in STATEMENT_KEYWORDS:
            return  # declarations of types, templates and names, not variables
        if kind == "class":
            if "static" in texts[:3] or "thread_local" in texts[:3]:
                self.variable(statement, "member")
            return
        # Namespace scope: every non-constant variable.
        if texts[0] in ("extern",):
            return
        self.variable(statement, "global")

    def variable(self, statement, where):
        declared = declared_name(statement)
        if declared is None:
            return
        name, line, is_function = declared
        if is_function:
            return
        texts = [t[1] for t in statement]
        if "operator" in texts and "=" not in texts:
            return
        if is_constant(statement):
            return
        self.found.append((self.path, line, name, where, "Ref" in texts))


def scan_file(root, path):
    relative = path.relative_to(root).as_posix()
    return Scanner(relative, path.read_text(encoding="utf-8", errors="replace")).scan()


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = []
    for top in ("engine", "game"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix in SOURCES and path.is_file():
                found.extend(scan_file(root, path))
    used = set()
    bad = []
    handles = 0
    for path, line, name, where, handle in found:
        key = (path, name) if (path, name) in ALLOWED else (path, "*") if (path, "*") in ALLOWED else None
        if key:
            used.add(key)
            continue
        if handle and where == "member" and name in ALLOWED_HANDLES and path.startswith("game/"):
            handles += 1
            continue
        bad.append(f"{path}:{line}: mutable {where} static '{name}': keep it in the engine context, "
                   f"its system or a member (or name it in tools/check_statics.py with why)")
    for key in sorted(set(ALLOWED) - used):
        bad.append(f"tools/check_statics.py: '{key[1]}' of {key[0]} is allowed but no longer there: drop it")
    for message in bad:
        print(message)
    if bad:
        return 1
    print(f"check_statics: no mutable static in engine/ or game/ but the {len(ALLOWED)} allowed and "
          f"{handles} controllers' handles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
