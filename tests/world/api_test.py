"""The world service as clients use it, over real HTTP: tokens, runs,
verification, boards, recordings, hiding; and every kind of bad input, each
with the status and the error it gets, and nothing stored for it.

    python3 api_test.py BUILD_DIR sqlite|postgres [POSTGRES_ADDRESS_FILE]
"""

import base64
import hashlib
import hmac
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (ONE_GAME, Service, check, fail, gzipped, postgres_new_database, record, row_count,
                     secret_key)

build, kind = os.path.abspath(sys.argv[1]), sys.argv[2]
server = os.path.join(build, "vordix-server")
game = os.path.join(build, "vordix")
pictures = os.path.join(build, "data")
work = tempfile.mkdtemp()
database = ""
if kind == "postgres":
    with open(sys.argv[3]) as f:
        database = postgres_new_database(f.readline().strip(), "api_%d" % os.getpid())

service = Service(server, os.path.join(work, "data"), database, ["--workers", "2", "--client-seconds", "1"])
table = []  # (input, status, code, message)


def submit(token, name, points, recording, **extra):
    body = {"token": token["token"] if isinstance(token, dict) else token, "name": name, "points": points,
            "recording": recording}
    body.update(extra)
    return service.request("POST", "/runs", body)


def forge(claims, key=None):
    """A token signed with the service's own key (or another): for tokens
    the service would never give (expired, another season)."""
    key = key or secret_key(service.data)
    payload = "v1|%s|%d|%s|%d|%d|%s" % claims
    enc = lambda b: base64.urlsafe_b64encode(b).decode().rstrip("=")
    return enc(payload.encode()) + "." + enc(hmac.new(key, payload.encode(), hashlib.sha256).digest())


try:
    service.start()
    status, body, headers = service.request("GET", "/health")
    check(status == 200 and body["ok"] is True and body["version"], "health: %s %s" % (status, body))
    check(not any(h.lower().startswith("access-control") for h in headers), "CORS headers without the option")

    # ---- A game on the open board, from token to board to recording.
    token = service.token("open")
    check(0 <= token["seed"] <= 65535 and "day" not in token and token["season"] == 1, "open token: %s" % token)
    recording, state = record(game, pictures, token["seed"], ONE_GAME.format(name="Zoë"))
    points = int(state["Points"])
    status, body, _ = submit(token, "Zoë", points, recording)
    check(status == 202 and body["state"] == "pending", "submit: %s %s" % (status, body))
    run = service.wait_run(body["run"])
    check(run["state"] == "accepted", "the run was not accepted: %s" % run)
    check(run["name"] == "Zoë" and run["points"] == points and run["level"] == int(state["Level"]) and
          run["rank"] == 1 and run["version"] == service.request("GET", "/health")[1]["version"],
          "the accepted run: %s" % run)
    status, board, _ = service.request("GET", "/boards/open")
    check(status == 200 and [e["run"] for e in board["entries"]] == [run["run"]] and
          board["entries"][0]["name"] == "Zoë", "the open board: %s" % board)
    status, text, headers = service.request("GET", "/runs/%s/recording" % run["run"])
    check(status == 200 and text == recording and headers["Content-Type"].startswith("text/plain"),
          "the recording as stored: %s" % status)
    # The downloaded recording replays to the same game.
    with open(os.path.join(work, "down.keys"), "w") as f:
        f.write(text)
    replay = subprocess.run([server, "replay", os.path.join(work, "down.keys"), "--data", service.data],
                            capture_output=True, text=True)
    check('"points":%d' % points in replay.stdout and '"name":"Zoë"' in replay.stdout, "replay: " + replay.stdout)

    # ---- The daily board: one seed for everyone; ties go to the earlier run.
    first, second = service.token("daily"), service.token("daily")
    check(first["seed"] == second["seed"] and first["day"] == time.strftime("%Y-%m-%d", time.gmtime()) and
          first["token"] != second["token"], "daily tokens: %s %s" % (first, second))
    daily, dstate = record(game, pictures, first["seed"], ONE_GAME.format(name="Ada"))
    ids = []
    for token_, name in ((first, "Ada"), (second, "Ada")):
        status, body, _ = submit(token_, name, int(dstate["Points"]), daily)
        check(status == 202, "daily submit: %s %s" % (status, body))
        ids.append(service.wait_run(body["run"])["run"])
    status, board, _ = service.request("GET", "/boards/daily?limit=5")
    check([e["run"] for e in board["entries"]] == ids and [e["rank"] for e in board["entries"]] == [1, 2],
          "daily board order: %s" % board)
    status, other, _ = service.request("GET", "/boards/daily?day=2001-01-01")
    check(status == 200 and other["entries"] == [] and other["day"] == "2001-01-01", "another day: %s" % other)

    # ---- Hiding: kept, but off the board, its page and its recording.
    hide = lambda what: subprocess.run([server, what, ids[0], "--data", service.data] +
                                       (["--database", database] if database else []), capture_output=True,
                                       text=True)
    check(hide("hide").returncode == 0, "hide failed")
    status, board, _ = service.request("GET", "/boards/daily")
    check([e["run"] for e in board["entries"]] == ids[1:], "a hidden run is on the board: %s" % board)
    check(service.request("GET", "/runs/" + ids[0])[0] == 404, "a hidden run is shown")
    check(service.request("GET", "/runs/%s/recording" % ids[0])[0] == 404, "a hidden run's recording is given")
    check(hide("show").returncode == 0, "show failed")
    check(len(service.request("GET", "/boards/daily")[1]["entries"]) == 2, "a shown run is not back")

    # ---- This build replays every stored accepted run to its entry.
    again = subprocess.run([server, "reverify", "--data", service.data] + (["--database", database] if database else
                                                                         []), capture_output=True, text=True)
    check(again.returncode == 0 and "3 accepted runs replayed, 0 differ" in again.stdout,
          "reverify: %s %s" % (again.stdout, again.stderr))

    # ---- Bad input. Each refused before any work: its status and error, and
    # nothing stored.
    rows = row_count(service)

    def refused(label, expected_status, expected_code, response):
        status, body, _ = response
        code = body["error"]["code"] if isinstance(body, dict) and "error" in body else "(none)"
        message = body["error"]["message"] if code != "(none)" else str(body)[:60]
        table.append((label, status, code, message))
        check(status == expected_status and code == expected_code,
              "%s: got %s %s, expected %s %s" % (label, status, code, expected_status, expected_code))

    def fresh_game(name="Ada"):
        """A recording of a game that scored (some seeds score nothing)."""
        for _ in range(20):
            t = service.token("open")
            rec, st = record(game, pictures, t["seed"], ONE_GAME.format(name=name))
            if st["Points"] > 0:
                return t, rec, int(st["Points"])
        fail("no game scored")

    t, rec, pts = fresh_game()
    refused("bad JSON", 400, "bad_json", service.request("POST", "/runs", b"{\"token\": ", raw=True))
    refused("JSON that is not an object", 400, "bad_json", service.request("POST", "/runs", [1, 2]))
    refused("no token", 400, "bad_json", service.request("POST", "/runs", {"name": "A", "points": 1,
                                                                            "recording": rec}))
    refused("points as text", 400, "bad_points", submit(t, "Ada", "12", rec))
    refused("negative points", 400, "bad_points", submit(t, "Ada", -5, rec))
    refused("points of 2^64", 400, "bad_points", submit(t, "Ada", 2 ** 64, rec))
    refused("fractional points", 400, "bad_points", submit(t, "Ada", 1.5, rec))
    refused("name with a control byte", 400, "bad_name", submit(t, "A\u0007da", pts, rec))
    refused("name with a line end", 400, "bad_name", submit(t, "A\nda", pts, rec))
    refused("name of 256 characters", 400, "bad_name", submit(t, "A" * 256, pts, rec))
    refused("name with HTML", 400, "bad_name", submit(t, "<script>x</script>", pts, rec))
    refused("name the game cannot type", 400, "bad_name", submit(t, "Ada\u4e2d", pts, rec))
    refused("name not UTF-8", 400, "bad_json",
            service.request("POST", "/runs", b'{"token":"x","name":"\xff","points":1,"recording":""}', raw=True))
    refused("recording without a seed", 400, "bad_recording",
            submit(t, "Ada", pts, "\n".join(l for l in rec.splitlines() if not l.startswith("seed"))))
    other_seed = (t["seed"] + 1) % 65536
    refused("recording from another seed", 400, "bad_recording",
            submit(t, "Ada", pts, rec.replace("seed %d" % t["seed"], "seed %d" % other_seed)))
    refused("seed that is not a whole number", 400, "bad_recording",
            submit(t, "Ada", pts, rec.replace("seed %d" % t["seed"], "seed %d.5" % t["seed"])))
    refused("unknown line kind", 400, "bad_recording", submit(t, "Ada", pts, rec + "jump 3\n"))
    refused("wait of 2^63", 400, "bad_recording", submit(t, "Ada", pts, rec + "wait 9223372036854775808\n"))
    start = time.time()
    refused("wait of 2^63 - 1", 400, "bad_recording", submit(t, "Ada", pts, rec + "wait 9223372036854775807\n"))
    check(time.time() - start < 2, "a huge wait cost %.1f s" % (time.time() - start))
    refused("120,000 lines", 400, "bad_recording", submit(t, "Ada", pts, rec + "A\n" * 120000))
    refused("forged token", 401, "bad_token", submit("djF8b3Blbnwx.AAAA", "Ada", pts, rec))
    refused("token signed with another key", 401, "bad_token",
            submit(forge(("open", t["seed"], "", 1, int(time.time()) + 3600, "ab" * 16), b"k" * 32), "Ada", pts,
                   rec))
    payload, mac = t["token"].split(".")
    claims = base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)).decode().split("|")
    claims[2] = str((int(claims[2]) + 1) % 65536)
    changed_token = base64.urlsafe_b64encode("|".join(claims).encode()).decode().rstrip("=") + "." + mac
    refused("token with a changed seed", 401, "bad_token", submit(changed_token, "Ada", pts, rec))
    refused("expired token", 410, "token_expired",
            submit(forge(("open", t["seed"], "", 1, int(time.time()) - 1, "cd" * 16)), "Ada", pts, rec))
    refused("token of an ended season", 410, "token_expired",
            submit(forge(("open", t["seed"], "", 0, int(time.time()) + 3600, "ef" * 16)), "Ada", pts, rec))
    refused("used token", 409, "token_used", submit(first, "Ada", int(dstate["Points"]), daily))
    big = b'{"token":"' + b"x" * (2 << 20) + b'"}'
    refused("body of 2 MiB", 413, "too_large", service.request("POST", "/runs", big, raw=True))
    bomb = gzipped(b'{"token":"' + b" " * (200 << 20))
    start = time.time()
    refused("gzip bomb (200 MiB from %d KiB)" % (len(bomb) // 1024), 413, "too_large",
            service.request("POST", "/runs", bomb, raw=True, headers={"Content-Encoding": "gzip"}))
    check(time.time() - start < 3, "the bomb cost %.1f s" % (time.time() - start))
    refused("broken gzip", 400, "bad_json",
            service.request("POST", "/runs", b"\x1f\x8b\x08\x00garbage", raw=True,
                            headers={"Content-Encoding": "gzip"}))
    refused("unknown encoding", 415, "bad_encoding",
            service.request("POST", "/runs", b"{}", raw=True, headers={"Content-Encoding": "compress"}))
    refused("token for no board", 400, "bad_board", service.request("POST", "/tokens", {"board": "weekly"}))
    refused("token request not JSON", 400, "bad_json", service.request("POST", "/tokens", b"board=open",
                                                                        raw=True))
    refused("unknown run", 404, "not_found", service.request("GET", "/runs/0123456789abcdef01234567"))
    refused("run id with a path in it", 404, "not_found", service.request("GET", "/runs/..%2F..%2Fetc%2Fpasswd"))
    refused("unknown board", 404, "not_found", service.request("GET", "/boards/weekly"))
    refused("board of a day that is none", 400, "bad_request", service.request("GET", "/boards/daily?day=2026-02-30"))
    refused("board limit of 1000", 400, "bad_request", service.request("GET", "/boards/open?limit=1000"))
    refused("board of season 99", 400, "bad_request", service.request("GET", "/boards/open?season=99"))
    refused("unknown path", 404, "not_found", service.request("GET", "/nothing"))
    check(row_count(service) == rows, "refused requests stored rows: %d -> %d" % (rows, row_count(service)))

    # Too many POSTs from one address (a service of its own, with a low limit).
    limited = Service(server, os.path.join(work, "limited"), "", ["--workers", "0", "--posts-per-minute", "2"])
    try:
        limited.start()
        answers = [limited.request("POST", "/tokens", {"board": "open"}) for _ in range(3)]
        check([a[0] for a in answers[:2]] == [201, 201], "the first POSTs were refused")
        refused("third POST in a minute (limit 2)", 429, "too_many", answers[2])
    finally:
        limited.stop()

    # A slow client is dropped, and others are served meanwhile.
    slow = socket.create_connection(("127.0.0.1", service.port))
    slow.sendall(b"POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{\"tok")
    start = time.time()
    check(service.request("GET", "/health")[0] == 200, "the service stopped answering for a slow client")
    slow.settimeout(10)
    got = slow.recv(1000)
    waited = time.time() - start
    slow.close()
    table.append(("slow client (5 bytes of 1000, then nothing)", "closed after %.1f s" % waited,
                  got.split(b"\r\n")[0].decode() or "(connection closed)", ""))
    check(waited < 5, "a slow client was held %.1f s" % waited)

    # Refused after a replay: stored as rejected with the reason, without
    # the recording, never on a board.
    def rejected(label, expected, response):
        status, body, _ = response
        check(status == 202, "%s: not queued: %s %s" % (label, status, body))
        run = service.wait_run(body["run"])
        reason = run.get("reason", {})
        table.append((label, "202, then rejected", reason.get("code"), reason.get("message")))
        check(run["state"] == "rejected" and reason.get("code") in expected, "%s: %s" % (label, run))
        check(service.request("GET", "/runs/%s/recording" % run["run"])[0] == 404, label + ": recording given")
        return run["run"]

    t, rec, pts = fresh_game("Ada")
    rejected("forged score", ["points_differ"], submit(t, "Ada", pts + 100, rec))
    t, rec, pts = fresh_game("Ada")
    rejected("another name than the one typed", ["name_differs"], submit(t, "Bob", pts, rec))
    # A key changed so that the game no longer gives the score claimed (some
    # changes still would: the replay here says which).
    for _ in range(10):
        t, rec, pts = fresh_game("Ada")
        changed = rec.replace("Space 6000", "Space 2000\nwait 4000")
        with open(os.path.join(work, "changed.keys"), "w") as f:
            f.write(changed)
        out = subprocess.run([server, "replay", os.path.join(work, "changed.keys"), "--data", service.data],
                             capture_output=True, text=True).stdout
        if json.loads(out)["points"] != pts:
            break
    rejected("a key changed", ["points_differ", "no_finished_game"], submit(t, "Ada", pts, changed))
    t, rec, pts = fresh_game("Ada")
    cut = "\n".join(rec.splitlines()[:len(rec.splitlines()) // 2]) + "\n"
    rejected("recording cut short", ["no_finished_game"], submit(t, "Ada", pts, cut))
    t = service.token("open")
    two, two_state = record(game, pictures, t["seed"], ONE_GAME.format(name="Ada") + ONE_GAME.format(name="Ada"))
    rejected("two games in one recording", ["two_games"], submit(t, "Ada", int(two_state["Points"]), two))
    t = service.token("open")
    begun, begun_state = record(game, pictures, t["seed"], ONE_GAME.format(name="Ada") + "Enter\nwait 100\n")
    rejected("a second game begun", ["two_games"], submit(t, "Ada", pts, begun))
    t = service.token("open")
    rejected("the title screen only", ["no_finished_game"], submit(t, "Ada", 0, "seed %d\nwait 10\n" % t["seed"]))

    status, board, _ = service.request("GET", "/boards/open?limit=100")
    check([e["run"] for e in board["entries"]] == [run["run"]], "a refused run is on the board: %s" % board)

    # An entry that its recording no longer gives is found by reverify.
    if not database:
        import sqlite3
        db = sqlite3.connect(os.path.join(service.data, "world.sqlite3"))
        db.execute("UPDATE runs SET points = points + 1 WHERE id = ?", (run["run"],))
        db.commit()
        db.close()
        again = subprocess.run([server, "reverify", "--data", service.data], capture_output=True, text=True)
        check(again.returncode == 1 and run["run"] in again.stdout and "1 differ" in again.stdout,
              "reverify missed a changed entry: %s" % again.stdout)

    print("\n%-48s %-20s %-16s %s" % ("bad input", "status", "code", "message"))
    for label, status, code, message in table:
        print("%-48s %-20s %-16s %s" % (label, status, code, message))
    print("\nworld api (%s): passed" % kind)
finally:
    service.stop()
    shutil.rmtree(work, ignore_errors=True)
