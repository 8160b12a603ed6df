"""Screen layouts in our JSON format: one description of the main screen, parameterised by the
design width, plus the mode-choice and mode-completion popups."""
import json
import os

from . import paint as P

RATIOS = {"CSD4x3": 1024, "CSD3x2": 1152, "CSD15x9": 1280, "CSD16x9": 1365}
HEIGHT = 768
PITCH = 60
BOARD_Y0 = 36                   # y of the centre of cell (0, 0)
TRAY = (940, 580)               # the 16 x 10 cells plus a 20-unit rim
TRAY_ORIGIN = (20, 560)         # centre of cell (0, 0) in the tray image (pixels, y down)
TIMER = (874, 22)
HUD_Y, TIMER_Y = 722, 652
FONT = "Commons/myFontBlack.ttf"
NUM_SMALL, NUM_BIG = "Commons/number_white.fnt", "Commons/number_big.fnt"

PLUM = P.hexrgb("#5B2A6E")
PANELS = {  # name: (width, height, header height, header colour)
    "win": (560, 400, 0, None),
    "lose": (560, 430, 105, PLUM),
    "high": (560, 400, 0, None),
    "exit": (680, 300, 0, None),
    "new": (600, 380, 0, None),
    "first": (600, 420, 0, None),
    "complete": (600, 440, 0, None),
}
PANEL_PAD = 14  # transparent margin around every panel image (its shadow)
CHIPS = {"level": (150, 56, "flag"), "score": (186, 56, "gem"), "moves": (130, 56, "shuffle")}
MENU_BUTTONS = [("New", "new"), ("Pause", "pause"), ("Top", "top"), ("Rate", "rate"),
                ("SoundOn", "sound_on"), ("SoundOff", "sound_off"), ("Exit", "exit")]


def geometry():
    return {"panels": PANELS, "chips": CHIPS, "timer": TIMER, "tray": TRAY,
            "tray_origin": TRAY_ORIGIN, "pitch": PITCH}


def centre_x(width):
    # The 16:9 layout is centred on x = 682: the game moves its root so that this point lands in
    # the middle of windows wider than 16:9.
    return 682 if width == 1365 else width // 2


def node(kind, name="", pos=(0, 0), children=None, **extra):
    n = {"kind": kind}
    if name:
        n["name"] = name
    n["position"] = [round(pos[0], 1), round(pos[1], 1)]
    n.update(extra)
    if children:
        n["children"] = children
    return n


def sprite(name, image, pos, **extra):
    return node("sprite", name, pos, image=image, **extra)


def text(name, value, pos, size, color=P.BROWN, outline=None, **extra):
    t = {"text": value, "font": FONT, "fontSize": size, "textColor": list(color[:3]) + [255]}
    if outline:
        t["outline"] = {"color": list(outline[0][:3]) + [255], "width": outline[1]}
    return node("text", name, pos, **t, **extra)


def white_text(name, value, pos, size, width=2, **extra):
    return text(name, value, pos, size, P.WHITE, ((40, 22, 10), width), **extra)


def button(name, stem, pos, pressed=True, disabled=True, **extra):
    b = {"normal": f"Commons/btn_{stem}.png"}
    if pressed:
        b["pressed"] = f"Commons/btn_{stem}_down.png"
    if disabled:
        b["disabled"] = f"Commons/btn_{stem}_off.png"
    return node("button", name, pos, **b, **extra)


def bitmap(name, value, pos, fnt):
    return node("bitmaptext", name, pos, text=value, font=fnt)


class Board:
    """Children of a popup board sprite are placed relative to the board's centre."""

    def __init__(self, panel):
        w, h = PANELS[panel][:2]
        self.cx, self.cy = w / 2 + PANEL_PAD, h / 2 + PANEL_PAD

    def at(self, dx, dy):
        return (self.cx + dx, self.cy + dy)


def board_sprite(panel, pos, children, name="Board"):
    return sprite(name, f"Commons/panel_{panel}.png", pos, children=children)


def score_pair(b, left, right, dy=62):
    """Two captioned numbers side by side: ((caption, node name), (caption, node name))."""
    out = []
    for dx, (caption, name) in ((-140, left), (140, right)):
        out.append(text("", caption, b.at(dx, dy), 26, P.hexrgb("#8A5A2B")))
        out.append(bitmap(name, "0", b.at(dx, dy - 52), NUM_BIG))
    return out


def hud(cx):
    left, right = cx - TRAY[0] / 2, cx + TRAY[0] / 2
    y = HUD_Y
    items = []
    x = left
    for chip, name, kind in (("level", "Levels", "text"), ("score", "Score", "bitmap"), ("moves", "Move", "bitmap")):
        w, h, _ = CHIPS[chip]
        items.append(sprite("", f"Commons/chip_{chip}.png", (x + w / 2, y)))
        vx = x + h + (w - h - 8) / 2  # the value sits right of the chip's round icon
        if kind == "text":
            items.append(white_text(name, "1/7", (vx, y), 25))
        else:
            items.append(bitmap(name, "0", (vx, y), NUM_SMALL))
        x += w + 6
    items.append(sprite("", "Commons/icon_clock.png", (left + 24, TIMER_Y)))
    track_w = TIMER[0] + 10
    tx = right - track_w / 2
    items.append(sprite("", "Commons/timer_track.png", (tx, TIMER_Y)))
    items.append(node("progressbar", "Timer", (tx, TIMER_Y), image="Commons/timer_fill.png", percent=100))
    return items


def menu_buttons(cx):
    right = cx + TRAY[0] / 2
    slots = ["New", "Pause", "Top", "Rate", "Sound", "Exit"]
    out = []
    for name, stem in MENU_BUTTONS:
        slot = "Sound" if name.startswith("Sound") else name
        i = slots.index(slot)
        x = right - 36 - (len(slots) - 1 - i) * 74
        extra = {"visible": False} if name == "SoundOff" else {}
        out.append(button(name, stem, (x, HUD_Y), pressed=False, **extra))
    return out


def overlay(name, cx, cy, content, card="overlay_bg"):
    bgs = [sprite(f"BG{i}", f"Commons/{card}{i}.png", (cx, cy), visible=False) for i in (0, 1)]
    return node("node", name, (0, 0), bgs + content, visible=False)


def overlays(cx, tray_cy, card="overlay_bg"):
    """The ready and pause overlays, centred on the tray at (cx, tray_cy), on the card images
    `card`0 and `card`1."""
    root = []
    root.append(overlay("ReadyLayer", cx, tray_cy, [
        white_text("", "LEVEL", (cx, tray_cy + 170), 40, 3),
        white_text("Levels", "1", (cx, tray_cy + 80), 120, 5),
        text("Mode", "CLASSIC", (cx, tray_cy - 20), 44, P.hexrgb("#FFD36B"), ((40, 22, 10), 3)),
        button("Resume", "resume", (cx, tray_cy - 150)),
    ], card))
    root.append(overlay("PauseLayer", cx, tray_cy, [
        white_text("", "PAUSED", (cx, tray_cy + 110), 80, 4),
        white_text("", "The clock is stopped", (cx, tray_cy + 30), 30, 2),
        button("Resume", "resume", (cx, tray_cy - 100)),
    ], card))
    return root


def popups(cx, cy, screen):
    """The win, lose, new-game, best-score and exit popups, centred on (cx, cy) of a screen of
    the given size."""
    root = []
    b = Board("win")
    win = node("node", "Win", (0, 0), [board_sprite("win", (cx, cy), [
        text("", "LEVEL CLEAR!", b.at(0, 140), 44),
        *score_pair(b, ("SCORE", "Scores"), ("TIME BONUS", "Bonus")),
        button("Next", "next", b.at(0, -120)),
    ])], size=screen, visible=False)
    b = Board("lose")
    # The game adds the title "YOU LOSE" 155 above the centre, onto the plum header band.
    lose = node("node", "Lose", (0, 0), [board_sprite("lose", (cx, cy), [
        *score_pair(b, ("SCORE", "Scores"), ("BEST", "BestScore"), dy=70),
        button("Replay", "replay", b.at(0, -135)),
    ])], size=screen, visible=False)
    root.append(node("node", "PopupsLayer", (0, 0), [win, lose], size=screen))

    root.append(node("node", "NewGame", (0, 0), [
        sprite("Board", "Commons/panel_new.png", (cx, cy)),
        text("", "NEW GAME", (cx, cy + 135), 44),
        button("Classic", "classic", (cx - 135, cy + 25)),
        button("Extend", "extend", (cx + 135, cy + 25)),
        text("", "7 levels", (cx - 135, cy - 35), 24, P.hexrgb("#8A5A2B")),
        text("", "13 levels", (cx + 135, cy - 35), 24, P.hexrgb("#8A5A2B")),
        button("Cancel", "cancel", (cx, cy - 122)),
    ], size=screen, visible=False))

    b = Board("high")
    root.append(node("node", "HighScore", (0, 0), [board_sprite("high", (cx, cy), [
        sprite("", "Commons/icon_trophy.png", b.at(-215, 140)),
        sprite("", "Commons/icon_trophy.png", b.at(215, 140)),
        text("", "BEST SCORES", b.at(0, 140), 44),
        *score_pair(b, ("CLASSIC", "Classic"), ("EXTEND", "Extend")),
        button("OK", "ok", b.at(0, -120)),
    ])], size=screen, visible=False))

    # The game adds the title 55 above the centre of this node's content size.
    root.append(node("node", "ExitPopup", (0, 0), [
        sprite("Board", "Commons/panel_exit.png", (cx, cy)),
        button("OK", "yes", (cx - 120, cy - 60)),
        button("Cancel", "no", (cx + 120, cy - 60)),
    ], size=screen, visible=False))
    return root


def main_layer(width):
    cx = centre_x(width)
    x0 = cx - 450
    tray_cy = BOARD_Y0 - 20 + TRAY[1] / 2
    root = [sprite(f"BG{i}", f"Commons/bg{i}.png", (cx, HEIGHT / 2), visible=False) for i in (0, 1)]
    root.append(sprite("Tray", "Commons/board_tray.png", (cx, tray_cy)))
    root += hud(cx)
    root.append(node("node", "Pos1", (x0, BOARD_Y0)))
    root.append(node("node", "Pos2", (x0 + PITCH, BOARD_Y0)))
    root.append(node("node", "TuvosLayer", (0, 0)))
    root += menu_buttons(cx)

    root += overlays(cx, tray_cy)
    root += popups(cx, HEIGHT / 2, [width, HEIGHT])
    return {"format": "vorrel-layout", "version": 1, "design": [width, HEIGHT],
            "root": node("node", "MainLayer", (0, 0), root, size=[width, HEIGHT])}


def first_time():
    w, h = PANELS["first"][:2]
    c = (w / 2, h / 2)
    kids = [
        sprite("Board", "Commons/panel_first.png", c),
        text("", "WELCOME!", (c[0], c[1] + 150), 48),
        text("", "Pick a mode to start", (c[0], c[1] + 95), 28, P.hexrgb("#8A5A2B")),
        button("Classic", "classic", (c[0] - 135, c[1] + 5)),
        button("Extend", "extend", (c[0] + 135, c[1] + 5)),
        text("", "7 levels, 600 s each", (c[0] - 135, c[1] - 60), 20, P.hexrgb("#8A5A2B")),
        text("", "13 levels, 630 s each", (c[0] + 135, c[1] - 60), 20, P.hexrgb("#8A5A2B")),
        text("", "Join two equal tiles with up to three lines", (c[0], c[1] - 140), 22, P.BROWN),
    ]
    return {"format": "vorrel-layout", "version": 1, "design": [w, h],
            "root": node("node", "NewGamePopupFirstTime", (0, 0), kids, size=[w, h], anchor=[0.5, 0.5])}


def completion(mode, other):
    w, h = PANELS["complete"][:2]
    b = Board("complete")
    # The game adds no dimming behind this popup, so it brings its own.
    shade = node("panel", "Shade", (-2000, -1500), size=[w + 4000, h + 3000], background=True, touch=True,
                 color=[0, 0, 0], opacity=153)
    board = board_sprite("complete", (w / 2, h / 2), [
        sprite("", "Commons/icon_trophy.png", b.at(0, 155)),
        text("", f"{mode.upper()} COMPLETE!", b.at(0, 95), 40),
        text("", "BEST SCORE", b.at(0, 45), 26, P.hexrgb("#8A5A2B")),
        bitmap("BestScore", "0", b.at(0, -5), NUM_BIG),
        text("", f"Try {other.upper()} next", b.at(0, -62), 22, P.hexrgb("#8A5A2B")),
        button("Replay", "replay", b.at(-135, -140)),
        button(other, other.lower(), b.at(135, -140)),
    ])
    return {"format": "vorrel-layout", "version": 1, "design": [w, h],
            "root": node("node", f"PopUpWin{mode}", (0, 0), [shade, board], size=[w, h], anchor=[0.5, 0.5])}


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, sort_keys=True, ensure_ascii=False)
        f.write("\n")


def build(res, record):
    for folder, width in RATIOS.items():
        write(os.path.join(res, folder, "MainLayer.csb"), main_layer(width))
        record(f"{folder}/MainLayer.csb", f"generated by tools/assetgen/layouts.py for a {width} x 768 design", "ours")
    write(os.path.join(res, "CSD", "NewGamePopupFirstTime.csb"), first_time())
    write(os.path.join(res, "CSD", "PopUpWinClassic.csb"), completion("Classic", "Extend"))
    write(os.path.join(res, "CSD", "PopUpWinExtend.csb"), completion("Extend", "Classic"))
    for n in ("NewGamePopupFirstTime", "PopUpWinClassic", "PopUpWinExtend"):
        record(f"CSD/{n}.csb", "generated by tools/assetgen/layouts.py", "ours")
