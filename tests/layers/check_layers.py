#!/usr/bin/env python3
"""Holds the layers of the source tree: prints every include that crosses them, exits 1.

- An engine folder (src/platform/<folder>) includes only itself and the folders below it
  in LAYERS, so the folders' include graph has no cycle; the backends come last.
- The game's folders include no backend, and no SDL, Bullet or OpenGL header (the build's
  forced guard refuses those too; this names the file and line).
- The executable's App.cpp holds no preprocessor conditional: backends are chosen in CMake.
"""
import pathlib
import re
import sys

LAYERS = ["base", "storage", "scene", "time", "physics", "render", "camera", "spline",
          "feedback", "ui", "input", "engine", "backends"]
GAME = ["core", "level", "player", "controls", "ui", "feedback", "art"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
DEVICE = re.compile(r'^(SDL2?/|SDL[_.]|GL/|GLES|EGL/|bullet/|bt[A-Z]|Bullet|emscripten)')


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def main(root):
    src = root / "src"
    problems = []
    rank = {name: i for i, name in enumerate(LAYERS)}
    for path in sorted((src / "platform").rglob("*")):
        if path.suffix not in (".h", ".cpp") or len(path.relative_to(src / "platform").parts) < 2:
            continue
        folder = path.relative_to(src / "platform").parts[0]
        if folder not in rank:
            problems.append(f"{path}: folder '{folder}' is not in the list of engine layers")
            continue
        for number, name in includes(path):
            parts = name.split("/")
            if parts[0] != "platform" or len(parts) < 3:
                if parts[0] in GAME or parts[0] == "app":
                    problems.append(f"{path}:{number}: the engine includes game code '{name}'")
                continue
            if rank.get(parts[1], len(LAYERS)) > rank[folder]:
                problems.append(f"{path}:{number}: '{folder}' includes '{name}', a layer above it")
    for folder in GAME:
        for path in sorted((src / folder).rglob("*")) if (src / folder).is_dir() else []:
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, name in includes(path):
                if name.startswith("platform/backends/"):
                    problems.append(f"{path}:{number}: game code includes the backend '{name}'")
                elif DEVICE.match(name):
                    problems.append(f"{path}:{number}: game code includes the device header '{name}'")
    app = src / "app" / "App.cpp"
    for number, line in enumerate(app.read_text().splitlines(), 1):
        if re.match(r"^\s*#\s*(if|ifdef|ifndef|elif)\b", line):
            problems.append(f"{app}:{number}: preprocessor conditional in App.cpp")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()))
