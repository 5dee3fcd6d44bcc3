#!/usr/bin/env python3
"""tools/soak's judgement on planted faults: a sound report passes, and each doctored copy fails on
the check it breaks, naming it. A report of a run too short for the first-hour checks passes with
those checks not judged.

soak_test.py TOOLS_SOAK
"""
import copy
import json
import os
import subprocess
import sys
import tempfile

SOAK = sys.argv[1]
HOUR = 3600.0
MB = 1 << 20
# The complaints the dentist game draws from, as the soak reads them.
with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(SOAK))), "assets", "dentist", "scene.json"),
          encoding="utf-8") as f:
    COMPLAINTS = json.load(f)["builtItems"]


def dentist_counters(games, won, quit_, longest=17, missing=()):
    c = {"dentist_games": games, "dentist_games_won": won, "dentist_games_quit": quit_,
         "dentist_longest_stay_seconds": longest}
    for i in COMPLAINTS:
        if i not in missing:
            c[f"dentist_complaint_{i}"] = 1
    c[f"dentist_complaint_{COMPLAINTS[0]}"] += games - (len(COMPLAINTS) - len(missing))
    return c


def sound_report():
    memory = [{"time": t, "rss_bytes": (16 if t < HOUR else 20) * MB + (int(t) % 7) * 4096}
              for t in range(0, 7201, 600)]
    return {
        "frames": 432000, "game_seconds": 7200.0, "wall_seconds": 10.0, "frames_per_second": 43200.0,
        "counters": {"start_cash": 0, "cash_earned": 1500, "cash_spent": 1400, "player_cash": 100,
                     "npc_longest_still_seconds": 150, "customers_served": 10, "a_counter_added_later": 3,
                     # one game under way at the end, without its result yet
                     **dentist_counters(25, 21, 3)},
        "memory": memory,
        "pools": {"Avatar": 70, "Cash": 110, "Particle": 12},
        "pools_first_hour": {"Avatar": 66, "Cash": 109, "Particle": 12},
        "log_repeats": [{"level": "warning", "template": "door # jammed", "count": 14, "first_hour": 9}],
        "timeline": [{"time": 100.0, "name": "dentalRoom1 doctor hired"}],
        "balance": [{"time": float(t), "cash": 100, "cash_earned": t // 10, "cash_spent": 0, "idle_for_cash": 0.0}
                    for t in range(0, 7201, 10)],
        "a_section_added_later": {"x": 1},
    }


def set_dentist(r, counters):
    r["counters"] = {k: v for k, v in r["counters"].items() if not k.startswith("dentist")}
    r["counters"].update(counters)


def doctor(change):
    r = sound_report()
    change(r)
    return r


def set_memory_at(r, t, bytes_):
    for s in r["memory"]:
        if s["time"] == t:
            s["rss_bytes"] = bytes_


# (name, report, exit status of the game, fragment of the failing line)
CASES = [
    ("the game crashed", sound_report(), 139, "FAIL  exit status 139"),
    ("the run stopped early", doctor(lambda r: r.update(game_seconds=5000.0)), 0, "FAIL  played 5000 of 7200"),
    ("memory grew by 8 % after the first hour",
     doctor(lambda r: set_memory_at(r, 7200, int(21.6 * MB))), 0, "FAIL  memory"),
    ("memory shrank by 6 %", doctor(lambda r: set_memory_at(r, 6000, int(18.8 * MB))), 0, "FAIL  memory"),
    ("memory unreadable", doctor(lambda r: set_memory_at(r, 600, -1)), 0, "could not read its resident memory"),
    ("no memory samples", doctor(lambda r: r.pop("memory")), 0, "FAIL  memory: the report has no memory"),
    ("a pool grows", doctor(lambda r: r["pools"].update(Cash=160)), 0, "Cash grew from 109 to 160"),
    ("a new pool past the limit", doctor(lambda r: r["pools"].update(Bullets=20000)), 0, "Bullets holds 20000"),
    ("no pools", doctor(lambda r: r.update(pools={})), 0, "FAIL  pools"),
    ("a stuck customer", doctor(lambda r: (r["counters"].update(npcs_stuck=1), r.update(stuck=[
        {"id": 77, "type": "customer", "template": "Customer", "still_since": 4000.0, "animation": "idle"}]))),
     0, "FAIL  characters: 1 stuck: customer 77"),
    ("no watchdog", doctor(lambda r: r["counters"].pop("npc_longest_still_seconds")), 0, "FAIL  characters: the watchdog"),
    ("a coin lost", doctor(lambda r: r["counters"].update(player_cash=99)), 0, "FAIL  cash: 0 + 1500 - 1400 = 100"),
    ("cash counters missing", doctor(lambda r: r["counters"].pop("cash_spent")), 0, "the report lacks cash_spent"),
    ("a warning keeps coming", doctor(lambda r: r["log_repeats"].insert(0, {
        "level": "warning", "template": "path # failed", "count": 5000, "first_hour": 300})), 0,
     "FAIL  log: still repeating after the first hour: \"path # failed\" 300 -> 5000"),
    ("the player stopped earning", doctor(lambda r: r.update(balance=[
        dict(s, cash_earned=min(s["cash_earned"], 300)) for s in r["balance"]])), 0,
     "FAIL  economy: nothing collected in game hour(s) 2"),
    ("no log figures", doctor(lambda r: r.pop("log_repeats")), 0, "FAIL  log"),
    ("an error once", doctor(lambda r: r["log_repeats"].append(
        {"level": "error", "template": "save # unreadable", "count": 1, "first_hour": 1})), 0,
     "FAIL  errors: 1x \"save # unreadable\""),
    ("no dentist game in two hours", doctor(lambda r: set_dentist(r, {})), 0, "FAIL  dentist: no game was taken"),
    ("trips came back without a result", doctor(lambda r: set_dentist(r, dentist_counters(25, 20, 2))), 0,
     "FAIL  dentist: 25 games, 20 won, 2 left unfinished; 3 came back"),
    ("no game left unfinished", doctor(lambda r: set_dentist(r, dentist_counters(25, 24, 0))), 0,
     "FAIL  dentist: 25 games, 24 won, 0 left unfinished; both ends"),
    ("none won", doctor(lambda r: set_dentist(r, dentist_counters(25, 0, 24))), 0, "both ends should be there"),
    ("a stay too long", doctor(lambda r: r["counters"].update(dentist_longest_stay_seconds=61)), 0,
     "FAIL  dentist: the longest stay 61 s"),
    ("a complaint never drawn in many games",
     doctor(lambda r: set_dentist(r, dentist_counters(120, 105, 15, missing=(COMPLAINTS[-1],)))), 0,
     f"FAIL  dentist: complaint(s) {COMPLAINTS[-1]} never drawn in 120 games"),
]


def run(report, status, seconds="7200"):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(report, f)
        path = f.name
    try:
        p = subprocess.run([sys.executable, SOAK, "--check", path, "--exit-status", str(status), "--seconds", seconds],
                           capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr
    finally:
        os.unlink(path)


failures = []
code, out = run(sound_report(), 0)
if code != 0 or "soak: PASS" not in out or "FAIL" in out:
    failures.append(f"the sound report did not pass (exit {code}):\n{out}")

for name, report, status, fragment in CASES:
    code, out = run(report, status)
    if code != 1 or "soak: FAIL" not in out or fragment not in out:
        failures.append(f"{name}: expected exit 1 and '{fragment}', got exit {code}:\n{out}")
    # Only the planted fault fails (a crashed game's report is otherwise sound).
    elif sum(line.lstrip().startswith("FAIL") for line in out.splitlines()) != 1:
        failures.append(f"{name}: more than the planted check failed:\n{out}")

# A run that ended before its first hour: the growth checks are not judged, and it passes.
short = sound_report()
short.update(game_seconds=1800.0, memory=[s for s in short["memory"] if s["time"] <= 1800],
             balance=[s for s in short["balance"] if s["time"] <= 1800])
short.pop("pools_first_hour")
for r in short["log_repeats"]:
    r.pop("first_hour")
# And with few dentist games, neither both ends nor a complaint the draw has not reached yet fail.
set_dentist(short, dentist_counters(5, 5, 0, missing=tuple(COMPLAINTS[5:])))
code, out = run(short, 0, "1800")
if code != 0 or out.count("----") != 6:
    failures.append(f"the short report: expected a pass with 6 checks not judged, got exit {code}:\n{out}")

# A run that ends in the dentist scene, with no game finished yet, after a short stay.
set_dentist(short, dentist_counters(1, 0, 0, longest=9, missing=tuple(COMPLAINTS[1:])))
code, out = run(short, 0, "1800")
if code != 0 or "dentist: 1 games, 0 won, 0 left" not in out:
    failures.append(f"a run ending during its first trip: expected a pass, got exit {code}:\n{out}")

code, out = run("not a report", 0)
if code != 2:
    failures.append(f"a report that is no object: expected exit 2, got {code}:\n{out}")

for f in failures:
    print("FAIL " + f)
print(f"soak checker: {len(CASES) + 3 - len(failures)} of {len(CASES) + 3} cases as expected")
sys.exit(1 if failures else 0)
