#!/usr/bin/env python3
"""The layer checker on a tiny tree of its own: a clean tree passes, and each rule, broken
once in an otherwise clean tree, is reported once, naming the file that broke it."""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

# Two engine layers and two game layers; every file includes only what it may.
CLEAN = {
    "CMakeLists.txt": "set(RUNSTACK_GAME_LAYERS core level)\n",
    "src/platform/CMakeLists.txt": "set(RUNSTACK_ENGINE_LAYERS base scene)\n",
    "src/platform/base/Log.h": "#include <string>\n",
    "src/platform/scene/Scene.h": '#include "platform/base/Log.h"\n',
    "src/platform/backends/null/NullBackend.h": '#include "platform/scene/Scene.h"\n#include <SDL2/SDL.h>\n',
    "src/core/Bus.h": '#include "platform/scene/Scene.h"\n',
    "src/level/Loader.cpp": '#include "core/Bus.h"\n#include "level/Loader.h"\n',
    "src/app/App.cpp": '#include "level/Loader.h"\n#include "platform/backends/null/NullBackend.h"\n',
}

# (file added to the clean tree, its text, what the report says)
BROKEN = [
    ("src/platform/base/Up.h", '#include "platform/scene/Scene.h"\n', "'base' includes 'platform/scene/Scene.h', a layer above it"),
    ("src/platform/scene/Game.h", '#include "core/Bus.h"\n', "the engine includes game code 'core/Bus.h'"),
    ("src/platform/odd/Odd.h", "\n", "folder 'odd' is not in the list of engine layers"),
    ("src/core/Up.cpp", '#include "level/Loader.h"\n', "'core' includes 'level/Loader.h', a layer above it"),
    ("src/core/Timer.cpp", "#include <SDL2/SDL_timer.h>\n", "device header 'SDL2/SDL_timer.h'"),
    ("src/level/Scalar.cpp", "#include <bullet/LinearMath/btScalar.h>\n", "device header 'bullet/LinearMath/btScalar.h'"),
    ("src/level/Math.cpp", "#include <LinearMath/btVector3.h>\n", "device header 'LinearMath/btVector3.h'"),
    ("src/level/Gl.cpp", "#include <GL/gl.h>\n", "device header 'GL/gl.h'"),
    ("src/core/Null.cpp", '#include "platform/backends/null/NullBackend.h"\n', "the backend 'platform/backends/null/NullBackend.h'"),
    ("src/level/Run.cpp", '#include "app/App.h"\n', "the executable's 'app/App.h'"),
    ("src/market/Market.h", '#include "core/Bus.h"\n', "folder 'market' is not in the list of game layers"),
    ("src/app/App.cpp", "#ifdef WINDOW\n#endif\n", "preprocessor conditional in App.cpp"),
]


def run_checker(files):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_layers.main(root)
        return status, [line.replace(str(root) + "/", "") for line in out.getvalue().splitlines()]


class CheckLayersTest(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run_checker(CLEAN), (0, []))

    def test_each_broken_rule_is_reported_once(self):
        for name, text, report in BROKEN:
            with self.subTest(file=name):
                status, lines = run_checker({**CLEAN, name: text})
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 1, lines)
                # The report names the file, or for a folder rule the file's folder.
                self.assertTrue(name.startswith(lines[0].split(":")[0]), lines[0])
                self.assertIn(report, lines[0])

    def test_missing_layer_lists_fail(self):
        files = {k: v for k, v in CLEAN.items() if k != "CMakeLists.txt"}
        status, lines = run_checker(files)
        self.assertEqual(status, 1)
        self.assertIn("RUNSTACK_GAME_LAYERS", lines[0])


if __name__ == "__main__":
    unittest.main()
