#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments, starts it again on the same data folder,
and checks the save after every kill:

- it is always readable: prefs.json parses, and no crash leaves a prefs.json.corrupt-* (the next
  start sets aside a file whose checksum fails, so that is caught too) or a record set aside
  inside the save ("<key>.corrupt");
- it is never older than the last flush: while the game runs, the save on disk is read every few
  milliseconds; after the kill the file must hold the last version seen, or a newer one, never one
  seen before it (which a torn write recovered from the backup would be);
- progress never goes backwards past it: what only grows (experience, stars, rooms unlocked,
  doctors hired, their levels, events completed) is at least what the last version seen held, and
  the game started on the save takes all of it up (its report's start_cash, rooms_unlocked,
  doctors_hired and events_completed match the save);
- no run logs an error: a start after a kill takes what the kill left behind (a save, the analytics
  log's torn last line) without complaint.

crash_test.py GAME_EXECUTABLE [KILLS] [SEED]; KILLS defaults to $WARDWALK_CRASH_KILLS, else 20.
"""
import glob
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# How the game is run: the automatic player plays a new game, and goes on from the save after a kill.
PLAY_ARGS = ["--headless", "--autoplay"]
# Each run is killed this many seconds of wall time after it starts: from before the save is open
# to well after the first flushes (headless, the automatic player plays 30 s of game time in
# 70 to 120 ms), so that 20 runs take a new game past its first purchases.
KILL_AFTER = (0.0, 0.4)
POLL_SECONDS = 0.002

failures = []


def fail(kill, what):
    failures.append(f"kill {kill}: {what}")
    print(f"FAIL kill {kill}: {what}", flush=True)


def read_store(path):
    """The store's entries, or None when the file is missing, or a string saying why it is unreadable."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return None, None
    try:
        doc = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        return raw, f"not JSON ({e})"
    if not isinstance(doc, dict) or not isinstance(doc.get("entries"), dict):
        return raw, "no entries object"
    return raw, doc


def save_document(entries):
    """The hospital's save document (the string entries under "G.save"), {} when there is none."""
    e = entries.get("G.save")
    if not isinstance(e, dict) or not isinstance(e.get("value"), str) or not e["value"]:
        return {}
    return json.loads(e["value"])


def record(doc, key):
    """A record of the save document (a JSON text inside it), {} when missing or unreadable."""
    try:
        value = json.loads(doc.get(key) or "{}")
    except (TypeError, json.JSONDecodeError):
        return {}
    return value if isinstance(value, dict) else {}


def progress(entries):
    """What may only grow, by name: the player's experience and stars, the rooms unlocked and the
    doctors hired, each room's and each doctor's level, the events completed. A field the save does
    not hold is left out."""
    doc = save_document(entries)
    p = {}
    prop = record(doc, "G.Avatar.0").get("currentProperty", {})
    for k in ("exp", "star"):
        if isinstance(prop.get(k), (int, float)):
            p["player." + k] = prop[k]
    rooms = [k for k in doc if k.startswith("G.room.")]
    if rooms:
        p["rooms unlocked"] = p["doctors hired"] = 0
    for k in rooms:
        room = record(doc, k)
        for part, what in (("roomData", "rooms unlocked"), ("npcData", "doctors hired")):
            try:
                data = json.loads(room.get(part) or "{}")
            except (TypeError, json.JSONDecodeError):
                continue
            p[what] += 1 if data.get("unlock") else 0
            if isinstance(data.get("level"), (int, float)):
                p[f"{k}.{part}.level"] = data["level"]
    events = record(doc, "G.GameEvent").get("m_CompleteEvents")
    if isinstance(events, list):
        p["events completed"] = len(events)
    return p


def check_taken_up(kill, exe, work, folder, entries):
    """Starts the game on a copy of what the kill left and compares what it reports having taken
    up with the save: the player's cash, the rooms, the doctors and the events (the counters only
    the automatic player reports; without them there is nothing to compare)."""
    look = os.path.join(work, "look")
    shutil.rmtree(look, ignore_errors=True)
    shutil.copytree(folder, look)
    report = os.path.join(work, "look.json")
    proc = subprocess.run([exe, *PLAY_ARGS, "--frames", "60", "--data-dir", look, "--report", report],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    if proc.returncode != 0:
        fail(kill, f"a start on the save failed ({proc.returncode}): {proc.stdout.decode()[-1500:]}")
        return
    counters = json.load(open(report)).get("counters", {})
    p = progress(entries)
    cash = record(save_document(entries), "G.Avatar.0").get("currentProperty", {}).get("cash")
    expected = {"start_cash": cash, "rooms_unlocked": p.get("rooms unlocked"),
                "doctors_hired": p.get("doctors hired"), "events_completed": p.get("events completed")}
    for name, want in expected.items():
        # The start's cash is read before anything is earned; the rest may grow in its 60 frames.
        if want is None or name not in counters:
            continue
        if counters[name] < want or (name == "start_cash" and counters[name] != want):
            fail(kill, f"the game started on the save with {name} {counters[name]}, the save holds {want}")


def check_readable(kill, folder, raw, doc):
    corrupt = sorted(os.path.basename(f) for f in glob.glob(os.path.join(folder, "prefs.json.corrupt-*")))
    if corrupt:
        fail(kill, f"a crash left {', '.join(corrupt)}")
    if raw is None:
        return False
    if isinstance(doc, str):
        fail(kill, f"prefs.json is unreadable: {doc}")
        return False
    entries = doc["entries"]
    try:
        save = save_document(entries)
    except json.JSONDecodeError as e:
        fail(kill, f"the save document G.save is not JSON ({e})")
        return False
    set_aside = [k for k in list(entries) + list(save) if ".corrupt" in k]
    if set_aside:
        fail(kill, f"a crash set records aside: {', '.join(set_aside)}")
    return True


def check_progress(kill, doc, last_doc, when):
    now, last = progress(doc["entries"]), progress(last_doc["entries"])
    for k, v in last.items():
        if k not in now:
            fail(kill, f"{k} is gone from the save {when} (was {v})")
        elif now[k] < v:
            fail(kill, f"{k} went back from {v} to {now[k]} {when}")


def look(kill, path, seen):
    """Reads the save while the game runs; a new version joins `seen` once its progress is checked
    (a torn file read mid-write is skipped: the game replaces the file by renaming a whole one
    over it, so a torn read means the game wrote in place)."""
    raw, doc = read_store(path)
    if raw is None or isinstance(doc, str) or (seen and seen[-1][0] == raw):
        return
    if seen:
        check_progress(kill, doc, seen[-1][1], "while the game ran")
    seen.append((raw, doc))


def run_once(kill, exe, folder, rng, seen):
    """Starts the game, reads the save until the kill, kills it; returns the versions seen in order."""
    args = [exe, *PLAY_ARGS, "--seconds", "100000", "--seed", str(rng.randrange(1 << 31)), "--data-dir", folder]
    log = open(os.path.join(folder, "..", f"run-{kill}.log"), "wb")
    proc = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + rng.uniform(*KILL_AFTER)
    path = os.path.join(folder, "prefs.json")
    while time.monotonic() < deadline and proc.poll() is None:
        look(kill, path, seen)
        time.sleep(POLL_SECONDS)
    # A last look just before the kill: the newest version the kill may not take back.
    look(kill, path, seen)
    exited = proc.poll()
    if exited is None:
        proc.send_signal(signal.SIGKILL)
    proc.wait()
    log.close()
    if exited is not None:
        fail(kill, f"the game ended by itself (status {exited}) before the kill; see {log.name}")
    # A start after a kill finds what the kill left (a save, a torn analytics line) and says no error.
    with open(log.name, "rb") as f:
        errors = [l for l in f.read().decode("utf-8", "replace").splitlines() if "[error]" in l]
    if errors:
        fail(kill, "the run logged errors: " + " | ".join(errors[:3]))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    exe = sys.argv[1]
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else int(os.environ.get("WARDWALK_CRASH_KILLS", "20"))
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else random.randrange(1 << 31)
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="wardwalk-crash-")
    folder = os.path.join(work, "data")
    os.mkdir(folder)
    print(f"crash test: {kills} kills of '{os.path.basename(exe)} {' '.join(PLAY_ARGS)}', seed {seed}", flush=True)
    seen = []  # every version of the save seen on disk, in order, over all runs
    flushes_seen = 0
    try:
        for kill in range(1, kills + 1):
            before = len(seen)
            run_once(kill, exe, folder, rng, seen)
            flushes_seen += len(seen) - before
            raw, doc = read_store(os.path.join(folder, "prefs.json"))
            if not check_readable(kill, folder, raw, doc):
                if raw is None and seen:
                    fail(kill, "prefs.json is gone after the kill, though a save was written before")
                continue
            check_taken_up(kill, exe, work, folder, doc["entries"])
            if not seen:
                continue
            last_raw, last_doc = seen[-1]
            if raw != last_raw:
                older = [i for i, (r, _) in enumerate(seen[:-1]) if r == raw]
                if older:
                    fail(kill, f"the save went back to version {older[-1] + 1} of {len(seen)} seen (older than the last flush)")
                    continue
                # A flush that finished after the last look: newer, and counted as seen.
                check_progress(kill, doc, last_doc, "after the kill")
                seen.append((raw, doc))
        # One more clean start must find the save as the last kill left it, and quit normally.
        proc = subprocess.run([exe, *PLAY_ARGS, "--frames", "2", "--data-dir", folder],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if proc.returncode != 0:
            fail(kills + 1, f"the start after the last kill failed ({proc.returncode}): {proc.stdout.decode()[-2000:]}")
        raw, doc = read_store(os.path.join(folder, "prefs.json"))
        check_readable(kills + 1, folder, raw, doc)
    finally:
        if failures:
            print(f"crash test: the data folder and the runs' logs are kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    if seen:
        p = progress(seen[-1][1]["entries"])
        print("crash test: the last save: " + (", ".join(f"{k} {v}" for k, v in p.items() if "." not in k) or "no progress"))
    passed = kills - len({f.split(":")[0] for f in failures})
    print(f"crash test: {len(seen)} versions of the save seen; {passed} passed, {kills - passed} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
