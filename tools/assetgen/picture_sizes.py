"""resources/picture-sizes.json: the size of every shipped picture of the 1x set, so that the
start-up check can tell a damaged or replaced picture (one of another size) from the one shipped.
Sheets and bitmap fonts declare their pages' sizes themselves; they are listed here too."""
import os
import struct

NAME = "picture-sizes.json"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"picture_sizes: {path} is not a PNG")
    return list(struct.unpack(">II", head[16:24]))


def build(res, record):
    sizes = {}
    for folder, dirs, files in os.walk(res):
        # The 2x and 3x sets are the same pictures at twice and three times these sizes. Web/ holds
        # the browser page's icons, which the game never loads (and the browser's data leaves out).
        dirs[:] = sorted(d for d in dirs if not d.startswith("@") and not (folder == res and d == "Web"))
        for name in sorted(files):
            if name.endswith(".png"):
                rel = os.path.relpath(os.path.join(folder, name), res)
                sizes[rel] = png_size(os.path.join(folder, name))
    lines = [f'  "{rel}": [{w}, {h}]' for rel, (w, h) in sorted(sizes.items())]
    with open(os.path.join(res, NAME), "w", encoding="utf-8") as f:
        f.write('{\n "format": "vorrel-picture-sizes",\n "version": 1,\n "pictures": {\n')
        f.write(",\n".join(lines))
        f.write("\n }\n}\n")
    record(NAME, "sizes of the pictures above, written by tools/assetgen/picture_sizes.py", "ours")
