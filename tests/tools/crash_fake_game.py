#!/usr/bin/env python3
"""A stand-in for the game that saves badly in one of three ways, so that crash_test_catches.sh can
show the crash test failing on each fault it is there to catch (and passing a stand-in that saves
well). Mode from $CRASH_FAKE_MODE:
  good     every save a whole file renamed over the old one; the player's experience goes on
  torn     each save written in place, in two halves: a kill between them leaves half a file
  regress  the record is saved well, but every start forgets it and counts from 0 again
Takes the game's arguments and reads only --data-dir."""
import json
import os
import sys
import time

mode = os.environ.get("CRASH_FAKE_MODE", "good")
folder = sys.argv[sys.argv.index("--data-dir") + 1]
path = os.path.join(folder, "prefs.json")


def text(exp):
    record = json.dumps({"avatarID": 0, "currentProperty": {"cash": 0, "exp": exp, "star": 0}})
    save = json.dumps({"G.Avatar.0": record})
    return json.dumps({"format": 1, "entries": {"G.save": {"type": "string", "value": save}}})


exp = 0
if mode != "regress" and os.path.exists(path):
    with open(path) as f:
        exp = json.loads(json.loads(json.load(f)["entries"]["G.save"]["value"])["G.Avatar.0"])["currentProperty"]["exp"]
if "--frames" in sys.argv:  # a start that quits at once; its report has no counters to compare
    if "--report" in sys.argv:
        with open(sys.argv[sys.argv.index("--report") + 1], "w") as f:
            f.write("{}")
    sys.exit(0)
while True:
    exp += 1
    t = text(exp)
    if mode == "torn":
        with open(path, "w") as f:
            f.write(t[: len(t) // 2])
            f.flush()
            time.sleep(0.010)
            f.write(t[len(t) // 2:])
    else:
        with open(path + ".tmp", "w") as f:
            f.write(t)
        os.replace(path + ".tmp", path)
    time.sleep(0.001)
