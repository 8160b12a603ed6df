#!/usr/bin/python3
"""The browser version in a real browser: serves the build folder on 127.0.0.1 and drives Debian's
headless Chromium through its DevTools protocol.

usage: web_test.py BUILD_WEB [DESKTOP_PROGRAM]   (the site is BUILD_WEB/site/)

Checks: the page loads without console errors and draws its first frame in time; the transferred
files fit the budget; CLASSIC and PLAY clicked with the mouse start a level, which plays at 60
frames a second; the keyboard's Escape pauses; the sound switch works; Rate opens the store page
in a new tab; a phone held upright shows the whole board and a tap starts a level; the built-in
player's Classic game with seed 1 ends as the desktop program's does; a reload keeps the best
score; a browser without persistent storage says so in the console and the game still runs.
phone_checks.py adds a phone's life cycle, installing and offline play.
Screenshots go to BUILD_WEB/test-shots/."""

import base64
import gzip
import json
import os
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from browser import Chromium, FileServer  # noqa: E402
import phone_checks  # noqa: E402

SIZE_BUDGET = 8 * 1000 * 1000
FIRST_FRAME_BUDGET_MS = 3000
# The game steps 60 times a second of the page's clock: headless Chromium paces animation frames at
# 60 a second, and a late frame catches up with more steps. A frame that comes late now and then
# is allowed for, a game step that never runs is not. (The frames drawn are reported beside it;
# on a busy machine Chromium's software GPU draws fewer.)
PLAYING_FPS_FLOOR = 57
SERVED_FILES = ["index.html", "vorrel.js", "vorrel.wasm", "vorrel.data"]
ERROR_KINDS = ("error", "assert", "exception", "log-error")


def inspect(page):
    text = page.evaluate("window.Module && Module._vorrel_inspect ? UTF8ToString(Module._vorrel_inspect()) : null")
    return json.loads(text) if text else {"running": False}


def to_css(page, point):
    """Frame pixel -> CSS pixel of the page: the frame is letterboxed, centred, in the canvas."""
    geometry = page.evaluate(
        "(() => { const c = Module.canvas, r = c.getBoundingClientRect();"
        " return [c.width, c.height, r.left, r.top, r.width, r.height]; })()")
    cw, ch, left, top, css_w, css_h = geometry
    fw, fh = inspect(page)["frame"]
    scale = min(cw / fw, ch / fh)
    ox, oy = (cw - fw * scale) / 2, (ch - fh * scale) / 2
    return (left + (ox + point[0] * scale) * css_w / cw, top + (oy + point[1] * scale) * css_h / ch)


def tap(page, point):
    x, y = to_css(page, point)
    for kind in ("touchStart", "touchEnd"):
        points = [{"x": x, "y": y}] if kind == "touchStart" else []
        page.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)
        page.pump(0.05)


def click(page, point):
    x, y = to_css(page, point)
    page.click(x, y)


def wait_state(page, test, timeout, what, press=None):
    """Waits until the game screen is up, no fade runs and `test` holds. With `press`, an ad that
    covers the game meanwhile is closed the way a person does (a click on it)."""
    end = time.monotonic() + timeout
    while True:
        state = inspect(page)
        if press and state.get("ad"):
            press(page, state["ad"])
        elif state.get("screen") and not state["transition"] and test(state):
            return state
        if time.monotonic() > end:
            raise AssertionError("timed out after %gs waiting for %s; last state %s" % (timeout, what, state))
        page.pump(0.05)


def open_game(browser, server, query="", width=1365, height=768, scale=1.0, mobile=False):
    page = browser.new_page(width, height, scale, mobile)
    page.send("Page.navigate", url=server.url("index.html" + query))
    page.wait_for("window.vorrelPage && window.vorrelPage.firstFrameMs !== null", 30, "the first frame")
    return page


def wire_bytes(page):
    """The bytes the page's requests took off the network. Per request, what its end reports, or
    what its pieces brought where its end reports none (the wasm, preloaded by the page's head and
    streamed into the compiler by a fetch of its own, ends as "aborted")."""
    ended, pieces = {}, {}
    for e in page.events:
        params = e["params"]
        if e["method"] == "Network.loadingFinished":
            ended[params["requestId"]] = params.get("encodedDataLength", 0)
        elif e["method"] == "Network.dataReceived":
            pieces[params["requestId"]] = pieces.get(params["requestId"], 0) + params.get("encodedDataLength", 0)
    return sum(max(ended.get(r, 0), pieces.get(r, 0)) for r in set(ended) | set(pieces))


def errors_of(page):
    return page.console_lines(ERROR_KINDS)


def start_level(page, press):
    """From the first screen: CLASSIC, then PLAY on the ready screen; returns the playing state."""
    state = wait_state(page, lambda s: s["firstTime"] and s["classic"], 30, "the mode choice")
    press(page, state["classic"])
    state = wait_state(page, lambda s: s["ready"] and s["resume"], 15, "the ready screen after CLASSIC", press)
    press(page, state["resume"])
    return wait_state(page, lambda s: s["playing"], 10, "play after PLAY", press)


def check_board_shown(page, state, shot_path):
    """The board and every tile lie inside the frame, and the screenshot shows tiles there."""
    page.screenshot(shot_path)  # first, so that a failure can be looked at
    fw, fh = state["frame"]
    tray, tiles = state["tray"], state["tileBox"]
    assert tray, "no board on screen: %s" % state
    assert tray[0] >= -1 and tray[1] >= -1 and tray[2] <= fw + 1 and tray[3] <= fh + 1, \
        "the board %s reaches outside the %gx%g frame" % (tray, fw, fh)
    if not tiles:
        return
    assert tray[0] - 1 <= tiles[0] and tiles[2] <= tray[2] + 1 and tray[1] - 1 <= tiles[1] and tiles[3] <= tray[3] + 1, \
        "tiles %s outside the board %s" % (tiles, tray)
    # Checked on a screenshot in CSS pixels (reading the full device-pixel one takes long in Python).
    css_w = page.evaluate("window.innerWidth")
    css_h = page.evaluate("window.innerHeight")
    raw = base64.b64decode(page.send("Page.captureScreenshot", format="png", clip={
        "x": 0, "y": 0, "width": css_w, "height": css_h, "scale": 1})["data"])
    image = png.decode(raw)
    colours, dark = set(), 0
    # 14 x 8 cells, or 8 x 14 on an upright frame (the board turned a quarter).
    cols, rows = (14, 8) if tiles[2] - tiles[0] > tiles[3] - tiles[1] else (8, 14)
    for r in range(rows):
        for c in range(cols):
            fx = tiles[0] + (c + 0.5) * (tiles[2] - tiles[0]) / cols
            fy = tiles[1] + (r + 0.5) * (tiles[3] - tiles[1]) / rows
            x, y = to_css(page, (fx, fy))
            pixel = image.pixel(x * image.width / css_w, y * image.height / css_h)
            colours.add(pixel)
            dark += max(pixel) < 16
    assert dark == 0, "%d tile centres are black in %s" % (dark, shot_path)
    assert len(colours) >= 20, "only %d colours over the tiles in %s" % (len(colours), shot_path)


class Run:
    def __init__(self, build, desktop):
        self.build = build
        self.site = os.path.join(build, "site")
        self.desktop = desktop
        self.shots = os.path.join(build, "test-shots")
        os.makedirs(self.shots, exist_ok=True)
        self.passed, self.failed = 0, 0
        self.figures = {}
        self.after_failure = None

    def check(self, name, body):
        try:
            body()
        except Exception as e:  # a failed check is reported and the others still run
            self.failed += 1
            print("FAIL %s: %s" % (name, e))
            if not isinstance(e, AssertionError):
                traceback.print_exc()
            if self.after_failure:
                self.after_failure()
        else:
            self.passed += 1
            print("ok   %s" % name)
        sys.stdout.flush()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    desktop = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(build), "build", "vorrel")
    run = Run(build, desktop)
    for name in SERVED_FILES:
        if not os.path.exists(os.path.join(run.site, name)):
            print("web_test: %s is missing: run make web" % os.path.join(run.site, name))
            return 1
    server = FileServer(run.site)
    browser = Chromium()
    run.after_failure = browser.close_open_pages
    try:
        checks(run, server, browser)
    finally:
        browser.close()
        server.close()
    for key, value in run.figures.items():
        print("figure %s: %s" % (key, value))
    print("%d passed, %d failed" % (run.passed, run.failed))
    return 1 if run.failed else 0


def checks(run, server, browser):
    desktop_page = {}

    def sizes():
        raw = {n: os.path.getsize(os.path.join(run.site, n)) for n in SERVED_FILES}
        zipped = {}
        for n in SERVED_FILES:
            with open(os.path.join(run.site, n), "rb") as f:
                zipped[n] = len(gzip.compress(f.read(), 9))
        run.figures["bytes raw"] = "%d (%s)" % (sum(raw.values()), ", ".join("%s %d" % kv for kv in raw.items()))
        run.figures["bytes gzipped"] = "%d (%s)" % (sum(zipped.values()),
                                                    ", ".join("%s %d" % kv for kv in zipped.items()))
        assert sum(raw.values()) <= SIZE_BUDGET, "%d bytes, over the budget of %d" % (sum(raw.values()), SIZE_BUDGET)

    def first_load():
        page = open_game(browser, server)
        page.pump(1.0)
        first = page.evaluate("vorrelPage.firstFrameMs")
        timings = [round(first)]
        if first > FIRST_FRAME_BUDGET_MS:
            # Once more in a new tab (nothing is cached: the server forbids it), so that one spike of
            # load elsewhere on the machine does not decide; both times are reported.
            browser.close_page(page)
            page = open_game(browser, server)
            page.pump(1.0)
            first = min(first, page.evaluate("vorrelPage.firstFrameMs"))
            timings.append(round(page.evaluate("vorrelPage.firstFrameMs")))
        desktop_page["page"] = page
        run.figures["first frame ms"] = ", ".join(str(t) for t in timings)
        transferred = wire_bytes(page)
        run.figures["bytes transferred"] = transferred
        assert not errors_of(page), "console errors: %s" % errors_of(page)
        assert first <= FIRST_FRAME_BUDGET_MS, "first frame after %d ms" % first
        assert transferred <= SIZE_BUDGET, "%d bytes transferred" % transferred
        state = wait_state(page, lambda s: s["firstTime"], 10, "the first screen")
        check_board_shown(page, state, os.path.join(run.shots, "first-screen-1365x768.png"))

    def mouse_starts_level():
        page = desktop_page["page"]
        # (Headless Chromium lets audio run before any gesture, so only the state after one is checked.)
        audio = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        state = start_level(page, click)
        assert page.evaluate(audio) == "running", "audio after the first click: %s" % page.evaluate(audio)
        assert state["level"] == 1 and state["tiles"] == 112, state
        events = [e.get("event_name") for e in page.evaluate("vorrelPage.analytics")]
        assert "Touch_Ready" in events, "the page's analytics hook saw %s" % events
        page.pump(0.5)
        check_board_shown(page, inspect(page), os.path.join(run.shots, "play-1365x768.png"))

    def playing_fps():
        page = desktop_page["page"]
        assert inspect(page)["playing"]
        # Best of three windows of four seconds, as benchmarks take it: a spike of load elsewhere on
        # the machine does not decide.
        tries = []
        for _ in range(3):
            before = page.evaluate("[vorrelPage.steps, vorrelPage.frames, performance.now()]")
            page.pump(4.0)
            after = page.evaluate("[vorrelPage.steps, vorrelPage.frames, performance.now()]")
            seconds = (after[2] - before[2]) / 1000
            tries.append(((after[0] - before[0]) / seconds, (after[1] - before[1]) / seconds))
            if tries[-1][0] >= PLAYING_FPS_FLOOR:
                break
        steps, drawn = max(tries)
        run.figures["game steps a second playing"] = round(steps, 1)
        run.figures["frames drawn a second playing"] = round(drawn, 1)
        run.figures["load average"] = round(os.getloadavg()[0], 1)
        assert steps >= PLAYING_FPS_FLOOR, "game steps a second while playing: %s" % [round(t[0], 1) for t in tries]
        # Nobody touches the board: only the timer bar moves, a pixel now and then.
        assert drawn <= steps / 2, "frames drawn a second in a level nobody plays: %s" % [round(t[1], 1) for t in tries]

    def escape_pauses():
        page = desktop_page["page"]
        page.key("Escape", "Escape", 27)
        wait_state(page, lambda s: s["paused"], 5, "the pause screen after Escape")
        page.key("Escape", "Escape", 27)
        wait_state(page, lambda s: s["playing"], 5, "play again after a second Escape")

    def sound_switch():
        page = desktop_page["page"]
        state = inspect(page)
        assert state["sound"] and state["soundOn"], "sound is not on at the start: %s" % state
        click(page, state["soundOn"])
        state = wait_state(page, lambda s: not s["sound"] and s["soundOff"], 5, "sound off")
        assert not state["music"], "music still plays with the sound off"
        click(page, state["soundOff"])
        state = wait_state(page, lambda s: s["sound"] and s["music"], 5, "sound and music back on")

    def resize_keeps_picture_clickable():
        page = desktop_page["page"]
        page.send("Emulation.setDeviceMetricsOverride", width=1024, height=900, deviceScaleFactor=1.5, mobile=False)
        page.wait_for("Module.canvas.width === 1536 && Module.canvas.height === 1350", 10,
                      "the canvas to follow the window (1024 x 900 at 1.5 device pixels a CSS pixel)")
        page.pump(0.5)
        state = inspect(page)
        # The frame keeps its size and shape, letterboxed in the new canvas: clicks still land.
        assert state["frame"] == [1365, 768], state["frame"]
        click(page, state["soundOn"])
        state = wait_state(page, lambda s: not s["sound"], 5, "sound off by a click after the resize")
        click(page, state["soundOff"])
        wait_state(page, lambda s: s["sound"], 5, "sound on again")
        page.screenshot(os.path.join(run.shots, "play-resized-1024x900.png"))

    def rate_opens_tab():
        page = desktop_page["page"]
        page.send("Target.setDiscoverTargets", discover=True)
        click(page, inspect(page)["rate"])
        end = time.monotonic() + 5
        while True:
            opened = [e["params"]["targetInfo"] for e in page.events if e["method"] in
                      ("Target.targetCreated", "Target.targetInfoChanged")
                      and e["params"]["targetInfo"].get("type") == "page"
                      and e["params"]["targetInfo"].get("url", "").startswith("https://")]
            if opened or time.monotonic() > end:
                break
            page.pump(0.1)
        assert opened, "no new tab with the store page"
        run.figures["rate link"] = opened[0]["url"]
        browser.close_target(opened[0]["targetId"])
        page.send("Page.bringToFront")

    def phone_portrait():
        page = open_game(browser, server, "", 390, 844, 2.0, mobile=True)
        state = inspect(page)
        assert state["frame"] == [780, 1688], "frame %s for a 390x844 page at 2 device pixels a CSS pixel" % state["frame"]
        check_board_shown(page, wait_state(page, lambda s: s["firstTime"], 30, "the first screen"),
                          os.path.join(run.shots, "first-screen-390x844.png"))
        state = start_level(page, tap)
        page.pump(0.5)
        check_board_shown(page, inspect(page), os.path.join(run.shots, "play-390x844.png"))
        assert not errors_of(page), "console errors: %s" % errors_of(page)
        browser.close_page(page)

    def autoplay_matches_desktop():
        with tempfile.TemporaryDirectory() as data:
            out = subprocess.run([run.desktop, "--headless", "--autoplay", "--seed", "1", "--mode", "classic",
                                  "--data-dir", data], capture_output=True, text=True, timeout=600)
        assert out.returncode == 0, "the desktop program failed: %s" % out.stderr
        desktop = json.loads(out.stdout.strip().splitlines()[-1])
        page = open_game(browser, server, "?autoplay=1&seed=1&mode=classic&games=1")
        desktop_page["autoplay"] = page
        end = time.monotonic() + 300
        while True:
            lines = [t for t in page.console_lines(("log",)) if t.startswith('{"result"')]
            if lines or time.monotonic() > end:
                break
            page.pump(0.5)
        assert lines, "no summary line from the page's built-in player"
        web = json.loads(lines[0])
        run.figures["autoplay browser"] = lines[0]
        run.figures["autoplay desktop"] = json.dumps(desktop, separators=(",", ":"))
        for key in ("result", "levels_cleared", "reshuffles_left"):
            assert web[key] == desktop[key], "%s: browser %s, desktop %s" % (key, web[key], desktop[key])
        assert not errors_of(page), "console errors: %s" % errors_of(page)
        desktop_page["best"] = web["best_score"]

    def reload_keeps_best():
        page = desktop_page["autoplay"]
        best = desktop_page["best"]
        assert best > 0
        page.wait_for("vorrelPage.stored > 0 && !Module.vorrelStorage.busy", 10, "the best score to be stored")
        page.send("Page.navigate", url=server.url("index.html"))
        page.wait_for("window.vorrelPage && window.vorrelPage.firstFrameMs !== null", 30, "the first frame after reload")
        state = wait_state(page, lambda s: True, 10, "the game screen after reload")
        assert state["best"][0] == best, "best score %s after the reload, %s before" % (state["best"][0], best)
        # One tab plays at a time: the next check's tab would wait for this one.
        browser.close_page(page)

    def storage_failure_reported():
        page = browser.new_page(1365, 768)
        # A browser that refuses persistent storage (as some private modes do).
        page.send("Page.addScriptToEvaluateOnNewDocument",
                  source="Object.defineProperty(window, 'indexedDB', { get() { throw new Error('no storage here'); } });")
        page.send("Page.navigate", url=server.url("index.html"))
        page.wait_for("window.vorrelPage && window.vorrelPage.firstFrameMs !== null", 30, "the first frame")
        page.pump(0.5)
        errors = errors_of(page)
        assert any("stored data" in e for e in errors), "no console error about the storage: %s" % errors
        # This time from the keyboard alone: the focus starts on CLASSIC, then on PLAY.
        wait_state(page, lambda s: s["firstTime"], 30, "the mode choice")
        page.key("Enter", "Enter", 13)
        wait_state(page, lambda s: s["ready"], 15, "the ready screen after Enter", click)
        page.key("Enter", "Enter", 13)
        state = wait_state(page, lambda s: s["playing"], 10, "play after a second Enter", click)
        assert state["tiles"] == 112, state
        browser.close_page(page)

    run.check("sizes within the budget", sizes)
    run.check("first load: no console errors, first frame in time", first_load)
    run.check("CLASSIC and PLAY with the mouse start a level", mouse_starts_level)
    run.check("60 frames a second while playing", playing_fps)
    run.check("Escape pauses and resumes", escape_pauses)
    run.check("the sound switch", sound_switch)
    run.check("a resized window keeps the picture whole and clickable", resize_keeps_picture_clickable)
    run.check("Rate opens the store page in a new tab", rate_opens_tab)

    def failed_store_reported():
        page = desktop_page["page"]
        assert not errors_of(page), "console errors before: %s" % errors_of(page)
        stored = page.evaluate("vorrelPage.stored")
        # The browser's storage starts refusing (a full disk, a revoked permission).
        page.evaluate("IDBDatabase.prototype.transaction = function () { throw new Error('QuotaExceededError'); }; 1")
        click(page, inspect(page)["soundOn"])  # the sound setting is stored
        page.wait_for("vorrelPage.storeFailures > 0", 10, "the failed store to be counted")
        errors = errors_of(page)
        assert any("could not be stored" in e and "QuotaExceededError" in e for e in errors), errors
        assert page.evaluate("vorrelPage.stored") == stored

    run.check("a store the browser refuses is reported in the console", failed_store_reported)

    if "page" in desktop_page:
        browser.close_page(desktop_page["page"])
    run.check("a phone held upright shows the whole board; a tap starts a level", phone_portrait)
    run.check("autoplay Classic seed 1 ends as on the desktop", autoplay_matches_desktop)
    run.check("a reload keeps the best score", reload_keeps_best)
    run.check("a browser without storage says so, and the keyboard starts a level", storage_failure_reported)
    phone_checks.checks(run, server, browser)
    upright_checks(run, server, browser)


# The board's middle on a phone of three device pixels a CSS pixel, against one of one scaled up
# bicubically: a picture drawn at the screen's resolution carries far more fine detail.
SHARP_AT_THREE = 2.0


def screenshot_luma(page, box):
    """The luma of the page's pixels in CSS box [x0, y0, x1, y1], at its device pixels."""
    import numpy
    x0, y0, x1, y1 = box
    raw = base64.b64decode(page.send("Page.captureScreenshot", format="png", clip={
        "x": x0, "y": y0, "width": x1 - x0, "height": y1 - y0, "scale": 1})["data"])
    image = png.decode(raw)
    rgb = numpy.array([list(row) for row in image.rows], dtype=numpy.float64)
    rgb = rgb.reshape(image.height, image.width, image.channels)[:, :, :3]
    return rgb @ numpy.array([0.299, 0.587, 0.114])


def cubic(t):
    """Keys' cubic convolution (a = -0.5), as image programs' bicubic scaling."""
    import numpy
    t = numpy.abs(t)
    return numpy.where(t < 1, (1.5 * t - 2.5) * t * t + 1, numpy.where(t < 2, ((-0.5 * t + 2.5) * t - 4) * t + 2, 0))


def bicubic_up(luma, k):
    """`luma` scaled up k times each way, bicubically (edges clamped)."""
    import numpy

    def weights(n):
        u = (numpy.arange(n * k) + 0.5) / k - 0.5
        base = numpy.floor(u).astype(int)
        m = numpy.zeros((n * k, n))
        for i in range(-1, 3):
            numpy.add.at(m, (numpy.arange(n * k), numpy.clip(base + i, 0, n - 1)), cubic(u - (base + i)))
        return m / m.sum(axis=1, keepdims=True)

    return weights(luma.shape[0]) @ luma @ weights(luma.shape[1]).T


def laplacian_energy(luma):
    """Mean squared 4-neighbour Laplacian over the inner pixels."""
    d = 4 * luma[1:-1, 1:-1] - luma[:-2, 1:-1] - luma[2:, 1:-1] - luma[1:-1, :-2] - luma[1:-1, 2:]
    return float((d * d).mean())


# Phones held upright and turned: the board turned a quarter, sizes a finger can hit, and a turn in
# either direction mid-level keeps the game and shows what a fresh load at the new shape shows.
PHONE_SHAPES = [(390, 844), (360, 640), (844, 390), (820, 1180)]
PHONE_RATIO = 2.0
TAP_FLOOR_CSS = 40  # where the shape leaves room for it: 390 x 844 and 820 x 1180


def set_phone_shape(page, width, height):
    page.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
              deviceScaleFactor=PHONE_RATIO, mobile=True)
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)


def measured_layout(state):
    """What the picture's geometry comes to, in device pixels: how the board lies and a tile."""
    return {"upright": state["upright"], "tile": state["tileWidth"], "frame": state["frame"]}


def upright_checks(run, server, browser):
    fresh = {}

    def sizes_by_shape():
        for width, height in PHONE_SHAPES:
            page = open_game(browser, server, "", width, height, PHONE_RATIO, mobile=True)
            state = start_level(page, tap)
            page.pump(0.3)
            state = inspect(page)
            page.screenshot(os.path.join(run.shots, "phone-%dx%d.png" % (width, height)))
            fw, fh = state["frame"]
            assert [fw, fh] == [width * PHONE_RATIO, height * PHONE_RATIO], "frame %s at %dx%d" % (state["frame"], width, height)
            assert state["upright"] == (width < height), "%dx%d: the board lies %s" % (
                width, height, "upright" if state["upright"] else "wide")
            box = state["shownBox"]
            assert box[0] >= -1 and box[1] >= -1 and box[2] <= fw + 1 and box[3] <= fh + 1, \
                "%dx%d: something is cut: %s in a %gx%g frame" % (width, height, box, fw, fh)
            tile, button = state["tileWidth"] / PHONE_RATIO, state["smallestButton"] / PHONE_RATIO
            run.figures["tap sizes %dx%d" % (width, height)] = "tile %.1f CSS px, smallest button %.1f CSS px" % (tile, button)
            if (width, height) in ((390, 844), (820, 1180)):
                assert tile >= TAP_FLOOR_CSS and button >= TAP_FLOOR_CSS, \
                    "%dx%d: tile %.1f, smallest button %.1f CSS px" % (width, height, tile, button)
            fresh[(width, height)] = measured_layout(state)
            assert not errors_of(page), "console errors: %s" % errors_of(page)
            browser.close_page(page)

    def kept(state):
        return {k: state[k] for k in ("tiles", "score", "level", "moves", "selected", "cursor", "playing")}

    def turns_mid_level():
        page = open_game(browser, server, "", 390, 844, PHONE_RATIO, mobile=True)
        start_level(page, tap)
        state = inspect(page)
        # The top-left tile of the full board, selected by a tap.
        half = state["tileWidth"] / 2
        corner = (state["tileBox"][0] + half, state["tileBox"][1] + half)
        tap(page, corner)
        state = wait_state(page, lambda s: s["selected"], 5, "a selected tile")
        for width, height in ((844, 390), (390, 844)):
            before, started = kept(state), time.monotonic()
            time_before = state["timeLeft"]
            set_phone_shape(page, width, height)
            state = wait_state(page, lambda s: s["frame"] == [width * PHONE_RATIO, height * PHONE_RATIO], 10,
                               "the frame of the turned %dx%d page" % (width, height))
            page.pump(0.3)
            state = inspect(page)
            page.screenshot(os.path.join(run.shots, "turned-to-%dx%d.png" % (width, height)))
            assert kept(state) == before, "the turn to %dx%d changed the game: %s, was %s" % (width, height, kept(state), before)
            ran = time_before - state["timeLeft"]
            assert 0 <= ran <= time.monotonic() - started + 0.5, "the clock went %.2f s in %.2f s" % (
                ran, time.monotonic() - started)
            want = fresh.get((width, height)) or {}
            got = measured_layout(state)
            assert got["upright"] == (width < height) and got["frame"] == want.get("frame", got["frame"]), (got, want)
            if want:
                assert abs(got["tile"] - want["tile"]) <= 1, "tile %.1f px after the turn, %.1f on a fresh load" % (
                    got["tile"], want["tile"])
        # Still played by touch after both turns: the selected tile is let go.
        half = state["tileWidth"] / 2
        tap(page, (state["tileBox"][0] + half, state["tileBox"][1] + half))
        wait_state(page, lambda s: s["selected"] is None, 5, "the tile let go after the turns")
        assert not errors_of(page), "console errors: %s" % errors_of(page)
        browser.close_page(page)

    def upright_autoplay():
        with tempfile.TemporaryDirectory() as data:
            out = subprocess.run([run.desktop, "--headless", "--autoplay", "--seed", "1", "--mode", "classic",
                                  "--data-dir", data], capture_output=True, text=True, timeout=600)
        assert out.returncode == 0, "the desktop program failed: %s" % out.stderr
        wide = json.loads(out.stdout.strip().splitlines()[-1])
        page = open_game(browser, server, "?autoplay=1&seed=1&mode=classic&games=1", 390, 844, PHONE_RATIO, mobile=True)
        end = time.monotonic() + 300
        while True:
            lines = [t for t in page.console_lines(("log",)) if t.startswith('{"result"')]
            if lines or time.monotonic() > end:
                break
            page.pump(0.5)
        assert lines, "no summary line from the upright page's built-in player"
        upright = json.loads(lines[0])
        run.figures["autoplay upright phone"] = lines[0]
        for key in ("result", "levels_cleared", "reshuffles_left"):
            assert upright[key] == wide[key], "%s: upright phone %s, wide desktop %s" % (key, upright[key], wide[key])
        assert not errors_of(page), "console errors: %s" % errors_of(page)
        browser.close_page(page)

    def sharp_at_three():
        crops = {}
        for ratio in (1.0, 3.0):
            page = open_game(browser, server, "?seed=1&noads=1", 390, 844, ratio, mobile=True)
            state = start_level(page, tap)
            page.pump(0.5)
            state = wait_state(page, lambda s: s["playing"] and not s["selected"], 10, "a still board")
            # The board's middle, its central fifth each way, in CSS pixels (the same at both ratios).
            x0, y0, x1, y1 = state["tileBox"]
            k = ratio
            box = [round(v / k) for v in (x0 + (x1 - x0) * 2 / 5, y0 + (y1 - y0) * 2 / 5,
                                          x0 + (x1 - x0) * 3 / 5, y0 + (y1 - y0) * 3 / 5)]
            crops[ratio] = (box, screenshot_luma(page, box))
            browser.close_page(page)
        (box1, small), (box3, large) = crops[1.0], crops[3.0]
        assert box1 == box3, "the board's middle is at %s at one device pixel a CSS pixel, %s at three" % (box1, box3)
        assert large.shape == (small.shape[0] * 3, small.shape[1] * 3), "%s against %s" % (large.shape, small.shape)
        ratio = laplacian_energy(large) / laplacian_energy(bicubic_up(small, 3))
        run.figures["DPR-3 board detail over DPR-1 blown up"] = "%.2f" % ratio
        assert ratio >= SHARP_AT_THREE, "the DPR-3 board has %.2f times the detail of the DPR-1 one blown up" % ratio

    run.check("tile and button sizes on phones upright and sideways", sizes_by_shape)
    run.check("a DPR-3 phone's board carries its own pixels' detail", sharp_at_three)
    run.check("a phone turned mid-level both ways keeps the game and shows a fresh load's picture", turns_mid_level)
    run.check("autoplay on an upright phone plays the wide game", upright_autoplay)


if __name__ == "__main__":
    sys.exit(main())
