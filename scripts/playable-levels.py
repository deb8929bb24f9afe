#!/usr/bin/env python3
"""Cuts a staged levels folder down to what the playable ad plays: the first COUNT
ordinary levels of its manifest and no extra levels (a longer play repeats what is left).

    playable-levels.py LEVELS_DIR COUNT
"""
import json
import os
import shutil
import sys


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    path = os.path.join(folder, "manifest.json")
    with open(path, encoding="utf-8") as f:
        manifest = json.load(f)
    kept = manifest["levels"][:max(1, count)]
    for name in manifest["levels"][len(kept):] + manifest.get("pro", []):
        os.remove(os.path.join(folder, name))
    pro = os.path.join(folder, "pro")
    if os.path.isdir(pro) and not os.listdir(pro):
        shutil.rmtree(pro)
    manifest["levels"], manifest["pro"] = kept, []
    with open(path, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)


if __name__ == "__main__":
    main()
