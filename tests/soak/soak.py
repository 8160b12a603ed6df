#!/usr/bin/env python3
"""The soak: the built-in player plays many games headless in a few long-lived programs (both
modes, several seeds, ads on and off), built with AddressSanitizer and leak detection.

Checks, for every program: exit status 0 and no sanitizer report (so no leak at exit); resident
memory flat from the tenth game on (read from /proc when each game's summary line appears: after
game 10 it never rises above the highest value of the first ten games by more than the slack); and
the best scores stored in the data folder equal the best scores of the printed summaries.

BINARY is built with AddressSanitizer (--runtime asan, the default), or is a plain build into which
the standalone LeakSanitizer runtime is preloaded (--runtime lsan): no shadow memory or quarantine,
so the resident size is the game's own.

  tests/soak/soak.py BINARY [--runtime asan|lsan] [--programs N] [--games N] [--jobs N]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

MASK = 0x5A  # the game's stored-value encoding: each byte xor MASK, as 8 bits, lowest first


def encoded(text):
    out = []
    for byte in text.encode():
        mixed = byte ^ MASK
        out.append("".join("1" if (mixed >> bit) & 1 else "0" for bit in range(8)))
    return "".join(out)


def decoded(bits):
    out = bytearray()
    for i in range(0, len(bits) - len(bits) % 8, 8):
        byte = sum(1 << j for j in range(8) if bits[i + j] == "1")
        out.append(byte ^ MASK)
    return out.decode(errors="replace")


def stored_best(settings_file, key):
    try:
        with open(settings_file, encoding="utf-8") as f:
            doc = json.load(f)
    except FileNotFoundError:
        return 0
    value = doc.get(encoded(key))
    return int(decoded(value)) if value is not None else 0


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


LSAN_RUNTIME = "/usr/lib/x86_64-linux-gnu/liblsan.so.0"


def run_program(binary, runtime, plan, games, out):
    """One program: `games` games in one process. Fills `out` with what was seen."""
    data = tempfile.mkdtemp(prefix="vorrel-soak-")
    args = [binary, "--headless", "--autoplay", "--games", str(games), "--mode", plan["mode"],
            "--seed", str(plan["seed"]), "--data-dir", data]
    if not plan["ads"]:
        args.append("--no-ads")
    env = dict(os.environ)
    # The software renderer: no GPU driver queue in the figures. Small quarantine, so that freed
    # memory is reused and the resident size shows what the game keeps.
    env.update({"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy",
                "ASAN_OPTIONS": "detect_leaks=1:quarantine_size_mb=4:malloc_context_size=10",
                "LSAN_OPTIONS": "detect_leaks=1:exitcode=23",
                "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"})
    if runtime == "lsan":
        env["LD_PRELOAD"] = LSAN_RUNTIME
    started = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    stderr_lines = []
    reader = threading.Thread(target=lambda: stderr_lines.extend(proc.stderr), daemon=True)
    reader.start()
    summaries, rss = [], []
    for line in proc.stdout:
        line = line.strip()
        if not line.startswith("{"):
            continue
        summaries.append(json.loads(line))
        rss.append(resident_kb(proc.pid))
    status = proc.wait()
    reader.join()
    out.update(plan=plan, status=status, summaries=summaries, rss=rss, stderr="".join(stderr_lines),
               seconds=time.monotonic() - started,
               stored={"Classic": stored_best(os.path.join(data, "settings.json"), "BestScores"),
                       "Extend": stored_best(os.path.join(data, "settings.json"), "BestScoresExtend")})
    shutil.rmtree(data, ignore_errors=True)


def problems_of(result, games, rss_slack_kb):
    found = []
    if result["status"] != 0:
        found.append(f"exit status {result['status']}")
    for marker in ("LeakSanitizer", "AddressSanitizer", "runtime error:"):
        if marker in result["stderr"]:
            found.append(f"sanitizer report ({marker}):\n" + result["stderr"][-3000:])
            break
    if len(result["summaries"]) != games:
        found.append(f"{len(result['summaries'])} games ended, not {games}")
    for s in result["summaries"]:
        if s["result"] not in ("completed", "lost"):
            found.append(f"a game ended as {s['result']}: {s}")
    for mode in ("Classic", "Extend"):
        best = max([s["score"] for s in result["summaries"] if s["mode"] == mode], default=0)
        if result["stored"][mode] != best:
            found.append(f"stored best {mode} score {result['stored'][mode]}, best printed {best}")
    rss = [r for r in result["rss"] if r is not None]
    if len(rss) > 10:
        growth = max(rss[10:]) - max(rss[:10])
        if growth > rss_slack_kb:
            found.append(f"resident memory rose {growth} kB above its first ten games by game {len(rss)}: {rss}")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--runtime", choices=("asan", "lsan"), default="asan")
    parser.add_argument("--programs", type=int, default=4, help="programs (mode, seed and ads vary)")
    parser.add_argument("--games", type=int, default=12, help="games per program")
    parser.add_argument("--jobs", type=int, default=2, help="programs at once")
    parser.add_argument("--rss-slack-kb", type=int, default=2048,
                        help="growth of resident memory allowed after game 10")
    opts = parser.parse_args()

    plans = [{"mode": ("classic", "extend")[i % 2], "ads": (i // 2) % 2 == 0, "seed": 1000 + 17 * i}
             for i in range(opts.programs)]
    results = [dict() for _ in plans]
    pending = list(range(len(plans)))
    running = []
    while pending or running:
        while pending and len(running) < opts.jobs:
            i = pending.pop(0)
            t = threading.Thread(target=run_program, args=(opts.binary, opts.runtime, plans[i], opts.games, results[i]))
            t.start()
            running.append(t)
        running[0].join()
        running.pop(0)

    failed = False
    total = sum(len(r["summaries"]) for r in results)
    print(f"soak: {total} games in {len(plans)} programs")
    for r in results:
        p = r["plan"]
        rss = [x for x in r["rss"] if x is not None]
        counts = {k: sum(1 for s in r["summaries"] if s["result"] == k) for k in ("completed", "lost")}
        modes = {k: sum(1 for s in r["summaries"] if s["mode"] == k) for k in ("Classic", "Extend")}
        first_ten = max(rss[:10]) if len(rss) >= 10 else None
        later = max(rss[10:]) if len(rss) > 10 else None
        print(f"soak: {p['mode']:7} seed {p['seed']} ads {'on ' if p['ads'] else 'off'}: "
              f"{len(r['summaries'])} games ({counts['completed']} completed, {counts['lost']} lost; "
              f"{modes['Classic']} Classic, {modes['Extend']} Extend) in {r['seconds']:.0f} s; "
              f"RSS kB after game 1 {rss[0] if rss else '-'}, highest in games 1-10 {first_ten or '-'}, "
              f"highest after {later or '-'}, last {rss[-1] if rss else '-'}; "
              f"stored best Classic {r['stored']['Classic']}, Extend {r['stored']['Extend']}")
        for problem in problems_of(r, opts.games, opts.rss_slack_kb):
            failed = True
            print(f"soak: PROBLEM: {problem}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
