#!/usr/bin/python3
"""Lays out the browser's data packages from resources/: one folder per picture set.

usage: web_package.py RESOURCES OUT [--leave NAME ...]

OUT/1x holds what the first load needs: everything under RESOURCES except the larger picture sets
(@2x/, @3x/, ...) and the names given with --leave (the desktop entry, the icon, the files the
page fetches after the first frame). OUT/@2x, OUT/@3x, ... hold each larger set under its own
folder name, for a package of its own that only a screen of that density fetches. OUT/scales.txt
lists the larger sets' scales ("2 3"), for the build.

PNG pictures are quantised with pngquant to 256 colours with dithering (kept as they are when
pngquant's quality would fall below 40 of 100, or the file would not be smaller): the browser
downloads about half the bytes for pictures a player cannot tell apart (the tile sheet, at 45,
was looked at beside the original). The larger sets' pictures are first tried at 128 colours and
kept so where pngquant's quality stays at 90 or more (the painted interface pictures score 98 to 99
and come out about a fifth smaller, which keeps the 3x page within its download budget; the tile
sheet would fall to 40 and stays at 256). Every other file is copied. A file whose output is newer
than its source is left alone, so a rebuild costs nothing; a file gone from the source is removed
from the output."""
import os
import re
import shutil
import subprocess
import sys

SCALE_FOLDER = re.compile(r"^@([2-9])x$")
QUALITY = "40-100"
# A larger set's picture: fewer colours where that costs next to nothing.
FEW_COLOURS, FEW_COLOURS_QUALITY = "128", "90-100"


def pngquant(source, temporary, colours, quality):
    """True when pngquant wrote a smaller picture within the quality. It exits 99 when the quality
    would fall below the floor, 98 when the result would not be smaller."""
    result = subprocess.run(["pngquant", colours, "--quality", quality, "--speed", "1", "--strip", "--force",
                             "--skip-if-larger", "--output", temporary, source],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode == 0 and os.path.exists(temporary):
        return True
    if os.path.exists(temporary):
        os.remove(temporary)
    if result.returncode not in (98, 99):
        sys.exit("web_package: pngquant failed on %s: %s" % (source, result.stderr.strip()))
    return False


def quantise(source, target, larger_set):
    """pngquant's picture when it makes one that is smaller, else a copy."""
    temporary = target + ".tmp"
    if (larger_set and pngquant(source, temporary, FEW_COLOURS, FEW_COLOURS_QUALITY)) or \
            pngquant(source, temporary, "256", QUALITY):
        os.replace(temporary, target)
        return
    shutil.copyfile(source, target)


def mirror(source_root, target_root, skip, larger_set=False):
    """Mirrors the tree, files named in `skip` (relative to source_root) and skipped folders aside."""
    wanted = set()
    for folder, dirs, files in os.walk(source_root):
        rel_folder = os.path.relpath(folder, source_root)
        dirs[:] = sorted(d for d in dirs if os.path.normpath(os.path.join(rel_folder, d)) not in skip)
        for name in sorted(files):
            rel = os.path.normpath(os.path.join(rel_folder, name))
            if rel in skip:
                continue
            wanted.add(rel)
            source, target = os.path.join(source_root, rel), os.path.join(target_root, rel)
            if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source):
                continue
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if name.endswith(".png"):
                quantise(source, target, larger_set)
            else:
                shutil.copyfile(source, target)
    for folder, _, files in os.walk(target_root):
        for name in files:
            rel = os.path.normpath(os.path.relpath(os.path.join(folder, name), target_root))
            if rel not in wanted:
                os.remove(os.path.join(folder, name))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    resources, out = argv[1], argv[2]
    leave = set()
    rest = argv[3:]
    while rest:
        if rest[0] != "--leave" or len(rest) < 2:
            sys.exit("web_package: unknown argument %s" % rest[0])
        leave.add(os.path.normpath(rest[1]))
        rest = rest[2:]
    if not shutil.which("pngquant"):
        sys.exit("web_package: pngquant is missing; run scripts/install-deps --web")
    # Made with other settings: made again, all of it.
    settings = os.path.join(out, "settings.txt")
    made_with = "pngquant --quality %s; larger sets %s colours at %s\n" % (QUALITY, FEW_COLOURS, FEW_COLOURS_QUALITY)
    if not os.path.exists(settings) or open(settings).read() != made_with:
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        with open(settings, "w") as f:
            f.write(made_with)
    scales = sorted(int(m.group(1)) for d in os.listdir(resources)
                    if os.path.isdir(os.path.join(resources, d)) and (m := SCALE_FOLDER.match(d)))
    scale_folders = {"@%dx" % s for s in scales}
    mirror(resources, os.path.join(out, "1x"), leave | scale_folders)
    for folder in sorted(scale_folders):
        mirror(os.path.join(resources, folder), os.path.join(out, folder), set(), larger_set=True)
    for name in os.listdir(out):
        if SCALE_FOLDER.match(name) and name not in scale_folders:
            shutil.rmtree(os.path.join(out, name))
    with open(os.path.join(out, "scales.txt"), "w") as f:
        f.write(" ".join(str(s) for s in scales) + "\n")


if __name__ == "__main__":
    main(sys.argv)
