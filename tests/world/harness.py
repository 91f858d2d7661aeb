"""What the world service's tests share: a PostgreSQL of their own, the
service started as a person would start it, real HTTP on 127.0.0.1, and
recordings made by the game itself."""

import gzip
import http.client
import json
import os
import pwd
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

PG_BIN = "/usr/lib/postgresql/15/bin"
# A whole game from any seed: start, climb, fire while the waves come, hold
# still until it ends, type the name, close the table.
ONE_GAME = "Enter\nUp 25\nSpace 6000\nwait 60000\ntype {name}\nEnter\nEnter\n"


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


# ---- PostgreSQL ------------------------------------------------------------
# initdb refuses root: as root the cluster belongs to `nobody`.

def _as_owner(command):
    if os.geteuid() == 0:
        return ["runuser", "-u", "nobody", "--"] + command
    return command


def postgres_start(folder):
    """A cluster in `folder`, on a socket only; returns its address."""
    os.makedirs(folder, exist_ok=True)
    os.chmod(folder, 0o755)
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)
    data, sock = os.path.join(folder, "data"), os.path.join(folder, "socket")
    subprocess.run(_as_owner(["mkdir", "-p", sock]), check=True)
    subprocess.run(_as_owner([PG_BIN + "/initdb", "-D", data, "-U", "world", "--auth=trust", "-E", "UTF8",
                              "--no-sync"]), check=True, stdout=subprocess.DEVNULL)
    postgres_ctl(folder, "start")
    return "postgresql:///postgres?host=%s&user=world" % sock


def postgres_ctl(folder, action, mode="fast"):
    data, sock = os.path.join(folder, "data"), os.path.join(folder, "socket")
    command = [PG_BIN + "/pg_ctl", "-D", data, "-w", "-m", mode, "-l", os.path.join(folder, "log")]
    if action in ("start", "restart"):
        command += ["-o", "-c listen_addresses='' -k %s -c fsync=off -c max_connections=300" % sock]
    subprocess.run(_as_owner(command + [action]), check=True, stdout=subprocess.DEVNULL)


def postgres_stop(folder):
    if os.path.exists(os.path.join(folder, "data", "postmaster.pid")):
        postgres_ctl(folder, "stop", "immediate")
    shutil.rmtree(folder, ignore_errors=True)


def postgres_new_database(base_address, name):
    """A fresh database in the shared cluster for one test."""
    sock = base_address.split("host=")[1].split("&")[0]
    subprocess.run([PG_BIN + "/psql", "-h", sock, "-U", "world", "-d", "postgres", "-q", "-c",
                    'CREATE DATABASE "%s"' % name], check=True, stdout=subprocess.DEVNULL)
    return "postgresql:///%s?host=%s&user=world" % (name, sock)


def postgres_query(address, sql):
    db = address.split("///")[1].split("?")[0]
    sock = address.split("host=")[1].split("&")[0]
    out = subprocess.run([PG_BIN + "/psql", "-h", sock, "-U", "world", "-d", db, "-At", "-c", sql],
                         check=True, capture_output=True, text=True).stdout
    return [line.split("|") for line in out.splitlines() if line]


# ---- The service -----------------------------------------------------------

class Service:
    """vordix-server started by the test, stopped at the end."""

    def __init__(self, server, data, database="", args=(), command="serve"):
        self.server, self.data, self.database = server, data, database
        self.args = list(args)
        self.command = command
        self.proc = None
        self.port = None

    def start(self):
        cmd = [self.server, self.command, "--data", self.data, "--port", "0", "--posts-per-minute", "0"]
        if self.database:
            cmd += ["--database", self.database]
        # Its messages go to a file: a pipe nobody reads would hold it up.
        os.makedirs(self.data, exist_ok=True)
        self.log = os.path.join(self.data, "%s-%d.log" % (self.command, time.time_ns()))
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen(cmd + self.args, stdout=subprocess.PIPE, stderr=log, text=True)
        line = self.proc.stdout.readline()
        if self.command == "serve":
            check("listening on http://127.0.0.1:" in line, "the service did not start: %r %s" %
                  (line, open(self.log).read()[-2000:]))
            self.port = int(line.split("127.0.0.1:")[1].split("/")[0])
        return self

    def stop(self, sig=signal.SIGTERM):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(sig)
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode if self.proc else None

    def request(self, method, path, body=None, headers=None, raw=False, timeout=30):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        data = body if raw or body is None else json.dumps(body).encode()
        hdrs = {"Content-Type": "application/json"}
        hdrs.update(headers or {})
        conn.request(method, "/api/v1" + path, body=data, headers=hdrs)
        response = conn.getresponse()
        text = response.read().decode("utf-8", "replace")
        conn.close()
        try:
            parsed = json.loads(text)
        except ValueError:
            parsed = text
        return response.status, parsed, dict(response.getheaders())

    def token(self, board="open"):
        status, body, _ = self.request("POST", "/tokens", {"board": board})
        check(status == 201, "no token: %s %s" % (status, body))
        return body

    def wait_run(self, run, seconds=60):
        deadline = time.time() + seconds
        while time.time() < deadline:
            status, body, _ = self.request("GET", "/runs/" + run)
            if status == 200 and body["state"] != "pending":
                return body
            time.sleep(0.1)
        fail("run %s still pending after %s s" % (run, seconds))


def secret_key(data):
    with open(os.path.join(data, "secret.key")) as f:
        return bytes.fromhex(f.read().strip())


def runs_query(service, sql):
    """The rows (as text) of a query of the service's own database."""
    if service.database:
        return postgres_query(service.database, sql)
    db = sqlite3.connect(os.path.join(service.data, "world.sqlite3"))
    rows = [[str(v) for v in row] for row in db.execute(sql).fetchall()]
    db.close()
    return rows


def row_count(service):
    return int(runs_query(service, "SELECT COUNT(*) FROM runs")[0][0])


# ---- Recordings --------------------------------------------------------------

def record(game, pictures, seed, keys):
    """The recording (--record) of the game played with `keys` from `seed`,
    with a table that takes every score; and the final state."""
    folder = tempfile.mkdtemp()
    try:
        for picture in ("vordix1.dat", "vordix2.dat"):
            shutil.copy(os.path.join(pictures, picture), folder)
        with open(os.path.join(folder, "highscor.dat"), "w") as f:
            f.write("\r\n" * 10 + " 0 \r\n" * 10)
        with open(os.path.join(folder, "keys"), "w") as f:
            f.write(keys)
        subprocess.run([game, "--headless", "--keys", "keys", "--seed", str(seed), "--record", "rec",
                        "--dump-state", "state.json"], cwd=folder, check=True)
        with open(os.path.join(folder, "rec"), encoding="utf-8") as f:
            recording = f.read()
        with open(os.path.join(folder, "state.json")) as f:
            state = json.load(f)
        return recording, state
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def gzipped(data):
    return gzip.compress(data)
