"""Every recording the service has accepted must keep replaying to its entry:
the corpus in tests/world/corpus/ (recordings and what each gave when it was
accepted, in expected.json) replayed as a verifier replays, with this build.
A change of the rules that breaks one of them starts a new season instead.

    python3 corpus_test.py BUILD_DIR
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import check

build = os.path.abspath(sys.argv[1])
corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
with open(os.path.join(corpus, "expected.json"), encoding="utf-8") as f:
    expected = json.load(f)
check(len(expected) >= 3, "the corpus is empty")
with tempfile.TemporaryDirectory() as data:
    for name, entry in sorted(expected.items()):
        out = subprocess.run([os.path.join(build, "vordix-server"), "replay", os.path.join(corpus, name), "--data",
                              data], capture_output=True, text=True)
        got = json.loads(out.stdout)
        check(got["ended"] and got["games"] == 1 and got["game_over"], "%s: %s %s" % (name, got, out.stderr))
        check((got["name"], got["points"], got["level"]) == (entry["name"], entry["points"], entry["level"]),
              "%s replays to %s, accepted as %s" % (name, got, entry))
        print("%-18s %-10s %6d points, level %d, %.3f s of CPU" % (name, got["name"], got["points"], got["level"],
                                                                   got["cpu_seconds"]))
print("world corpus: every accepted recording replays to its entry")
