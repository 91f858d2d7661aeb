#!/usr/bin/env python3
"""Checks that every include in src/ points down the layers of
docs/architecture.md, never up and never across to a sibling.

Usage: check-layers.py [SOURCE_DIR]   (default: the folder above scripts/)
Prints each include that breaks a rule and exits 1; exits 0 when none does.
"""
import pathlib
import re
import sys

# Each layer, lowest first, with the layers it may include besides itself.
# A backend folder under platform/ (platform/sdl, platform/web, ...) may
# include only platform/ and itself.
LAYERS = {
    "platform": [],
    "picture": ["platform"],
    "core": ["platform"],
    "sound": ["platform", "core"],
    "halloffame": ["platform", "core", "sound"],
    "combat": ["platform", "core", "sound", "halloffame"],
    "waves": ["platform", "core", "sound", "halloffame", "combat"],
    "game": ["platform", "picture", "core", "sound", "halloffame", "combat", "waves"],
    "app": ["platform", "platform/*", "picture", "core", "sound", "halloffame", "combat", "waves", "game"],
}
# Libraries of the machine that only a backend (and app/, which starts it)
# may include.
BACKEND_ONLY = re.compile(r"^(SDL2?/|SDL[_.]|emscripten)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path: pathlib.PurePosixPath) -> str:
    """The layer of a file or an include path: 'platform/sdl' for a backend."""
    parts = path.parts
    if len(parts) >= 3 and parts[0] == "platform":
        return "platform/" + parts[1]
    return parts[0] if len(parts) >= 2 else ""


def allowed(source: str, target: str) -> bool:
    if source == target:
        return True
    if source.startswith("platform/"):
        return target == "platform"
    rules = LAYERS.get(source, [])
    if target in rules:
        return True
    return target.startswith("platform/") and "platform/*" in rules


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    problems = []
    files = includes = 0
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        relative = pathlib.PurePosixPath(file.relative_to(src).as_posix())
        source = layer_of(relative)
        if source not in LAYERS and not source.startswith("platform/"):
            problems.append(f"src/{relative}: the folder '{source}' is not a known layer")
            continue
        files += 1
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            includes += 1
            kind, name = match.groups()
            if kind == "<":
                if BACKEND_ONLY.match(name) and not (source.startswith("platform/") or source == "app"):
                    problems.append(f"src/{relative}:{number}: includes <{name}>, which only a backend or app/ may use")
                continue
            target = layer_of(pathlib.PurePosixPath(name))
            if not allowed(source, target):
                may = ", ".join([source] + (["platform"] if source.startswith("platform/") else LAYERS[source]))
                problems.append(f"src/{relative}:{number}: {source} includes \"{name}\" ({source} may include only {may})")
    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} include(s) out of place")
        return 1
    print(f"layers: {files} files, {includes} includes, every one points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
