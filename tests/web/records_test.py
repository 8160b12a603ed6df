#!/usr/bin/python3
"""The browser version's records and costs: one writing tab, stores that always end, damaged
records, the first load's size and time on phone networks, the picture set per screen density,
and what an idle page costs.

usage: records_test.py BUILD_WEB

Each group of checks runs in a Chromium of its own (a fresh profile: its own IndexedDB). The last
lines are the figures and `N passed, N failed`."""

import json
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Chromium, FileServer  # noqa: E402
from phone_checks import worker_files  # noqa: E402
from web_test import (Run, check_board_shown, click, errors_of, inspect, open_game, start_level,  # noqa: E402
                      wait_state, wire_bytes)

FIRST_LOAD = ["index.html", "vorrel.js", "vorrel.wasm", "vorrel.data"]
FIRST_LOAD_BUDGET = 1500 * 1000   # compressed bytes, 1x pictures, no music
ALL_AT_3X_BUDGET = 3000 * 1000    # compressed bytes, the 3x set and the music included
# DevTools' network profiles: (name, download bit/s, round trip ms, first-frame budget ms).
NETWORKS = [("fast 4G", 9000 * 1000, 60, 2500), ("slow 4G", 1600 * 1000, 150, 10000)]
IDLE_SECONDS = 20
# Of one core, the page's renderer: the idle first screen (the loop asleep; what is left is Web
# Audio asking the mixer for the music on the page's thread) and a level nobody touches (its steps
# from a timer, and a few pixels of the timer bar drawn 1.5 times a second).
IDLE_FIRST_SCREEN_BUDGET = 0.01
IDLE_LEVEL_BUDGET = 0.03
DAMAGED_KEPT = 3                  # web/DataFolder.h
SETTINGS = "/data/settings.json"


def dom_text(page, element_id):
    return page.evaluate("(() => { const e = document.getElementById('%s');"
                         " return e && e.offsetParent !== null ? e.textContent : null; })()" % element_id)


def press_dom_button(page, element_id):
    """A real click in the middle of a page element (the tab screen's button)."""
    box = page.evaluate("(() => { const r = document.getElementById('%s').getBoundingClientRect();"
                        " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % element_id)
    page.click(box[0], box[1])


def storage_state(page):
    return page.evaluate("window.Module && Module.vorrelStorage ? Module.vorrelStorage.state : null")


def wait_stored(page, before, what):
    page.wait_for("vorrelPage.stored > %d && !Module.vorrelStorage.busy" % before, 10, what)


def idb(page, body):
    """Runs `body` (JavaScript, with `db` open on the page's records) and returns its value."""
    return page.evaluate("""new Promise((done, fail) => {
        const open = indexedDB.open('/data', 21);
        open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
        open.onerror = () => fail(open.error);
        open.onsuccess = () => { const db = open.result;
            Promise.resolve((async () => { %s })()).then(v => { db.close(); done(v); }, e => { db.close(); fail(e); }); };
    })""" % body)


IDB_KEYS = """return await new Promise(r => { const q = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
              q.onsuccess = () => r(q.result); });"""


def with_browser(body):
    browser = Chromium()
    try:
        body(browser)
    finally:
        browser.close()


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    build = os.path.join(root, "site")  # the site folder make web writes
    for name in FIRST_LOAD:
        if not os.path.exists(os.path.join(build, name)):
            print("records_test: %s is missing: run make web" % os.path.join(build, name))
            return 1
    run = Run(root, None)
    server = FileServer(build)
    try:
        checks(run, server, build, root)
    finally:
        server.close()
    for key, value in run.figures.items():
        print("figure %s: %s" % (key, value))
    print("%d passed, %d failed" % (run.passed, run.failed))
    return 1 if run.failed else 0


def mp3_sample_rate(path):
    """The sample rate of an MP3's first frame (after its ID3v2 tag)."""
    data = open(path, "rb").read()
    pos = 0
    if data[:3] == b"ID3":
        pos = 10 + ((data[6] & 127) << 21 | (data[7] & 127) << 14 | (data[8] & 127) << 7 | (data[9] & 127))
    while not (data[pos] == 0xFF and data[pos + 1] & 0xE0 == 0xE0):
        pos += 1
    version = (data[pos + 1] >> 3) & 3  # 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    rate = (44100, 48000, 32000)[(data[pos + 2] >> 2) & 3]
    return rate if version == 3 else rate // 2 if version == 2 else rate // 4


def compressed_size(build, name, suffix):
    path = os.path.join(build, name)
    return os.path.getsize(path + suffix) if os.path.exists(path + suffix) else None


def checks(run, server, build, root):
    def toggle_sound(page):
        """The sound switch, in a level (the mode choice leaves the menu off); returns the new setting."""
        state = inspect(page)
        if not state.get("playing"):
            state = start_level(page, click)
        stored = page.evaluate("vorrelPage.stored")
        click(page, state["soundOn"] if state["sound"] else state["soundOff"])
        state = wait_state(page, lambda s: s["sound"] != state["sound"], 5, "the sound switch")
        wait_stored(page, stored, "the sound setting to be stored")
        return state["sound"]

    def two_tabs(browser):
        # Tab A's record: the sound off.
        a = open_game(browser, server)
        assert toggle_sound(a) is False

        # A second tab says so on its own screen and does not start the game meanwhile.
        b = browser.new_page(1365, 768)
        b.send("Page.navigate", url=server.url("index.html?autoplay=1&seed=1&mode=classic&games=1"))
        b.wait_for("window.Module && Module.vorrelStorage && Module.vorrelStorage.state === 'waiting'", 30,
                   "tab B to see the game open in tab A")
        text = b.wait_for("(() => { const e = document.getElementById('vorrel-tabs-text');"
                          " return e && e.offsetParent !== null && e.textContent; })()", 5, "tab B's words")
        assert "open in another tab" in text, text
        assert dom_text(b, "vorrel-tabs-button") == "Play here"
        b.pump(1.0)
        assert b.evaluate("vorrelPage.firstFrameMs") is None, "tab B started the game beside tab A"
        assert storage_state(a) == "ready"

        # Taking over: A stores, stops and says so; B reads A's record and sets its own, a best score.
        press_dom_button(b, "vorrel-tabs-button")
        a.wait_for("Module.vorrelStorage.state === 'moved' && Module.vorrelStorage.closed", 15, "tab A to hand over")
        assert "moved to another tab" in dom_text(a, "vorrel-tabs-text")
        b.wait_for("vorrelPage.firstFrameMs !== null", 30, "tab B's first frame after taking over")
        state = wait_state(b, lambda s: True, 15, "the game in tab B", click)
        assert state["sound"] is False, "tab A's record (the sound off) was lost in tab B"
        steps_a = a.evaluate("vorrelPage.steps")
        end = time.monotonic() + 120
        while not [t for t in b.console_lines(("log",)) if t.startswith('{"result"')]:
            assert time.monotonic() < end, "tab B's built-in player did not finish"
            b.pump(0.5)
        best = json.loads([t for t in b.console_lines(("log",)) if t.startswith('{"result"')][0])["best_score"]
        assert best > 0
        b.wait_for("vorrelPage.stored > 0 && !Module.vorrelStorage.busy", 10, "tab B's best score to be stored")
        assert a.evaluate("vorrelPage.steps") == steps_a, "the tab that handed over still steps its game"

        # And back: A takes over from B and has both records (the player looks at tab A again).
        a.send("Page.bringToFront")
        press_dom_button(a, "vorrel-tabs-button")
        b.wait_for("Module.vorrelStorage.state === 'moved' && Module.vorrelStorage.closed", 15, "tab B to hand over")
        a.wait_for("window.vorrelPage && vorrelPage.firstFrameMs !== null", 30, "tab A's first frame after taking back")
        state = wait_state(a, lambda s: True, 15, "the game in tab A again")
        assert state["best"][0] == best and state["sound"] is False, "a record was lost taking back: %s" % state
        browser.close_page(b)
        browser.close_page(a)

        # A new tab, after both: the records of both.
        c = open_game(browser, server)
        state = wait_state(c, lambda s: True, 15, "the game in a new tab")
        assert state["best"][0] == best and state["sound"] is False, "a record was lost: %s" % state
        assert not errors_of(c), errors_of(c)
        browser.close_page(c)

    def full_quota(browser):
        # The quota holds for the connections opened after it is set: the page's own, here.
        origin = server.url("")[:-1]
        page = browser.new_page(1365, 768)
        page.send("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=1)
        page.send("Page.navigate", url=server.url("index.html?verbose=1"))
        page.wait_for("window.vorrelPage && vorrelPage.firstFrameMs !== null", 30, "the first frame")
        state = start_level(page, click)
        for n in range(2):  # two stores refused: each in the console, the words on screen once
            failures = page.evaluate("vorrelPage.storeFailures")
            click(page, state["soundOn"] if state["sound"] else state["soundOff"])
            state = wait_state(page, lambda s, was=state["sound"]: s["sound"] != was, 5, "the sound switch")
            page.wait_for("vorrelPage.storeFailures > %d && !Module.vorrelStorage.busy" % failures, 15,
                          "store %d to fail on a full quota" % (n + 1))
        assert page.evaluate("vorrelPage.stored") == 0
        state = inspect(page)
        assert state["notice"] and "storage for this site is full" in state["notice"], state["notice"]
        errors = [e for e in errors_of(page) if "could not be stored" in e]
        assert len(errors) >= 2 and "QuotaExceededError" in errors[-1], errors
        # (The engine's log line of a notice, one console line per line of the notice.)
        notices = [t for t in page.console_lines() if "notice: Scores and settings are not being saved" in t]
        assert len(notices) == 1, "the words on screen %d times: %s" % (len(notices), notices)
        # Room again: the next store stores everything, the refused changes included.
        page.send("Storage.overrideQuotaForOrigin", origin=origin)
        sound = inspect(page)["sound"]
        assert toggle_sound(page) == (not sound)
        text = idb(page, "return await new Promise(r => { const q = db.transaction('FILE_DATA')"
                         ".objectStore('FILE_DATA').get('%s'); q.onsuccess = () =>"
                         " r(new TextDecoder().decode(q.result.contents)); });" % SETTINGS)
        assert json.loads(text).get("Sound") == (not sound), "the stored settings: %s" % text
        run.figures["persistent storage granted"] = page.evaluate("vorrelPage.persisted")
        assert page.evaluate("Module.vorrelStorage.persistAsked"), "persistent storage was never asked for"
        browser.close_page(page)

    def blocked_storage(browser):
        page = browser.new_page(1365, 768)
        page.send("Page.addScriptToEvaluateOnNewDocument",
                  source="Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException("
                         "'The user denied permission to access the database.', 'SecurityError'); } });")
        page.send("Page.navigate", url=server.url("index.html"))
        page.wait_for("window.vorrelPage && vorrelPage.firstFrameMs !== null", 30, "the first frame")
        state = wait_state(page, lambda s: s["notice"] is not None, 10, "the words about the storage")
        assert "will not be saved this time" in state["notice"] and "keeps no data" in state["notice"], state["notice"]
        browser.close_page(page)

    def damaged_records(browser):
        # Written as a broken store would leave them: a folder where the settings file belongs,
        # six damaged copies, and a record that is no file at all. (The server's "not found" page
        # has the game's origin, and no game that would write meanwhile.)
        page = browser.new_page(1365, 768)
        page.send("Page.navigate", url=server.url("no-such-page.html"))
        page.pump(0.5)
        idb(page, """const t = db.transaction('FILE_DATA', 'readwrite'), s = t.objectStore('FILE_DATA');
            s.clear();
            s.put({ timestamp: new Date(), mode: 16877 }, '/data');
            s.put({ timestamp: new Date(), mode: 16877 }, '%s');
            for (let d = 1; d <= 6; d++)
              s.put({ timestamp: new Date(Date.now() - (10 - d) * 60000), mode: 33188,
                      contents: new TextEncoder().encode('{broken ' + d) }, '%s.damaged-2026010' + d + '-000000Z');
            s.put(42, '/data/junk');
            await new Promise(r => t.oncomplete = r);""" % (SETTINGS, SETTINGS))
        page.send("Page.navigate", url=server.url("index.html"))
        page.wait_for("window.vorrelPage && vorrelPage.firstFrameMs !== null", 30, "the first frame")
        state = wait_state(page, lambda s: s["notice"] is not None, 10, "the words about the damaged record")
        assert "set aside" in state["notice"], state["notice"]
        page.wait_for("vorrelPage.stored > 0 && !Module.vorrelStorage.busy", 10, "the tidied folder to be stored")
        keys = idb(page, IDB_KEYS)
        copies = [k for k in keys if k.startswith(SETTINGS + ".damaged-")]
        assert len(copies) <= DAMAGED_KEPT, "%d damaged copies kept: %s" % (len(copies), copies)
        assert SETTINGS + ".damaged-20260106-000000Z" in copies, "the newest old copy went: %s" % copies
        kind = idb(page, "return await new Promise(r => { const q = db.transaction('FILE_DATA').objectStore("
                         "'FILE_DATA').get('%s'); q.onsuccess = () => r(q.result && q.result.mode); });" % SETTINGS)
        assert kind == 33188, "the settings record is not a file after a store (mode %s)" % kind
        assert "/data/junk" not in keys, keys
        run.figures["records after tidying"] = ", ".join(sorted(k[len("/data/"):] for k in keys if k != "/data"))
        # The next visit: no words, nothing new set aside.
        page.send("Page.navigate", url=server.url("index.html"))
        page.wait_for("window.vorrelPage && vorrelPage.firstFrameMs !== null", 30, "the first frame of the next visit")
        page.pump(1.0)
        assert inspect(page)["notice"] is None, inspect(page)["notice"]
        assert sorted(idb(page, IDB_KEYS)) == sorted(keys)
        browser.close_page(page)

    def first_load_size():
        sizes = {}
        for suffix, label in ((".br", "brotli"), (".gz", "gzip")):
            parts = {n: compressed_size(build, n, suffix) for n in FIRST_LOAD}
            assert None not in parts.values(), "precompressed %s copies missing: %s" % (label, parts)
            sizes[label] = sum(parts.values())
            run.figures["first load %s" % label] = "%d (%s)" % (sizes[label], ", ".join("%s %d" % kv for kv in parts.items()))
        raw = sum(os.path.getsize(os.path.join(build, n)) for n in FIRST_LOAD)
        run.figures["first load raw"] = raw
        # The smallest copy a server set up as docs/web.md says sends.
        assert min(sizes.values()) <= FIRST_LOAD_BUDGET, "first load %s compressed" % sizes

    def network_profiles(browser):
        def load(name, bits, rtt):
            page = browser.new_page(1365, 768)
            page.send("Network.emulateNetworkConditions", offline=False, latency=rtt,
                      downloadThroughput=bits / 8, uploadThroughput=bits / 8 / 4)
            page.send("Network.setCacheDisabled", cacheDisabled=True)
            # The page before registered the site's worker: this load must come from the network.
            page.send("Network.setBypassServiceWorker", bypass=True)
            page.send("Page.navigate", url=server.url("index.html"))
            page.wait_for("window.vorrelPage && vorrelPage.firstFrameMs !== null", 60, "the first frame on " + name)
            first = page.evaluate("vorrelPage.firstFrameMs")
            encodings = sorted({e["params"]["response"]["headers"].get("Content-Encoding", "none")
                                for e in page.events if e["method"] == "Network.responseReceived"})
            wire = wire_bytes(page)
            page.wait_for("Module.vorrelLate.arrived.length > 0", 60, "the music after the first frame on " + name)
            browser.close_page(page)
            return first, "%d bytes on the wire, %s" % (wire, "/".join(encodings))

        for name, bits, rtt, budget in NETWORKS:
            first, wire = load(name, bits, rtt)
            timings = [round(first)]
            if first > budget:
                # Once more (as the first load of web_test.py): a spike of load elsewhere on the
                # machine does not decide; both times are reported.
                again, wire = load(name, bits, rtt)
                timings.append(round(again))
                first = min(first, again)
            run.figures["first frame ms, " + name] = "%s (%s)" % (", ".join(map(str, timings)), wire)
            assert first <= budget, "first frame after %s ms on %s (budget %d)" % (timings, name, budget)

    def music_after_first_frame(browser):
        page = open_game(browser, server)
        requested = [e["params"]["request"]["url"] for e in page.events if e["method"] == "Network.requestWillBeSent"]
        page.wait_for("Module.vorrelLate.arrived.indexOf('Sounds/bgmusic.mp3') >= 0", 30, "the music to arrive")
        state = start_level(page, click)
        assert state["music"], "no music after it arrived and a level started"
        assert any(u.endswith("late/Sounds/bgmusic.mp3") for u in requested + [
            e["params"]["request"]["url"] for e in page.events if e["method"] == "Network.requestWillBeSent"])
        # The page mixes at the music's own rate, so that the music is not resampled on its thread.
        rate = mp3_sample_rate(os.path.join(build, "late", "Sounds", "bgmusic.mp3"))
        assert page.evaluate("Module.SDL2.audioContext.sampleRate") == rate, "the page does not mix at %d Hz" % rate
        assert not [e for e in errors_of(page)], errors_of(page)
        browser.close_page(page)

    def worker_cache(page, scale):
        """The files the site's worker keeps for a page of picture set `scale`, once it has them all."""
        name, files = worker_files(build, scale)
        page.wait_for("caches.keys().then(k => k.includes('%s'))" % name, 30, "the worker's cache %s" % name)
        page.wait_for("caches.open('%s').then(c => c.keys()).then(k => k.length === %d)" % (name, len(files)), 30,
                      "the %d files of the cache %s" % (len(files), name))
        return sorted(page.evaluate("caches.open('%s').then(c => c.keys()).then(k => k.map(r => "
                                    "new URL(r.url).pathname.slice(1)))" % name))

    def damaged_file_after_first_frame(browser):
        # A copy of the site whose package holds a broken button picture (one the splash does not
        # draw): the check of the game's files runs after the first frame, and still stops the game.
        with tempfile.TemporaryDirectory() as folder:
            site = os.path.join(folder, "site")
            shutil.copytree(build, site, ignore=shutil.ignore_patterns("*.gz", "*.br", "test-shots"))
            with open(os.path.join(site, "vorrel.js")) as f:
                start, end = map(int, re.search(r'"filename":"/resources/Commons/btn_ok.png","start":(\d+),"end":(\d+)',
                                                f.read()).groups())
            with open(os.path.join(site, "vorrel.data"), "r+b") as f:
                f.seek(start + 40)  # past the PNG's header: the picture's data
                f.write(bytes(end - start - 40))
            own = FileServer(site)
            try:
                page = open_game(browser, own)
                page.wait_for("(() => { const e = document.getElementById('status'); return e.style.display !== 'none'"
                              " && e.textContent.indexOf('could not start') >= 0; })()", 20,
                              "the page to say the game could not start")
                errors = errors_of(page)
                assert any("btn_ok.png" in e for e in errors), errors
                assert any("damaged or incomplete" in e for e in errors), errors
                steps = page.evaluate("vorrelPage.steps")
                page.pump(0.5)
                assert page.evaluate("vorrelPage.steps") == steps, "the game steps on with a damaged file"
                browser.close_page(page)
            finally:
                own.close()

    def picture_sets(browser):
        scales = [int(s) for s in open(os.path.join(root, "cmake", "web", "package", "scales.txt")).read().split()]
        page = open_game(browser, server)
        urls = [e["params"]["request"]["url"] for e in page.events if e["method"] == "Network.requestWillBeSent"]
        assert not [u for u in urls if "vorrel-@" in u], "a 1x screen fetched a larger set: %s" % urls
        kept = worker_cache(page, 1)
        assert "vorrel.data" in kept and not [f for f in kept if "vorrel-@" in f], "a 1x screen's worker keeps %s" % kept
        browser.close_page(page)
        run.figures["picture sets built"] = ", ".join("%dx" % s for s in [1] + scales)
        if 3 not in scales:
            print("     (no 3x set in resources/ yet: the 3x phone's package is not checked)")
            return
        page = browser.new_page(390, 844, 3.0, mobile=True)
        # The 1x page's worker runs this origin now: what the page fetches must come from the network.
        page.send("Network.setBypassServiceWorker", bypass=True)
        page.send("Page.navigate", url=server.url("index.html"))
        page.wait_for("window.vorrelPage && vorrelPage.firstFrameMs !== null", 30, "the first frame at 3x")
        page.wait_for("Module.vorrelLate.arrived.length > 0", 60, "the music")
        page.pump(0.5)
        finished = wire_bytes(page)
        urls = [e["params"]["request"]["url"] for e in page.events if e["method"] == "Network.requestWillBeSent"]
        assert any(u.endswith("vorrel-@3x.data") for u in urls), urls
        assert not [u for u in urls if "vorrel-@2x" in u], urls
        assert page.evaluate("vorrelPage.pictureScale") == 3
        run.figures["all at 3x on the wire"] = finished
        assert finished <= ALL_AT_3X_BUDGET, "%d bytes at 3x" % finished
        # Its worker keeps the 3x set and not the 2x one, all of it within the same budget compressed.
        kept = worker_cache(page, 3)
        assert "vorrel-@3x.data" in kept and not [f for f in kept if "vorrel-@2x" in f], "a 3x phone's worker keeps %s" % kept
        cached = sum(compressed_size(build, f, ".br") or os.path.getsize(os.path.join(build, f)) for f in kept)
        run.figures["the 3x worker's cache, brotli"] = cached
        assert cached <= ALL_AT_3X_BUDGET, "the 3x worker keeps %d compressed bytes" % cached
        browser.close_page(page)

    def idle_cost(browser):
        def task_seconds(page):
            metrics = page.send("Performance.getMetrics")["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        def measure(page):
            before, start = task_seconds(page), time.monotonic()
            page.pump(IDLE_SECONDS)
            return (task_seconds(page) - before) / (time.monotonic() - start)

        page = open_game(browser, server)
        page.send("Performance.enable", timeDomain="timeTicks")
        wait_state(page, lambda s: s["firstTime"], 30, "the first screen")
        page.pump(2.0)
        first = measure(page)
        sleeps = page.evaluate("vorrelPage.sleeps")
        run.figures["idle first screen, share of a core"] = "%.2f %% (%d sleeps)" % (first * 100, sleeps)
        start_level(page, click)
        page.pump(2.0)
        level = measure(page)
        run.figures["idle level, share of a core"] = "%.2f %%" % (level * 100)
        # Drawn only where it changed, the canvas still shows the whole board (its pixels kept).
        check_board_shown(page, inspect(page), os.path.join(run.shots, "idle-level.png"))
        assert first <= IDLE_FIRST_SCREEN_BUDGET, "the idle first screen costs %.2f %% of a core" % (first * 100)
        assert level <= IDLE_LEVEL_BUDGET, "an untouched level costs %.2f %% of a core" % (level * 100)
        assert inspect(page)["playing"], "the level stopped meanwhile"
        browser.close_page(page)

    run.check("two tabs: the second says so, take-over both ways, the records of both kept",
              lambda: with_browser(two_tabs))
    run.check("a full quota: stores fail with words on screen once, the next store stores all",
              lambda: with_browser(full_quota))
    run.check("blocked site data: words on screen", lambda: with_browser(blocked_storage))
    run.check("damaged records: set aside once, copies bounded", lambda: with_browser(damaged_records))
    run.check("the first load within %d compressed bytes" % FIRST_LOAD_BUDGET, first_load_size)
    run.check("the music comes after the first frame and plays", lambda: with_browser(music_after_first_frame))
    run.check("a damaged game file found after the first frame stops the game with its name",
              lambda: with_browser(damaged_file_after_first_frame))
    run.check("each screen density fetches its own picture set", lambda: with_browser(picture_sets))
    run.check("the first frame on fast and slow 4G", lambda: with_browser(network_profiles))
    run.check("an idle page costs next to nothing", lambda: with_browser(idle_cost))


if __name__ == "__main__":
    sys.exit(main())
