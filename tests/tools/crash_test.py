#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments, starts it again on the same data folder,
and checks the save after every kill:

- it is always readable: prefs.json parses, and no crash leaves a prefs.json.corrupt-* (the next
  start sets aside a file whose checksum fails, so that is caught too) or a record set aside
  inside the save ("<key>.corrupt");
- it is never older than the last flush: while the game runs, the save on disk is read every few
  milliseconds; after the kill the file must hold the last version seen, or a newer one, never one
  seen before it (which a torn write recovered from the backup would be);
- progress never goes backwards past it: what only grows (experience, stars, rooms, levels, cash
  earned) is at least what the last version seen held;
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

# How the game is run: the one place to change when the automatic player comes (--autoplay).
PLAY_ARGS = ["--headless", "--scenario", "queue"]
# Each run is killed this many seconds of wall time after it starts: from before the save is open
# to well after the first flushes (a headless run plays about 30 s of game time in 10-20 ms).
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


def progress(entries):
    """What may only grow, by name. Fields the save does not hold yet are left out, so that the
    check widens as the economy adds them (rooms and levels under "G.room.*", cash earned)."""
    doc = save_document(entries)
    p = {}
    player = doc.get("G.Avatar.0")
    if isinstance(player, str) and player:
        prop = json.loads(player).get("currentProperty", {})
        for k in ("exp", "star"):
            if k in prop:
                p["player." + k] = prop[k]
    rooms = [k for k in doc if k.startswith("G.room.")]
    if rooms:
        p["rooms"] = len(rooms)
        for k in rooms:
            try:
                room = json.loads(doc[k])
            except (TypeError, json.JSONDecodeError):
                continue
            if isinstance(room, dict) and isinstance(room.get("level"), (int, float)):
                p[k + ".level"] = room["level"]
    for k in ("G.cashEarned", "G.cash_earned"):
        if k in doc:
            p[k] = float(doc[k])
    return p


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
    passed = kills - len({f.split(":")[0] for f in failures})
    print(f"crash test: {len(seen)} versions of the save seen; {passed} passed, {kills - passed} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
