#!/usr/bin/env python3
"""Holds the layers of the source tree: prints every include that crosses them, exits 1.

- The order of the layers is the build's: RUNSTACK_ENGINE_LAYERS in
  src/platform/CMakeLists.txt (the backends come after it) and RUNSTACK_GAME_LAYERS in the
  top-level CMakeLists.txt. Each folder is a library that links only the ones before it.
- An engine folder (src/platform/<folder>) includes only itself and the folders below it,
  so the folders' include graph has no cycle, and no game code.
- A game folder (src/<folder>) includes only itself, the folders below it and the engine;
  no backend, no executable code, and no SDL, Bullet or OpenGL header (the build's forced
  guard refuses those too; this names the file and line).
- Every folder under src/ and src/platform/ is in its list, so a new one is not left out.
- The executable's App.cpp holds no preprocessor conditional: backends are chosen in CMake.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
DEVICE = re.compile(r'^(SDL2?/|SDL[_.]|GL/|GLES|EGL/|KHR/|bullet/|bt[A-Z]|b3[A-Z]|Bullet|LinearMath/|emscripten)')


def layer_list(cmake_file, variable):
    """The folders of `set(<variable> ...)` in cmake_file, or None when it is not there."""
    if not cmake_file.is_file():
        return None
    match = re.search(r"set\(\s*" + variable + r"\s+([^)]*)\)", cmake_file.read_text())
    return match.group(1).split() if match else None


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def sources(folder):
    return [p for p in sorted(folder.rglob("*")) if p.suffix in (".h", ".cpp")] if folder.is_dir() else []


def check_engine(src, engine, game, problems):
    rank = {name: i for i, name in enumerate(engine)}
    for path in sources(src / "platform"):
        parts = path.relative_to(src / "platform").parts
        if len(parts) < 2:
            continue
        folder = parts[0]
        if folder not in rank:
            problems.append(f"{path}: folder '{folder}' is not in the list of engine layers")
            continue
        for number, name in includes(path):
            parts = name.split("/")
            if parts[0] != "platform" or len(parts) < 3:
                if parts[0] in game or parts[0] == "app":
                    problems.append(f"{path}:{number}: the engine includes game code '{name}'")
                continue
            if rank.get(parts[1], len(engine)) > rank[folder]:
                problems.append(f"{path}:{number}: '{folder}' includes '{name}', a layer above it")


def check_game(src, game, problems):
    rank = {name: i for i, name in enumerate(game)}
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir()):
        if folder not in ("app", "platform") and folder not in rank:
            problems.append(f"{src / folder}: folder '{folder}' is not in the list of game layers")
    for folder in game:
        for path in sources(src / folder):
            for number, name in includes(path):
                top = name.split("/")[0]
                if name.startswith("platform/backends/"):
                    problems.append(f"{path}:{number}: game code includes the backend '{name}'")
                elif DEVICE.match(name):
                    problems.append(f"{path}:{number}: game code includes the device header '{name}'")
                elif top == "app":
                    problems.append(f"{path}:{number}: game code includes the executable's '{name}'")
                elif top in rank and rank[top] > rank[folder]:
                    problems.append(f"{path}:{number}: '{folder}' includes '{name}', a layer above it")


def main(root):
    src = root / "src"
    problems = []
    engine = layer_list(src / "platform" / "CMakeLists.txt", "RUNSTACK_ENGINE_LAYERS")
    game = layer_list(root / "CMakeLists.txt", "RUNSTACK_GAME_LAYERS")
    if engine is None or game is None:
        print(f"{root}: the lists RUNSTACK_ENGINE_LAYERS and RUNSTACK_GAME_LAYERS are not in the CMake files")
        return 1
    check_engine(src, engine + ["backends"], game, problems)
    check_game(src, game, problems)
    app = src / "app" / "App.cpp"
    if app.is_file():
        for number, line in enumerate(app.read_text().splitlines(), 1):
            if re.match(r"^\s*#\s*(if|ifdef|ifndef|elif)\b", line):
                problems.append(f"{app}:{number}: preprocessor conditional in App.cpp")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()))
