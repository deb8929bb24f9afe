#!/usr/bin/env python3
"""Proves the game's forced guard refuses the device headers: for each header below, a file
that includes it compiles without the guard (the header is there and usable) and fails
with the guard, naming a poisoned identifier. Exits 1 listing each header that got through.

    check_device_guard.py CXX GUARD
"""
import pathlib
import subprocess
import sys
import tempfile

# One header of each family the game must not reach, and the ones that once slipped past
# a guard that poisoned only the names of calls and types.
HEADERS = [
    "SDL2/SDL.h",
    "SDL2/SDL_timer.h",
    "SDL2/SDL_audio.h",
    "SDL2/SDL_blendmode.h",
    "bullet/LinearMath/btVector3.h",
    "bullet/LinearMath/btScalar.h",
    "bullet/LinearMath/btQuaternion.h",
    "bullet/Bullet3Common/b3Scalar.h",
    "GL/gl.h",
    "GL/glcorearb.h",
    "KHR/khrplatform.h",
]


def compiles(cxx, source, guard):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "probe.cpp"
        path.write_text(source)
        command = [cxx, "-std=c++20", "-fsyntax-only"]
        if guard:
            command += ["-include", guard]
        result = subprocess.run(command + [str(path)], capture_output=True, text=True)
        return result.returncode == 0, "\n".join(result.stderr.splitlines()[:6])


def main(cxx, guard):
    problems = []
    ok, errors = compiles(cxx, "#include <vector>\nint main() { return 0; }\n", guard)
    if not ok:
        problems.append(f"a file with no device header does not compile under the guard:\n{errors}")
    for header in HEADERS:
        source = f"#include <{header}>\nint main() {{ return 0; }}\n"
        ok, errors = compiles(cxx, source, None)
        if not ok:
            problems.append(f"<{header}> does not compile even without the guard:\n{errors}")
            continue
        ok, errors = compiles(cxx, source, guard)
        if ok:
            problems.append(f"<{header}> compiles in game code")
        elif "poisoned" not in errors:
            problems.append(f"<{header}> fails under the guard, but not for a poisoned name:\n{errors}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
