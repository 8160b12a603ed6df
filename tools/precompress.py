#!/usr/bin/python3
"""Writes gzip and brotli copies beside the site's files, for a server that sends a file's
precompressed copy when the browser accepts it (docs/web.md says how to set one up).

usage: precompress.py SITE_FOLDER

Every .html, .js, .wasm, .data, .json, .css, .svg and .txt file under SITE_FOLDER gets NAME.gz
(gzip -9, no name or time in the header: the same bytes on every run) and NAME.br (brotli -q 11).
Pictures and sounds are compressed already and are left alone. A copy newer than its file is kept."""
import gzip
import os
import shutil
import subprocess
import sys

# Build folders that may sit inside the site folder and are not served.
NOT_SERVED = {"cmake", "deps", "test-shots"}
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".json", ".css", ".svg", ".txt", ".webmanifest")


def fresh(copy, source):
    return os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(source)


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    if not shutil.which("brotli"):
        sys.exit("precompress: brotli is missing; run scripts/install-deps --web")
    for folder, dirs, files in os.walk(argv[1]):
        dirs[:] = [d for d in dirs if d not in NOT_SERVED]
        for name in files:
            if not name.endswith(COMPRESSIBLE):
                continue
            path = os.path.join(folder, name)
            if not fresh(path + ".gz", path):
                with open(path, "rb") as f:
                    data = f.read()
                with open(path + ".gz.tmp", "wb") as out:
                    with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as z:
                        z.write(data)
                os.replace(path + ".gz.tmp", path + ".gz")
            if not fresh(path + ".br", path):
                subprocess.run(["brotli", "-f", "-q", "11", "-o", path + ".br", path], check=True)


if __name__ == "__main__":
    main(sys.argv)
