"""The world service under real faults, over real HTTP:
- a verifier killed in the middle of a replay: the run is verified once, by
  another verifier, when the first one's lease runs out, and the dead one's
  replay folder is removed;
- (PostgreSQL) the database restarted while runs are sent: clients get a
  retryable 503, and nothing accepted is lost;
- the service killed with -9 while runs are sent and verified: the database
  opens clean, and every run the service took is there and gets verified;
- (as root) a full disk: a clear 503, nothing half-written, and the service
  carries on once there is room again. SQLite: its data folder on a small
  tmpfs; PostgreSQL: the runs moved to a tablespace on a small tmpfs, the
  shared cluster's own files and log on its disk, so it stays up.

    python3 faults_test.py BUILD_DIR sqlite|postgres POSTGRES_ADDRESS_FILE
"""

import http.client
import os
import pwd
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (ONE_GAME, PG_BIN, Service, check, fail, postgres_ctl, postgres_new_database,
                     postgres_query, record, row_count, runs_query)

build, kind = os.path.abspath(sys.argv[1]), sys.argv[2]
server, game, pictures = os.path.join(build, "vordix-server"), os.path.join(build, "vordix"), os.path.join(build, "data")
work = tempfile.mkdtemp()
pg_address = pg_folder = None
if kind == "postgres":
    with open(sys.argv[3]) as f:
        pg_address, pg_folder = f.read().split("\n")[:2]
services = []


def new_service(name, command="serve", args=(), data=None):
    database = postgres_new_database(pg_address, "%s_%d" % (name, os.getpid())) if kind == "postgres" else ""
    service = Service(server, data or os.path.join(work, name), database, list(args), command)
    services.append(service)
    return service


def children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == pid:
                    found.append(int(entry))
            except OSError:
                pass
    return found


def send_all(service, jobs, statuses, lock, halfway=None):
    """Sends each (token, recording, points), retrying what the service says
    may be retried (503) and what a dead service cannot answer. With
    `halfway` (two events), stops after a quarter of them until told to go
    on."""
    for index, (token, recording, points) in enumerate(jobs):
        if halfway and index == len(jobs) // 4:
            halfway[0].set()
            halfway[1].wait(60)
        for _ in range(200):
            try:
                status, body, headers = service.request("POST", "/runs", {"token": token["token"], "name": "Ada",
                                                                           "points": points,
                                                                           "recording": recording}, timeout=10)
            except (OSError, http.client.HTTPException):
                # A service killed while it answers can also cut an answer
                # short after its headers.
                status, body, headers = "down", None, {}
            with lock:
                statuses.append(status)
            if status == 503:
                check("Retry-After" in headers and body["error"]["code"] == "unavailable", "503 without retry: %s" %
                      body)
            if status in (202, 409):
                time.sleep(0.02)  # a steady stream, not a burst
                break
            time.sleep(0.1)
        else:
            fail("a run was never taken: %s" % statuses[-5:])


def daily_jobs(service, count):
    tokens = [service.token("daily") for _ in range(count)]
    recording, state = record(game, pictures, tokens[0]["seed"], ONE_GAME.format(name="Ada"))
    return [(t, recording, int(state["Points"])) for t in tokens]


def wait_all_accepted(service, count, seconds=90):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            states = runs_query(service, "SELECT state, COUNT(*) FROM runs GROUP BY state")
        except (subprocess.CalledProcessError, sqlite3.Error):
            states = []
        if states == [["accepted", str(count)]]:
            return
        time.sleep(0.3)
    fail("runs not all accepted: %s (expected %d)" % (states, count))


def psql(address, sql):
    """(exit status, error text) of `sql` run in the database at `address`,
    errors with their SQLSTATE."""
    db = address.split("///")[1].split("?")[0]
    sock = address.split("host=")[1].split("&")[0]
    done = subprocess.run([PG_BIN + "/psql", "-h", sock, "-U", "world", "-d", db, "-q", "-v", "ON_ERROR_STOP=1",
                           "-v", "VERBOSITY=verbose", "-c", sql], capture_output=True, text=True, timeout=120)
    return done.returncode, done.stderr


def postgres_full_disk():
    """The runs table (its rows, recordings and indexes) moved to a tablespace
    on a 3 MB tmpfs, filled until an insert fails: a clear 503, nothing
    half-written, and runs taken again once a filler table is dropped."""
    owner = pwd.getpwnam("nobody")  # the shared cluster's owner as root
    disk = tempfile.mkdtemp(prefix="vordix-pg-disk-")
    os.chmod(disk, 0o755)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m,mode=0700,uid=%d,gid=%d" % (owner.pw_uid, owner.pw_gid),
                    "tmpfs", disk], check=True)
    space = "full_disk_%d" % os.getpid()
    api = database = None
    try:
        api = new_service("full_disk", args=["--workers", "1"])
        database = api.database
        api.start()  # the service makes its tables as it starts
        code, error = psql(database, "CREATE TABLESPACE %s OWNER world LOCATION '%s'" % (space, disk))
        check(code == 0, "no tablespace on the small disk: %s" % error)
        indexes = [row[0] for row in postgres_query(database, "SELECT indexname FROM pg_indexes WHERE tablename = "
                                                              "'runs' AND schemaname = 'public'")]
        check(len(indexes) >= 3, "the runs' indexes: %s" % indexes)
        moves = ["ALTER TABLE runs SET TABLESPACE %s" % space] + \
                ["ALTER INDEX %s SET TABLESPACE %s" % (index, space) for index in indexes]
        code, error = psql(database, "; ".join(moves))
        check(code == 0, "the runs were not moved to the small disk: %s" % error)
        placed = postgres_query(database, "SELECT COUNT(*) FROM pg_class c JOIN pg_tablespace t ON "
                                          "t.oid = c.reltablespace WHERE t.spcname = '%s'" % space)
        check(int(placed[0][0]) >= 2 + len(indexes), "not all of the runs on the small disk: %s" % placed)

        token = api.token("daily")
        recording, state = record(game, pictures, token["seed"], ONE_GAME.format(name="Ada"))
        points = int(state["Points"])

        def send(text):
            token = api.token("daily")
            return api.request("POST", "/runs", {"token": token["token"], "name": "Ada", "points": points,
                                                 "recording": text}, timeout=60)[:2]
        status, body = send(recording)
        check(status == 202 and api.wait_run(body["run"], 120)["state"] == "accepted", "before the disk filled: %s %s"
              % (status, body))
        # A filler table on the same disk, stored as it comes (not squeezed),
        # grown until the disk takes no more.
        code, error = psql(database, "CREATE TABLE filler (bytes TEXT) TABLESPACE %s; "
                                     "ALTER TABLE filler ALTER bytes SET STORAGE EXTERNAL" % space)
        check(code == 0, "no filler table: %s" % error)
        for _ in range(100):
            # Four rows of 64 kB of random hex a time.
            code, error = psql(database, "INSERT INTO filler SELECT (SELECT string_agg(md5(random()::text || g || k), "
                                         "'') FROM generate_series(1, 2048) g) FROM generate_series(1, 4) k")
            if code != 0:
                break
        check(code != 0 and "53100" in error, "the small disk never filled: %s" % error)
        # Runs padded with comment lines that do not squeeze, until one does
        # not fit (a run may still find room in a half-filled page).
        answers = []
        for _ in range(8):
            padded = recording + "".join("# %s\n" % os.urandom(39).hex() for _ in range(1500))
            status, body = send(padded)
            answers.append((status, body))
            if status != 202:
                break
        status, body = answers[-1]
        check(status == 503 and body["error"]["code"] == "unavailable" and
              body["error"]["message"] == "the service's disk is full; try again shortly",
              "a full disk gave: %s %s" % (status, body))
        taken = sum(1 for s, _ in answers if s == 202)
        check(api.request("GET", "/boards/daily")[0] == 200, "the boards stopped answering on a full disk")
        # Nothing half-written: every row the service holds has its
        # recording, and there is one for each run it took.
        rows = postgres_query(database, "SELECT COUNT(*), COUNT(*) FILTER (WHERE length(recording) > 0) FROM runs")
        check(rows == [[str(1 + taken)] * 2], "a half-written run: %s (taken: %d)" % (rows, 1 + taken))
        # Room again: the filler dropped (its files are cut at once).
        code, error = psql(database, "DROP TABLE filler")
        check(code == 0, "the filler was not dropped: %s" % error)
        free = os.statvfs(disk).f_bavail * os.statvfs(disk).f_frsize
        check(free > 1000000, "no room after the filler was dropped: %d bytes free" % free)
        status, body = send(recording)
        check(status == 202, "no room again after the disk was freed: %s %s" % (status, body))
        wait_all_accepted(api, 2 + taken, 180)
        for (run,) in postgres_query(database, "SELECT id FROM runs"):
            status, body, _ = api.request("GET", "/runs/%s/recording" % run)
            check(status == 200 and body, "run %s is not readable: %s" % (run, status))
        print("full disk (PostgreSQL tablespace): %d runs taken, then 503 \"%s\"; nothing half-written; "
              "taken again once freed" % (taken, answers[-1][1]["error"]["message"]))
        api.stop()
    finally:
        if api:
            api.stop(signal.SIGKILL)
        if database:
            name = database.split("///")[1].split("?")[0]
            psql(pg_address, 'DROP DATABASE IF EXISTS "%s" WITH (FORCE)' % name)
        psql(pg_address, "DROP TABLESPACE IF EXISTS %s" % space)
        subprocess.run(["umount", "-l", disk])
        os.rmdir(disk)


try:
    # ---- A verifier killed in the middle of a replay.
    api = new_service("killed_verifier", args=["--workers", "0"]).start()
    first = Service(server, api.data, api.database, ["--workers", "1", "--lease", "2"], "worker").start()
    services.append(first)
    # A replay takes a few tens of milliseconds, so on a busy machine the
    # watcher may miss one; then it sends the same daily game again.
    jobs = daily_jobs(api, 5)
    replay = None
    for token, recording, points in jobs:
        status, body, _ = api.request("POST", "/runs", {"token": token["token"], "name": "Ada", "points": points,
                                                         "recording": recording})
        check(status == 202, "submit: %s %s" % (status, body))
        deadline, looked = time.time() + 30, time.time()
        while replay is None and time.time() < deadline:
            for child in children(first.proc.pid):
                try:
                    # The game itself (past exec), held in the middle of its replay.
                    if os.readlink("/proc/%d/exe" % child).endswith("/vordix-replay"):
                        os.kill(child, signal.SIGSTOP)
                        replay = child
                except OSError:
                    pass
            if replay is None and time.time() - looked > 0.5:
                looked = time.time()
                if runs_query(api, "SELECT state FROM runs WHERE id = '%s'" % body["run"]) == [["accepted"]]:
                    break
        if replay is not None:
            break
    check(replay is not None, "the verifier never started a replay")
    first.stop(signal.SIGKILL)
    held = "SELECT state, claim, attempts FROM runs WHERE id = '%s'" % body["run"]
    check(runs_query(api, held)[0][:2] == ["working", "1"], "the job is not held by the dead verifier")
    def replay_gone():
        try:
            with open("/proc/%d/stat" % replay) as f:
                return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
        except OSError:
            return True
    deadline = time.time() + 10
    while not replay_gone() and time.time() < deadline:
        time.sleep(0.05)
    check(replay_gone(), "the dead verifier's replay is still running")
    replays = os.path.join(api.data, "replays")

    def scratch():
        return sorted(name for name in os.listdir(replays) if name.startswith("replay-"))
    left = scratch()
    check(len(left) == 1, "the dead verifier's replay folder: %s" % left)
    second = Service(server, api.data, api.database, ["--workers", "2"], "worker").start()
    services.append(second)
    run = api.wait_run(body["run"])
    check(run["state"] == "accepted" and run["points"] == points, "after the kill: %s" % run)
    check(runs_query(api, held) == [["accepted", "2", "2"]], "the run was not verified exactly once more: %s" %
          runs_query(api, held))
    # The living verifier removed the dead one's folder, and its own.
    check(scratch() == [], "replay folders left: %s (the dead verifier's was %s)" % (scratch(), left))
    print("verifier killed mid-replay: the run was taken again after the lease and accepted once; "
          "its replay folder was removed")
    second.stop()
    api.stop()

    # ---- The database restarted while runs arrive (PostgreSQL).
    if kind == "postgres":
        api = new_service("restarted_database", args=["--workers", "2"]).start()
        jobs = daily_jobs(api, 24)
        statuses, lock = [], threading.Lock()
        halfway = (threading.Event(), threading.Event())
        sender = threading.Thread(target=send_all, args=(api, jobs, statuses, lock, halfway))
        sender.start()
        halfway[0].wait(60)
        # Down hard (as a crash) while runs keep coming, and up again once
        # clients have been told to retry.
        postgres_ctl(pg_folder, "stop", "immediate")
        halfway[1].set()
        deadline = time.time() + 30
        while time.time() < deadline:
            with lock:
                if statuses.count(503) >= 3:
                    break
            time.sleep(0.01)
        postgres_ctl(pg_folder, "start")
        sender.join(timeout=120)
        check(not sender.is_alive(), "the sender never finished")
        wait_all_accepted(api, 24)
        check(statuses.count(503) >= 3, "the clients were never told to retry: %s" % statuses)
        print("database restarted while runs arrived: %d answers, %d of them 503 (retried), 24 runs accepted" %
              (len(statuses), statuses.count(503)))
        api.stop()

    # ---- The service killed with -9 while it writes.
    api = new_service("killed_service", args=["--workers", "2", "--lease", "2"]).start()
    jobs = daily_jobs(api, 30)
    statuses, lock = [], threading.Lock()
    senders = [threading.Thread(target=send_all, args=(api, jobs[i::3], statuses, lock)) for i in range(3)]
    for s in senders:
        s.start()
    while True:
        with lock:
            if statuses.count(202) >= 8:
                break
        time.sleep(0.005)
    api.stop(signal.SIGKILL)
    if kind == "sqlite":
        db = sqlite3.connect(os.path.join(api.data, "world.sqlite3"))
        check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the database is damaged")
        db.close()
    port = api.port
    api.args += ["--port", str(port)]  # the senders keep their address
    api.start()
    for s in senders:
        s.join(timeout=120)
    wait_all_accepted(api, 30)
    check(statuses.count("down") >= 1, "the service was not killed while runs were arriving")
    print("service killed with -9 during writes: the database opened clean, %d answers (%d while it was down), "
          "30 runs accepted" % (len(statuses), statuses.count("down")))
    api.stop()

    # ---- A full disk (SQLite, on a small tmpfs of its own).
    if kind == "sqlite" and os.geteuid() == 0:
        disk = os.path.join(work, "disk")
        os.makedirs(disk)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=6m", "tmpfs", disk], check=True)
        try:
            api = new_service("full_disk", args=["--workers", "1"], data=os.path.join(disk, "data")).start()
            token = api.token("daily")
            recording, state = record(game, pictures, token["seed"], ONE_GAME.format(name="Ada"))
            points = int(state["Points"])
            status, body, _ = api.request("POST", "/runs", {"token": token["token"], "name": "Ada", "points": points,
                                                            "recording": recording})
            check(status == 202 and api.wait_run(body["run"])["state"] == "accepted", "before the disk filled")
            # Fill the disk, then send runs padded with comment lines until
            # one does not fit.
            with open(os.path.join(disk, "filler"), "wb") as f:
                try:
                    while True:
                        f.write(b"\0" * 65536)
                        f.flush()
                except OSError:
                    pass
            os.truncate(os.path.join(disk, "filler"), os.path.getsize(os.path.join(disk, "filler")) - 400000)
            padded = recording + ("# " + "x" * 78 + "\n") * 1500
            answers = []
            for _ in range(12):
                token = api.token("daily")
                status, body, _ = api.request("POST", "/runs", {"token": token["token"], "name": "Ada",
                                                                "points": points, "recording": padded})
                answers.append((status, body))
                if status != 202:
                    break
            status, body = answers[-1]
            check(status == 503 and body["error"]["code"] == "unavailable" and "full" in body["error"]["message"],
                  "a full disk gave: %s %s" % (status, body))
            taken = sum(1 for s, _ in answers if s == 202)
            check(api.request("GET", "/boards/daily")[0] == 200, "the boards stopped answering on a full disk")
            os.remove(os.path.join(disk, "filler"))
            db = sqlite3.connect(os.path.join(api.data, "world.sqlite3"))
            check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the database is damaged")
            check(db.execute("SELECT COUNT(*) FROM runs").fetchone()[0] == 1 + taken, "a half-written run")
            db.close()
            token = api.token("daily")
            status, body, _ = api.request("POST", "/runs", {"token": token["token"], "name": "Ada", "points": points,
                                                            "recording": recording})
            check(status == 202, "no room again after the disk was freed: %s %s" % (status, body))
            wait_all_accepted(api, 2 + taken)
            print("full disk: %d runs taken, then 503 \"%s\"; nothing half-written; taken again once freed" %
                  (taken, body["error"]["message"] if status != 202 else answers[-1][1]["error"]["message"]))
            api.stop()
        finally:
            for s in services:
                s.stop(signal.SIGKILL)
            subprocess.run(["umount", "-l", disk])
    # ---- A full disk (PostgreSQL: the runs on a small tmpfs tablespace of
    # their own, the write-ahead log on the cluster's disk, so the shared
    # cluster stays up).
    if kind == "postgres" and os.geteuid() == 0:
        postgres_full_disk()
    elif os.geteuid() != 0:
        print("full disk: skipped (mounting a small disk takes root)")
    print("world faults (%s): passed" % kind)
finally:
    for s in services:
        s.stop(signal.SIGKILL)
    shutil.rmtree(work, ignore_errors=True)
