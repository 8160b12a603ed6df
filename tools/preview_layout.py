#!/usr/bin/python3
"""Renders a layout to a PNG the way the game would show it, for looking at layouts before (and
besides) running the game. Game-added pieces (tiles, dimming panels, titles, popups) can be
switched on from the command line.

  preview_layout.py CSD16x9/MainLayer.csb out.png --show ReadyLayer --show ReadyLayer/BG0 --board
"""
import argparse
import json
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(os.path.dirname(HERE), "resources")
SEARCH = ["", "CSD", "Plists", "Commons", "Tuvo", "Sounds"]
DEFAULT_ANCHOR = {"node": (0, 0), "panel": (0, 0)}


def resolve(name, ratio):
    for folder in [ratio] + SEARCH:
        p = os.path.join(RES, folder, name)
        if os.path.exists(p):
            return p
    raise SystemExit(f"preview: {name} not found")


class Fnt:
    def __init__(self, path):
        self.chars = {}
        for line in open(path, encoding="utf-8"):
            parts = line.split()
            if not parts:
                continue
            kv = dict(p.split("=", 1) for p in parts[1:] if "=" in p)
            if parts[0] == "common":
                self.line_height = int(kv["lineHeight"])
            elif parts[0] == "page":
                self.page = Image.open(os.path.join(os.path.dirname(path), kv["file"].strip('"'))).convert("RGBA")
            elif parts[0] == "char":
                self.chars[int(kv["id"])] = {k: int(v) for k, v in kv.items()}

    def render(self, text):
        w = sum(self.chars[ord(c)]["xadvance"] for c in text if ord(c) in self.chars)
        img = Image.new("RGBA", (max(1, w + 8), self.line_height), (0, 0, 0, 0))
        x = 0
        for c in text:
            g = self.chars.get(ord(c))
            if not g:
                continue
            if g["width"]:
                glyph = self.page.crop((g["x"], g["y"], g["x"] + g["width"], g["y"] + g["height"]))
                img.alpha_composite(glyph, (max(0, x + g["xoffset"]), g["yoffset"]))
            x += g["xadvance"]
        return img.crop((0, 0, max(1, w), self.line_height))


def render_text(n, ratio):
    f = ImageFont.truetype(resolve(n["font"], ratio), int(n.get("fontSize", 24)))
    ow = n.get("outline", {}).get("width", 0)
    oc = tuple(n.get("outline", {}).get("color", [0, 0, 0, 255]))
    lines = n.get("text", "").split("\n")
    asc, desc = f.getmetrics()
    lh = asc + desc
    w = int(max(f.getlength(l) for l in lines)) + 2 * ow
    img = Image.new("RGBA", (max(1, w), lh * len(lines) + 2 * ow), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i, l in enumerate(lines):
        x = (w - f.getlength(l)) / 2
        d.text((x, ow + i * lh), l, font=f, fill=tuple(n.get("textColor", [255, 255, 255, 255])),
               stroke_width=ow, stroke_fill=oc if ow else None)
    return img


class Renderer:
    def __init__(self, width, height, ratio):
        self.canvas = Image.new("RGBA", (width, height), (0, 0, 0, 255))
        self.h = height
        self.ratio = ratio
        self.images = {}
        self.fonts = {}

    def image(self, name):
        if name not in self.images:
            self.images[name] = Image.open(resolve(name, self.ratio)).convert("RGBA")
        return self.images[name]

    def content(self, n):
        k = n["kind"]
        if k == "sprite":
            if "frame" in n:
                return self.frames[n["frame"]]
            return self.image(n["image"])
        if k == "button":
            state = n.get("_state", "normal")
            return self.image(n.get(state) or n["normal"])
        if k == "progressbar":
            img = self.image(n["image"])
            p = max(0, min(100, n.get("percent", 100)))
            out = Image.new("RGBA", img.size, (0, 0, 0, 0))
            out.paste(img.crop((0, 0, int(img.width * p / 100), img.height)), (0, 0))
            return out
        if k == "text":
            return render_text(n, self.ratio)
        if k == "bitmaptext":
            if n["font"] not in self.fonts:
                self.fonts[n["font"]] = Fnt(resolve(n["font"], self.ratio))
            return self.fonts[n["font"]].render(n.get("text", ""))
        if k == "panel" and n.get("background"):
            w, h = n.get("size", [0, 0])
            c = tuple(n.get("color", [0, 0, 0])) + (int(n.get("opacity", 255)),)
            return ("rect", w, h, c)
        return None

    def draw(self, n, ox=0.0, oy=0.0, sx=1.0, sy=1.0):
        """(ox, oy) is the parent's local origin on the canvas (y up), (sx, sy) its scale."""
        if not n.get("visible", True):
            return
        img = self.content(n)
        if isinstance(img, Image.Image):
            size = img.size
        elif isinstance(img, tuple):
            size = (img[1], img[2])
        else:
            size = tuple(n.get("size", [0, 0]))
        if "size" in n and n["kind"] in ("node", "panel"):
            size = tuple(n["size"])
        ax, ay = n.get("anchor", DEFAULT_ANCHOR.get(n["kind"], (0.5, 0.5)))
        sc = n.get("scale", 1)
        nsx, nsy = (sc, sc) if not isinstance(sc, list) else sc
        px, py = n.get("position", [0, 0])
        # origin of this node's local space on the canvas
        lx = ox + px * sx - ax * size[0] * sx * nsx
        ly = oy + py * sy - ay * size[1] * sy * nsy
        tsx, tsy = sx * nsx, sy * nsy
        kids = sorted(enumerate(n.get("children", [])), key=lambda e: (e[1].get("z", 0), e[0]))
        for _, c in kids:
            if c.get("z", 0) < 0:
                self.draw(c, lx, ly, tsx, tsy)
        if isinstance(img, Image.Image):
            w, h = max(1, round(size[0] * tsx)), max(1, round(size[1] * tsy))
            im = img if (w, h) == img.size else img.resize((w, h), Image.LANCZOS)
            if n.get("opacity", 255) != 255:
                im = im.copy()
                im.putalpha(im.getchannel("A").point(lambda v: v * n["opacity"] // 255))
            self.blit(im, lx, ly + h)
        elif isinstance(img, tuple):
            _, w, h, c = img
            layer = Image.new("RGBA", self.canvas.size, (0, 0, 0, 0))
            ImageDraw.Draw(layer).rectangle((lx, self.h - (ly + h * tsy), lx + w * tsx, self.h - ly), fill=c)
            self.canvas.alpha_composite(layer)
        for _, c in kids:
            if c.get("z", 0) >= 0:
                self.draw(c, lx, ly, tsx, tsy)

    def blit(self, im, x, top_y):
        X, Y = int(round(x)), int(round(self.h - top_y))
        layer = Image.new("RGBA", self.canvas.size, (0, 0, 0, 0))
        layer.paste(im, (X, Y))
        self.canvas.alpha_composite(layer)


def find(root, path):
    n = root
    for part in path.split("/"):
        n = next(c for c in n.get("children", []) if c.get("name") == part)
    return n


def load_frames(ratio):
    import re
    text = open(resolve("Plists/tuvo.plist", ratio), encoding="utf-8").read()
    atlas = Image.open(resolve("Plists/tuvo.png", ratio)).convert("RGBA")
    frames = {}
    for name, x, y, w, h in re.findall(r"<key>([^<]+\.png)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}", text):
        x, y, w, h = map(int, (x, y, w, h))
        frames[name] = atlas.crop((x, y, x + w, y + h))
    return frames


def dim(node, w, h):
    node.setdefault("children", []).append({"kind": "panel", "background": True, "color": [0, 0, 0],
                                            "opacity": 153, "anchor": [0.5, 0.5], "size": [3 * w, 3 * h],
                                            "position": [-w / 2, -h / 2], "z": -1})


def label(text, size, color, pos):
    return {"kind": "text", "text": text, "font": "Commons/myFontBlack.ttf", "fontSize": size,
            "textColor": color, "position": pos}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("layout")
    ap.add_argument("out")
    ap.add_argument("--window", type=int, nargs=2, help="window size in design units (default: the design)")
    ap.add_argument("--show", action="append", default=[])
    ap.add_argument("--hide", action="append", default=[])
    ap.add_argument("--set", action="append", default=[], help="PATH=TEXT")
    ap.add_argument("--disable", action="append", default=[], help="button path drawn disabled")
    ap.add_argument("--board", type=int, default=0, help="deal a board with this many kinds")
    ap.add_argument("--remove", type=int, default=0, help="remove this many tiles at random")
    ap.add_argument("--select", action="store_true")
    ap.add_argument("--line", action="store_true", help="draw a three-segment connection line")
    ap.add_argument("--dim", action="append", default=[], help="popup path that gets a dimming panel")
    ap.add_argument("--titles", action="store_true", help="the exit and lose titles the game adds")
    ap.add_argument("--popup", help="completion popup layout, added to PopupsLayer at the centre")
    ap.add_argument("--first", action="store_true", help="the first-screen mode choice")
    ap.add_argument("--rate", action="store_true", help="the rate-or-quit dialog")
    ap.add_argument("--percent", type=float)
    a = ap.parse_args()

    ratio = a.layout.split("/")[0]
    doc = json.load(open(os.path.join(RES, a.layout), encoding="utf-8"))
    root = doc["root"]
    W, H = a.window or doc["design"]
    r = Renderer(W, H, ratio)
    r.frames = load_frames(ratio)
    offset = W / 2 - 682 if W / H >= 1.79 else 0
    screen = {"kind": "node", "children": [root]}
    root["position"] = [offset, 0]
    for p in a.show:
        find(root, p)["visible"] = True
    for p in a.hide:
        find(root, p)["visible"] = False
    for s in a.set:
        p, v = s.split("=", 1)
        find(root, p)["text"] = v
    for p in a.disable:
        find(root, p)["_state"] = "disabled"
    if a.percent is not None:
        find(root, "Timer")["percent"] = a.percent
    for p in a.dim:
        dim(find(root, p), W, H)
    if a.titles:
        ew, eh = find(root, "ExitPopup")["size"]
        find(root, "ExitPopup")["children"].append(label("DO YOU WANT TO EXIT?", 44, [139, 27, 19, 255], [ew / 2, eh / 2 + 55]))
        find(root, "PopupsLayer/Lose")["children"].append(label("YOU LOSE", 64, [172, 227, 96, 255], [ew / 2, eh / 2 + 155]))
    if a.board:
        rng = random.Random(3)
        p1, p2 = find(root, "Pos1")["position"], find(root, "Pos2")["position"]
        d = p2[0] - p1[0]
        kinds = [rng.randint(1, a.board) for _ in range(56)] * 2
        rng.shuffle(kinds)
        cells = [(x, y) for x in range(1, 15) for y in range(1, 9)]
        removed = set(rng.sample(cells, a.remove))
        layer = find(root, "TuvosLayer")
        layer["children"] = []
        for (x, y), k in zip(cells, kinds):
            if (x, y) in removed:
                continue
            tile = {"kind": "sprite", "frame": "Tuvos/block_nomal.png", "position": [p1[0] + x * d, p1[1] + y * d],
                    "z": x * 16 + (10 - y), "children": []}
            if a.select and (x, y) == (5, 4):
                tile["children"].append({"kind": "sprite", "frame": "Tuvos/block_selected.png", "position": [32, 32]})
            tile["children"].append({"kind": "sprite", "frame": f"Tuvos/saganhimtuvo{k}.png", "position": [64 * 0.45, 64 * 0.55]})
            layer["children"].append(tile)
        if a.line:
            import math
            conect = Image.open(resolve("conect.png", ratio)).convert("RGBA")
            pts = [(3, 0), (3, 5), (9, 5), (9, 9)]
            for (ax_, ay_), (bx, by) in zip(pts, pts[1:]):
                P = (p1[0] + ax_ * d, p1[1] + ay_ * d)
                Q = (p1[0] + bx * d, p1[1] + by * d)
                length = math.hypot(Q[0] - P[0], Q[1] - P[1])
                img = conect.resize((conect.width, int(length)))
                if P[1] == Q[1]:
                    img = img.rotate(90, expand=True)
                name = f"_line{len(r.images)}"
                r.images[name] = img
                layer["children"].append({"kind": "sprite", "image": name, "z": 1000,
                                          "position": [(P[0] + Q[0]) / 2, (P[1] + Q[1]) / 2]})
    if a.popup:
        pop = json.load(open(os.path.join(RES, a.popup), encoding="utf-8"))["root"]
        pop["position"] = [W / 2, H / 2]
        find(root, "PopupsLayer")["children"].append(pop)
    if a.first:
        pop = json.load(open(os.path.join(RES, "CSD/NewGamePopupFirstTime.csb"), encoding="utf-8"))["root"]
        pop["position"] = [W / 2 - offset, H / 2]
        pop["z"] = 99
        dim(pop, W, H)
        root["children"].append(pop)
    if a.rate:
        dlg = [{"kind": "panel", "background": True, "color": [0, 0, 0], "opacity": 153, "anchor": [0.5, 0.5],
                "size": [3 * W, 3 * H], "position": [-W / 2, -H / 2]},
               {"kind": "sprite", "image": "Commons/board.png", "scale": [1.2, 0.7], "position": [W / 2, H / 2]},
               label("Please rate 5 stars to\nmake the game better!", 40, [139, 27, 19, 255], [W / 2, H / 2 + 100]),
               {"kind": "button", "normal": "Commons/rate_1.png", "position": [W / 2 - 110, H / 2 - 70]},
               {"kind": "button", "normal": "Commons/quit_1.png", "position": [W / 2 + 110, H / 2 - 70]}]
        screen["children"] += dlg
    r.draw(screen)
    r.canvas.convert("RGB").save(a.out)


if __name__ == "__main__":
    main()
