#!/usr/bin/env python3
"""tools/balance-report in small: two seeds of four game minutes write the page, the JSON of the
numbers and the four plots (real PNG images, each shown on the page), with the targets and a
verdict per seed; a bad command line is refused before anything runs.

balance_report_test.py TOOLS_BALANCE_REPORT GAME_EXECUTABLE
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

TOOL, GAME = sys.argv[1], sys.argv[2]
PLOTS = ["cash.png", "purchases.png", "income.png", "idle.png"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL " + what, flush=True)


out = tempfile.mkdtemp(prefix="wardwalk-balance-test-")
try:
    p = subprocess.run([sys.executable, TOOL, "--seed-list", "4,9", "--seconds", "240", "--game", GAME, "--out", out],
                       capture_output=True, text=True)
    check(p.returncode == 0, f"the report ran (exit {p.returncode}): {p.stdout}{p.stderr}")
    for name in ["index.html", "balance.json"] + PLOTS:
        check(os.path.isfile(os.path.join(out, name)), f"{name} is written")
    for name in PLOTS:
        path = os.path.join(out, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                head = f.read(8)
            check(head == b"\x89PNG\r\n\x1a\n" and os.path.getsize(path) > 5000, f"{name} is a drawn PNG image")

    doc = {}
    try:
        with open(os.path.join(out, "balance.json"), encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        check(False, f"balance.json reads: {e}")
    seeds = doc.get("seeds", [])
    check([s.get("seed") for s in seeds] == [4, 9], f"balance.json holds seeds 4 and 9: {[s.get('seed') for s in seeds]}")
    check(doc.get("targets") == {"first_purchase_max": 180.0, "whole_hospital": [1800.0, 3600.0]},
          f"the targets: {doc.get('targets')}")
    for s in seeds:
        fp = s.get("first_purchase")
        check(isinstance(fp, (int, float)) and 0 < fp < 240, f"seed {s.get('seed')}: a first purchase within the run ({fp})")
        name = s.get("first_purchase_name") or ""
        check(name.endswith((" unlocked", " hired")) or " level " in name,
              f"seed {s.get('seed')}: the first purchase is a purchase, not another timeline entry ({name!r})")
        check(s.get("first_purchase_met") == (fp is not None and fp <= 180), f"seed {s.get('seed')}: first-purchase verdict")
        check(s.get("whole_hospital") is None and s.get("whole_hospital_met") is False,
              f"seed {s.get('seed')}: four minutes do not build the whole hospital")
        check(len(s.get("income_per_minute", [])) == 4, f"seed {s.get('seed')}: four minutes of income")
        series = s.get("series", [])
        check(len(series) >= 24 and series[-1].get("cash_earned") == s.get("cash_earned"),
              f"seed {s.get('seed')}: the cash series ends on the counters")
        check(isinstance(s.get("idle_for_cash_seconds"), (int, float)) and 0 <= s["idle_for_cash_seconds"] <= 240,
              f"seed {s.get('seed')}: idle for cash within the run")

    page = ""
    if os.path.isfile(os.path.join(out, "index.html")):
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            page = f.read()
    for name in PLOTS:
        check(f'src="{name}"' in page, f"the page shows {name}")
    words = " ".join(page.split())
    check("First purchase within 3 minutes" in words and "in 30 to 60 minutes" in words, "the page states both targets")
    check(page.count("<tr><td>") == 2 and "not met" in page, "the page has a row and a verdict per seed")

    p = subprocess.run([sys.executable, TOOL, "--seed-list", "1,x", "--game", GAME, "--out", out],
                       capture_output=True, text=True)
    check(p.returncode == 2 and "--seed-list" in p.stderr, f"a bad seed list is refused: {p.returncode} {p.stderr}")
finally:
    shutil.rmtree(out, ignore_errors=True)

print(f"balance report: {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
