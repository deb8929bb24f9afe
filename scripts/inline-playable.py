#!/usr/bin/env python3
"""Writes the playable ad, one HTML file: the template with the stylesheets, the page and
ad scripts inlined, the ad's settings, and the game's script, wasm and assets gzipped and
base64-encoded (the page unpacks them with the browser's DecompressionStream).

    inline-playable.py TEMPLATE OUT_HTML --style CSS... --page JS --playable JS
                       --game-js JS --game-wasm WASM --game-data DATA
                       [--store-url URL] [--end-card-seconds S] [--end-card-after-level 0|1]
"""
import argparse
import base64
import gzip
import json
import sys


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def script_text(text):
    # "</script" inside the code would end the element early.
    return text.replace("</script", "<\\/script")


def packed(path):
    with open(path, "rb") as f:
        raw = f.read()
    # mtime 0: the same input gives the same file.
    return base64.b64encode(gzip.compress(raw, compresslevel=9, mtime=0)).decode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("template")
    parser.add_argument("out")
    parser.add_argument("--style", nargs="+", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--playable", required=True)
    parser.add_argument("--game-js", required=True)
    parser.add_argument("--game-wasm", required=True)
    parser.add_argument("--game-data", required=True)
    parser.add_argument("--store-url", default="https://play.google.com/store/apps/details?id=com.runstack.game")
    parser.add_argument("--end-card-seconds", type=float, default=45.0)
    parser.add_argument("--end-card-after-level", type=int, choices=(0, 1), default=1)
    args = parser.parse_args()

    if not args.store_url.startswith(("https://", "http://")):
        sys.exit("inline-playable: the store URL must be an http(s) address, not %r" % args.store_url)
    if args.end_card_seconds < 0:
        sys.exit("inline-playable: the end card's time must be 0 (none) or more seconds")
    config = {
        "storeUrl": args.store_url,
        "endCardSeconds": args.end_card_seconds,
        "endCardAfterLevel": bool(args.end_card_after_level),
    }
    parts = {
        "/*STYLE*/": "\n".join(read_text(p) for p in args.style),
        "/*CONFIG*/": script_text("window.runstackPlayableConfig = " + json.dumps(config) + ";"),
        "/*PAGE*/": script_text(read_text(args.page)),
        "/*PLAYABLE*/": script_text(read_text(args.playable)),
        "/*GAME_JS*/": packed(args.game_js),
        "/*GAME_WASM*/": packed(args.game_wasm),
        "/*GAME_DATA*/": packed(args.game_data),
    }
    html = read_text(args.template)
    for marker, text in parts.items():
        if html.count(marker) != 1:
            sys.exit("inline-playable: %s must appear once in %s" % (marker, args.template))
        head, tail = html.split(marker)
        html = head + text + tail
    data = html.encode("utf-8")
    with open(args.out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
