"""The browser version as a phone plays it (Chromium with phone metrics and touch events only): sound
from the first tap, the focus frame only after a key, a hidden page's audio, the back gesture, the
screen's wake lock, a tap while another finger rests, the ad's words; and the site: installable,
kept for playing offline, replaced by a new build, and nothing in its folder but the site.
web_test.py runs these after its own checks."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import time

from browser import FileServer, ProtocolError

AUDIO_STATE = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
PHONE = (390, 844, 2.0)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


# Headless Chromium lets audio run before any gesture. The rule a phone's browser keeps is put back
# for the test: a context starts suspended and resume() works only once the page has had a gesture
# (the end of a touch is one, its start is not).
AUTOPLAY_RULE = """(() => {
  const Real = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = class extends Real {
    constructor(...args) { super(...args); if (!navigator.userActivation.hasBeenActive) super.suspend(); }
    resume() { return navigator.userActivation.hasBeenActive ? super.resume() : Promise.resolve(); }
  };
})();"""


def open_phone(browser, server, w):
    page = browser.new_page(*PHONE, mobile=True)
    page.send("Page.addScriptToEvaluateOnNewDocument", source=AUTOPLAY_RULE)
    page.send("Page.navigate", url=server.url("index.html"))
    page.wait_for("window.vorrelPage && window.vorrelPage.firstFrameMs !== null", 30, "the first frame")
    return page


def reload(page):
    """Reloads and waits for the new page's first frame."""
    page.evaluate("window.beforeReload = true")
    page.send("Page.reload", ignoreCache=False)
    end = time.monotonic() + 30
    while True:
        try:
            if page.evaluate("!window.beforeReload && !!window.vorrelPage && window.vorrelPage.firstFrameMs !== null"):
                return
        except ProtocolError:
            pass  # the old page went while it was asked
        if time.monotonic() > end:
            raise AssertionError("no first frame 30 s after the reload")
        page.pump(0.1)


def touch(page, kind, points):
    """One touch event; `points` are the fingers on the glass after it, as (x, y, id) in CSS pixels."""
    page.send("Input.dispatchTouchEvent", type=kind,
              touchPoints=[{"x": x, "y": y, "id": i} for x, y, i in points])
    page.pump(0.05)


def set_hidden(page, hidden):
    """Hides the page as a phone does when another app comes up (the window is minimised), or shows it."""
    window = page.send("Browser.getWindowForTarget")["windowId"]
    page.send("Browser.setWindowBounds", windowId=window,
              bounds={"windowState": "minimized" if hidden else "normal"})
    page.wait_for("document.visibilityState === '%s'" % ("hidden" if hidden else "visible"), 5,
                  "the page to be %s" % ("hidden" if hidden else "shown"))


def go_back(page):
    """The back gesture: the browser goes one entry back in the tab's history."""
    history = page.send("Page.getNavigationHistory")
    index = history["currentIndex"]
    assert index > 0, "no history entry to go back to: %s" % history
    page.send("Page.navigateToHistoryEntry", entryId=history["entries"][index - 1]["id"])
    page.pump(0.2)


def cache_names(page):
    return page.evaluate("caches.keys()")


def worker_files(site, scale=None):
    """The worker's cache name and files for a page of picture set `scale` (1, 2, 3); without one,
    every file the worker names."""
    with open(os.path.join(site, "sw.js")) as f:
        text = f.read()
    version = re.search(r"const VERSION = '([^']+)'", text).group(1)
    files = re.findall(r"^  '\./([^']+)',$", text, re.M)
    sets = {int(n): re.findall(r"'\./([^']+)'", named) for n, named in re.findall(r"^  (\d): \[(.*)\],$", text, re.M)}
    if scale is None:
        return version, files + [f for named in sets.values() for f in named]
    return "%s-%dx" % (version, scale), files + sets.get(scale, [])


def checks(run, server, browser):
    import web_test as w  # the shared helpers (web_test imports this module first)

    phone = {}

    def touch_sound_and_focus():
        page = open_phone(browser, server, w)
        phone["page"] = page
        page.send("Browser.grantPermissions", permissions=["wakeLockScreen"], origin=server.url("")[:-1])
        state = w.wait_state(page, lambda s: s["firstTime"] and s["classic"], 30, "the mode choice")
        # Nothing has been touched: the browser keeps the audio asleep, and no focus frame shows.
        assert page.evaluate(AUDIO_STATE) == "suspended", "audio before any tap: %s" % page.evaluate(AUDIO_STATE)
        assert not state["focusFrame"], "the keyboard's focus frame shows before any key"
        state = w.start_level(page, w.tap)
        for _ in range(6):  # taps on the board
            w.tap(page, ((state["tileBox"][0] + state["tileBox"][2]) / 2, (state["tileBox"][1] + state["tileBox"][3]) / 2))
        page.pump(0.3)
        audio = page.evaluate(AUDIO_STATE)
        assert audio == "running", "the audio context is %s after a touch-only start" % audio
        state = w.inspect(page)
        assert state["music"] and not state["focusFrame"], state
        page.key("Tab", "Tab", 9)
        w.wait_state(page, lambda s: s["focusFrame"], 5, "the focus frame after Tab")
        assert not w.errors_of(page), "console errors: %s" % w.errors_of(page)

    def wake_lock_follows_play():
        page = phone["page"]
        w.wait_state(page, lambda s: s["playing"], 5, "play")
        page.wait_for("vorrelPage.wakeLockHeld()", 5, "the wake lock while a level is played")

    def hidden_page_suspends_audio():
        page = phone["page"]
        set_hidden(page, True)
        page.wait_for("Module.SDL2.audioContext.state === 'suspended'", 5, "the audio to sleep in a hidden page")
        assert not page.evaluate("vorrelPage.wakeLockHeld()"), "the wake lock is held in a hidden page"
        set_hidden(page, False)
        page.wait_for("Module.SDL2.audioContext.state === 'running'", 5, "the audio back when the page shows")
        page.wait_for("vorrelPage.wakeLockHeld()", 5, "the wake lock back when the page shows")

    def two_finger_tap():
        page = phone["page"]
        state = w.wait_state(page, lambda s: s["playing"] and s["sound"], 5, "play with the sound on")
        fw, fh = state["frame"]
        thumb = w.to_css(page, (fw * 0.02, fh * 0.98))
        finger = w.to_css(page, state["soundOn"])
        # (A touch end names the fingers that lift.)
        touch(page, "touchStart", [(thumb[0], thumb[1], 1)])
        touch(page, "touchStart", [(thumb[0], thumb[1], 1), (finger[0], finger[1], 2)])
        touch(page, "touchEnd", [(finger[0], finger[1], 2)])  # the thumb rests
        state = w.wait_state(page, lambda s: not s["sound"], 5, "sound off by a second finger's tap")
        finger = w.to_css(page, state["soundOff"])
        touch(page, "touchStart", [(thumb[0], thumb[1], 1), (finger[0], finger[1], 3)])
        touch(page, "touchEnd", [(finger[0], finger[1], 3)])
        touch(page, "touchEnd", [(thumb[0], thumb[1], 1)])
        w.wait_state(page, lambda s: s["sound"], 5, "sound on again by a third finger's tap")

    def back_gesture_pauses():
        page = phone["page"]
        w.wait_state(page, lambda s: s["playing"], 5, "play")
        page.evaluate("window.stillThisPage = true")
        go_back(page)
        state = w.wait_state(page, lambda s: s["paused"], 5, "the pause screen after the back gesture",
                             press=w.tap)
        assert page.evaluate("window.stillThisPage === true"), "the back gesture left the page"
        assert not page.evaluate("vorrelPage.wakeLockHeld()"), "the wake lock is held on the pause screen"
        assert not state["focusFrame"], "the back gesture showed the keyboard's focus frame"
        go_back(page)  # the page kept its entry: a second back goes on playing
        w.wait_state(page, lambda s: s["playing"], 5, "play after a second back gesture", press=w.tap)
        assert page.evaluate("window.stillThisPage === true"), "the second back gesture left the page"
        page.wait_for("vorrelPage.wakeLockHeld()", 5, "the wake lock again in play")

    def ad_words_for_touch():
        page = phone["page"]
        state = w.wait_state(page, lambda s: s["playing"], 5, "play")
        # The Pause button shows an ad when one is loaded (the simulated network loads in a second).
        page.pump(1.5)
        button = state["pause"]
        assert button, "no Pause button in the state: %s" % state
        w.tap(page, button)
        state = w.wait_state(page, lambda s: s["ad"] or s["paused"], 5, "an ad or the pause screen")
        end = time.monotonic() + 5
        while not state["ad"] and time.monotonic() < end:
            page.pump(0.1)
            state = w.inspect(page)
        assert state["ad"], "no ad after Pause: %s" % state
        assert state["adTitle"] == "Advertisement \u2014 tap to close", state["adTitle"]
        w.tap(page, state["ad"])
        w.wait_state(page, lambda s: s["paused"] and not s["ad"], 5, "the pause screen after the ad")
        go_back(page)
        w.wait_state(page, lambda s: s["playing"], 5, "play after a back gesture on the pause screen")
        browser.close_page(page)

    def loading_bar():
        # A slow phone network: the bar counts the bytes before the first frame, and goes at it.
        page = browser.new_page(*PHONE, mobile=True)
        page.send("Network.setCacheDisabled", cacheDisabled=True)
        page.send("Network.setBypassServiceWorker", bypass=True)  # the earlier pages' offline copy
        page.send("Network.emulateNetworkConditions", offline=False, latency=50,
                  downloadThroughput=2000000 / 8, uploadThroughput=750000 / 8)
        page.send("Page.navigate", url=server.url("index.html"))
        shown = page.wait_for(
            "window.vorrelPage && vorrelPage.firstFrameMs === null && vorrelPage.bytesLoaded > 500000 && "
            "getComputedStyle(document.getElementById('loading')).display !== 'none' && "
            "[document.getElementById('loading-bytes').textContent, document.getElementById('loading-bar').style.width]",
            60, "the loading bar counting")
        run.figures["loading bar"] = "%s, %s" % tuple(shown)
        assert re.fullmatch(r"\d+\.\d of \d+\.\d MB", shown[0]), shown
        page.send("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
        page.wait_for("vorrelPage.firstFrameMs !== null", 60, "the first frame")
        assert page.evaluate("getComputedStyle(document.getElementById('loading')).display") == "none", \
            "the loading bar stays after the first frame"
        browser.close_page(page)

    def installable():
        page = w.open_game(browser, server, "", *PHONE, mobile=True)
        page.pump(0.5)
        errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
        manifest = page.send("Page.getAppManifest")
        run.figures["installability errors"] = errors
        assert errors == [], "installability errors: %s" % errors
        assert not manifest.get("errors"), manifest.get("errors")
        browser.close_page(page)

    def offline_and_new_build():
        # A copy of the site on its own address, so that its worker and cache are its own.
        with tempfile.TemporaryDirectory() as root:
            site = os.path.join(root, "site")
            shutil.copytree(run.site, site)
            own = FileServer(site)
            port = own.port
            page = w.open_game(browser, own, "", *PHONE, mobile=True)
            scale = page.evaluate("vorrelPage.pictureScale")
            name, files = worker_files(site, scale)
            page.wait_for("navigator.serviceWorker.controller !== null || "
                          "navigator.serviceWorker.ready.then(r => !!r.active)", 30, "the service worker")
            page.wait_for("caches.keys().then(k => k.includes('%s'))" % name, 30, "the cache %s" % name)
            page.wait_for("caches.open('%s').then(c => c.keys()).then(k => k.length === %d)" % (name, len(files)), 30,
                          "all %d files in the cache" % len(files))
            own.close()
            # No server: the reload comes from the cache, and a tap plays.
            reload(page)
            state = w.start_level(page, w.tap)
            assert state["tiles"] == 112, state
            assert not w.errors_of(page), "console errors offline: %s" % w.errors_of(page)

            # A new build on the same address: its worker replaces the old cache, and the next start
            # runs the new version.
            with open(os.path.join(site, "index.html")) as f:
                html = f.read()
            marker = "next-build"
            html = re.sub(r"versionText: '[^']*'", "versionText: '%s'" % marker, html)
            with open(os.path.join(site, "index.html"), "w") as f:
                f.write(html)
            subprocess.run(["cmake", "-DSITE=" + site, "-DTEMPLATE=" + os.path.join(SOURCE, "web", "sw.js.in"),
                            "-P", os.path.join(SOURCE, "web", "ServiceWorker.cmake")], check=True)
            # As make web does last: the compressed copies follow the files they stand in for.
            subprocess.run(["/usr/bin/python3", os.path.join(SOURCE, "tools", "precompress.py"), site], check=True)
            new_name, _ = worker_files(site, scale)
            assert new_name != name, "a changed page kept the cache name %s" % name
            own = FileServer(site, port)
            try:
                reload(page)
                page.wait_for("caches.keys().then(k => k.length === 1 && k[0] === '%s')" % new_name, 30,
                              "the new cache %s alone (was %s)" % (new_name, name))
                reload(page)
                version = page.evaluate("vorrelPage.versionText")
                assert version == marker, "the next start runs version %s, not the new build's" % version
            finally:
                browser.close_page(page)
                own.close()

    def site_folder_holds_the_site():
        name, files = worker_files(run.site)
        on_disk = sorted(os.path.relpath(os.path.join(d, f), run.site)
                         for d, _, names in os.walk(run.site) for f in names)
        # The gzip and brotli copies stand in for their files (a server sends them as encodings).
        copies = [f for f in on_disk if f.endswith((".gz", ".br"))]
        assert all(f[:-3] in on_disk for f in copies), "compressed copies without their file: %s" % copies
        on_disk = [f for f in on_disk if f not in copies]
        assert on_disk == sorted(files + ["sw.js"]), "the site folder holds %s, the worker keeps %s" % (on_disk, files)
        build_files = [f for f in on_disk if re.search(r"(CMake|\.ninja|\.o$|\.a$|/deps/|^deps/|\.log$)", f)]
        assert not build_files, "build files in the site: %s" % build_files
        run.figures["site files"] = ", ".join(on_disk)
        # And what the page asks for is all there.
        with open(os.path.join(run.site, "index.html")) as f:
            html = f.read()
        with open(os.path.join(run.site, "manifest.webmanifest")) as f:
            manifest = json.load(f)
        wanted = set(re.findall(r'(?:src|href)="([^":]+)"', html)) | {i["src"] for i in manifest["icons"]}
        wanted |= {"vorrel.wasm", "vorrel.data", "sw.js"}
        missing = sorted(p for p in wanted if p not in on_disk)
        assert not missing, "the page asks for files the site lacks: %s" % missing

    run.check("phone: sound from touch-only taps (the audio context runs); focus frame only after a key",
              touch_sound_and_focus)
    if "page" in phone:
        run.check("phone: a level in play holds the screen's wake lock", wake_lock_follows_play)
        run.check("phone: a hidden page suspends the audio and lets the wake lock go", hidden_page_suspends_audio)
        run.check("phone: a second finger taps while a thumb rests", two_finger_tap)
        run.check("phone: the back gesture pauses and resumes, the page stays", back_gesture_pauses)
        run.check("phone: the ad says tap to close", ad_words_for_touch)
    run.check("phone: a loading bar with the bytes fetched until the first frame", loading_bar)
    run.check("phone: installable, no installability errors", installable)
    run.check("phone: a reload with the server stopped plays; a new build replaces the cache", offline_and_new_build)
    run.check("the site folder holds the site and nothing else", site_folder_holds_the_site)
