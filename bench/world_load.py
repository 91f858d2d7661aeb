"""The world service under load, on this machine, 127.0.0.1 only, bounded in
count and time (not part of make test; make bench-world runs it):

- the replay's CPU time per game, by the game's length in polls (500 polls
  are a second of play in a window);
- for SQLite and for PostgreSQL: board reads a second with the API process
  on one core; runs accepted a second with 8 verifiers; and the time from a
  run's arrival to its place on the board (p50, p99) at 50 runs a second
  with 1, 4 and 8 verifiers.

    python3 bench/world_load.py BUILD_DIR [SECONDS] [--only PARTS] [--databases KINDS] [--workers N,...]

PARTS: replay,reads,accepted,latency (default all); KINDS: sqlite,postgres
(default both); the latency's verifiers: 1,4,8 by default.
"""

import argparse
import http.client
import json
import multiprocessing
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "world"))
from harness import ONE_GAME, Service, postgres_new_database, postgres_start, postgres_stop, record, runs_query

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("seconds", nargs="?", type=float, default=10)
parser.add_argument("--only", default="replay,reads,accepted,latency")
parser.add_argument("--databases", default="sqlite,postgres")
parser.add_argument("--workers", default="1,4,8")
options = parser.parse_args()
parts = options.only.split(",")
build = os.path.abspath(options.build)
seconds = options.seconds
server, game, pictures = os.path.join(build, "vordix-server"), os.path.join(build, "vordix"), os.path.join(build, "data")
work = tempfile.mkdtemp()
cores = os.cpu_count()


def polls_of(recording):
    total = 0
    for line in recording.splitlines():
        parts = line.split()
        if not parts or line.startswith("#") or parts[0] == "seed":
            continue
        if parts[0] == "type":
            total += len(line) - 5
        elif parts[0] == "wait" or (len(parts) == 2 and parts[1].isdigit()):
            total += int(parts[-1])
        else:
            total += 1
    return total


def replay_cpu():
    print("== replay CPU by game length ==")
    print("%-8s %-10s %-8s %-8s %s" % ("seed", "polls", "level", "points", "CPU s (best of 3)"))
    figures = []
    for seed in (94, 4321, 0, 31337, 777):
        for rounds in (0, 1, 3, 6, 10):
            keys = ONE_GAME if rounds == 0 else ("Enter\nUp 25\n" + "Space 3000\nLeft 2\nSpace 3000\nRight 4\n"
                                                 "Space 3000\nLeft 2\n" * rounds + "wait 60000\ntype {name}\n"
                                                 "Enter\nEnter\n")
            recording, state = record(game, pictures, seed, keys.format(name="Ada"))
            path = os.path.join(work, "r.keys")
            with open(path, "w") as f:
                f.write(recording)
            best = min(json.loads(subprocess.run([server, "replay", path, "--data", os.path.join(work, "replay")],
                                                 capture_output=True, text=True).stdout)["cpu_seconds"]
                       for _ in range(3))
            polls = polls_of(recording)
            figures.append((polls, best))
            print("%-8d %-10d %-8d %-8d %.3f" % (seed, polls, state["Level"], state["Points"], best))
    # CPU = start + polls x per poll, fitted by least squares.
    n = len(figures)
    mean_p = sum(p for p, _ in figures) / n
    mean_c = sum(c for _, c in figures) / n
    per_poll = sum((p - mean_p) * (c - mean_c) for p, c in figures) / sum((p - mean_p) ** 2 for p, _ in figures)
    start = mean_c - per_poll * mean_p
    print("fit: %.1f ms to start + %.2f us a poll; a 5-minute game (150,000 polls): %.3f s of CPU" %
          (start * 1e3, per_poll * 1e6, start + per_poll * 150000))
    return per_poll


def reader(port, until, counts, index):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    n = 0
    while time.time() < until:
        conn.request("GET", "/api/v1/boards/daily?limit=10")
        response = conn.getresponse()
        response.read()
        if response.status == 200:
            n += 1
    counts[index] = n


def board_reads(api, clients=4):
    counts = multiprocessing.Array("i", clients)
    until = time.time() + min(seconds, 10)
    procs = [multiprocessing.Process(target=reader, args=(api.port, until, counts, i)) for i in range(clients)]
    start = time.time()
    for p in procs:
        p.start()
    for p in procs:
        p.join()
    return sum(counts) / (time.time() - start)


def submit_at(api, jobs, rate):
    """Sends the runs at `rate` a second from a few threads; returns when all are sent."""
    lock, next_index = threading.Lock(), [0]
    start = time.time()
    refused = []

    def sender():
        while True:
            with lock:
                i = next_index[0]
                next_index[0] += 1
            if i >= len(jobs):
                return
            delay = start + i / rate - time.time() if rate else 0
            if delay > 0:
                time.sleep(delay)
            token, recording, points = jobs[i]
            status, body, _ = api.request("POST", "/runs", {"token": token, "name": "Ada", "points": points,
                                                            "recording": recording})
            if status != 202:
                refused.append((status, body))

    threads = [threading.Thread(target=sender) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return refused


def wait_done(api, count, limit):
    deadline = time.time() + limit
    while time.time() < deadline:
        done = int(runs_query(api, "SELECT COUNT(*) FROM runs WHERE state IN ('accepted', 'rejected')")[0][0])
        if done >= count:
            return True
        time.sleep(0.2)
    return False


def make_jobs(api, count):
    tokens = [api.token("daily")["token"] for _ in range(count)]
    seed = api.token("daily")["seed"]
    recording, state = record(game, pictures, seed, ONE_GAME.format(name="Ada"))
    return [(t, recording, int(state["Points"])) for t in tokens]


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p / 100 * len(values)))]


def one_database(kind, pg_base):
    print("\n== %s ==" % kind)
    results = {}
    name = "bench_%s_%d" % (kind, int(time.time()))

    def fresh(label):
        database = postgres_new_database(pg_base, "%s_%s" % (name, label)) if kind == "postgres" else ""
        return database, os.path.join(work, "%s_%s" % (kind, label))

    if "reads" in parts:
        # Board reads: the API on one core, 100 entries on the board.
        database, data = fresh("reads")
        api = start_pinned(Service(server, data, database, ["--workers", "8"]), "0")
        jobs = make_jobs(api, 100)
        submit_at(api, jobs, 0)
        wait_done(api, 100, 120)
        results["reads"] = board_reads(api)
        print("board reads: %.0f a second (API on one core, 4 clients, 10 of 100 entries)" % results["reads"])
        api.stop()

    if "accepted" in parts:
        # Runs accepted a second: as fast as they come, 8 verifiers.
        database, data = fresh("accept")
        api = Service(server, data, database, ["--workers", "8"]).start()
        count = int(seconds * 60)
        jobs = make_jobs(api, count)
        start = time.time()
        refused = submit_at(api, jobs, 0)
        wait_done(api, count, 300)
        taken = time.time() - start
        results["accepted"] = count / taken
        print("runs accepted: %.1f a second (%d runs in %.1f s, 8 verifiers, %d refused)" %
              (results["accepted"], count, taken, len(refused)))
        api.stop()

    # Arrival to board at 50 a second.
    for workers in [int(n) for n in options.workers.split(",")] if "latency" in parts else []:
        database, data = fresh("latency%d" % workers)
        if kind == "sqlite":
            # SQLite is one machine's database: the API and its verifiers in
            # one process, which wakes a verifier as a run comes in.
            api = Service(server, data, database, ["--workers", str(workers)]).start()
            verifier = None
        else:
            # PostgreSQL: the API and the verifiers in processes of their own.
            api = Service(server, data, database, ["--workers", "0"]).start()
            verifier = Service(server, data, database, ["--workers", str(workers)], "worker").start()
        count = int(seconds * 50)
        jobs = make_jobs(api, count)
        refused = submit_at(api, jobs, 50)
        finished = wait_done(api, count, 120)
        times = [int(r[0]) / 1e6 for r in runs_query(api, "SELECT accepted - submitted FROM runs WHERE state = "
                                                            "'accepted'")]
        line = "%d verifiers at 50 runs/s: " % workers
        if times:
            line += "p50 %.3f s, p99 %.3f s over %d runs" % (percentile(times, 50), percentile(times, 99), len(times))
        if not finished:
            line += " (did not keep up: %d of %d done after 120 s)" % (len(times), count)
        print(line + (" (%d refused)" % len(refused) if refused else ""))
        results["latency%d" % workers] = times
        if verifier:
            verifier.stop()
        api.stop()
    return results


def start_pinned(service, core):
    cmd = ["taskset", "-c", core, server, "serve", "--data", service.data, "--port", "0", "--posts-per-minute", "0"]
    if service.database:
        cmd += ["--database", service.database]
    service.proc = subprocess.Popen(cmd + service.args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = service.proc.stdout.readline()
    service.port = int(line.split("127.0.0.1:")[1].split("/")[0])
    return service


pg_folder = tempfile.mkdtemp(prefix="vordix-pg-bench-")
try:
    print("machine: %d cores, load average %s" % (cores, " ".join("%.1f" % l for l in os.getloadavg())))
    if "replay" in parts:
        replay_cpu()
    if "sqlite" in options.databases:
        one_database("sqlite", None)
    if "postgres" in options.databases:
        one_database("postgres", postgres_start(pg_folder))
    print("load average at the end: %s" % " ".join("%.1f" % l for l in os.getloadavg()))
finally:
    postgres_stop(pg_folder)
    shutil.rmtree(work, ignore_errors=True)
