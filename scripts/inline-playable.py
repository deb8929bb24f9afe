#!/usr/bin/env python3
"""Writes the single-file page: the template with the stylesheet, the page script and the
self-contained game script (wasm and assets embedded) inlined.

    inline-playable.py TEMPLATE STYLE PAGE_JS GAME_JS OUT_HTML
"""
import sys


def script_text(path):
    with open(path, encoding="utf-8") as f:
        # "</script" inside the code would end the element early.
        return f.read().replace("</script", "<\\/script")


def main():
    template, style, page, game, out = sys.argv[1:6]
    with open(template, encoding="utf-8") as f:
        html = f.read()
    with open(style, encoding="utf-8") as f:
        css = f.read()
    for marker, text in (("/*STYLE*/", css), ("/*PAGE*/", script_text(page)), ("/*GAME*/", script_text(game))):
        if html.count(marker) != 1:
            sys.exit("inline-playable: %s must appear once in %s" % (marker, template))
        head, tail = html.split(marker)
        html = head + text + tail
    with open(out, "w", encoding="utf-8") as f:
        f.write(html)


if __name__ == "__main__":
    main()
