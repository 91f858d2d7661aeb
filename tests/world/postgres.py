"""Starts or stops the PostgreSQL cluster that the world service's tests
share in one ctest run:
    python3 postgres.py start ADDRESS_FILE   (a cluster in a new temporary folder)
    python3 postgres.py stop ADDRESS_FILE    (stopped, its folder removed)
ADDRESS_FILE holds the cluster's address, then its folder."""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import postgres_start, postgres_stop


def stop(address_file):
    if os.path.exists(address_file):
        with open(address_file) as f:
            lines = f.read().split("\n")
        if len(lines) > 1 and lines[1].startswith(tempfile.gettempdir()):
            postgres_stop(lines[1])
        os.remove(address_file)


stop(sys.argv[2])
if sys.argv[1] == "start":
    folder = tempfile.mkdtemp(prefix="vordix-pg-")
    address = postgres_start(folder)
    with open(sys.argv[2], "w") as f:
        f.write(address + "\n" + folder + "\n")
