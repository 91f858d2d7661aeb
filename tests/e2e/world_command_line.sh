# The window's world options as a player meets their errors: a table that
# cannot be reached, odd answers from a server that is not the table, a seed
# given where the table gives it, a recording that is not there. (The game
# against the real table: tests/web/world_test.js.)
#   bash world_command_line.sh VORDIX_BINARY BUILD_DATA_DIR TESTS_SOURCE_DIR
source "$(dirname "$0")/lib/harness.sh"

if ! "$VORDIX" --help | grep -q -- '--world BOARD'; then
  echo "world_command_line: no --world in this build: skipped"
  exit 0
fi
printf 'Enter\nwait 100\nEsc\n' >k.keys

# An answer for every first part of the address.
cat >server.py <<'PY'
import http.server, json, sys
class Answer(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length') or 0))
        case = self.path.split('/')[1]
        status, body = {
            'html': (501, b'<html>no</html>'),
            'seed': (201, json.dumps({'token': 't', 'seed': 70000}).encode()),
            'text': (201, b'not json'),
            'down': (503, json.dumps({'error': {'code': 'unavailable', 'message': 'The database is away'}}).encode()),
            'huge': (201, b' ' * (3 << 20)),
        }[case]
        self.send_response(status)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.HTTPServer(('127.0.0.1', 0), Answer)
open(sys.argv[1], 'w').write(str(server.server_address[1]))
server.serve_forever()
PY
python3 server.py port.txt &
at_exit "kill $! 2>/dev/null"
for _ in $(seq 100); do [ -s port.txt ] && break; sleep 0.05; done
port=$(cat port.txt)
# A port nobody listens on: one that was free a moment ago.
closed=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

while IFS='|' read -r address said; do
  run --headless --world daily --world-server "$address" --keys k.keys
  [ "$STATUS" = 1 ] || fail "$address: exit status $STATUS"
  [ "$OUT" = "$said" ] || fail "$address: said \"$OUT\", not \"$said\""
done <<EOF2
http://127.0.0.1:$port/html|The world table answered with an error: HTTP status 501.
http://127.0.0.1:$port/seed|The world table answered with an error: its answer could not be read.
http://127.0.0.1:$port/text|The world table answered with an error: its answer could not be read.
http://127.0.0.1:$port/down|The world table cannot be reached: The database is away.
http://127.0.0.1:$port/huge|The world table cannot be reached: its answer is too long.
EOF2
run --headless --world open --world-server "http://127.0.0.1:$closed" --keys k.keys
[ "$STATUS" = 1 ] || fail "a closed port: exit status $STATUS"
case "$OUT" in "The world table cannot be reached: "*) ;; *) fail "a closed port: $OUT" ;; esac

# Command lines the world options refuse: status 2, one line naming why.
while IFS='|' read -r arguments said; do
  # shellcheck disable=SC2086
  run --headless $arguments
  [ "$STATUS" = 2 ] || fail "$arguments: exit status $STATUS"
  grep -q -- "$said" err.txt || fail "$arguments: \"$ERR\" does not say $said"
done <<EOF2
--world daily --seed 5|the world table gives the seed
--world weekly|daily or open
--world-server file:///etc/passwd|http:// or https://
--world-send no-such.keys|no-such.keys
EOF2

[ $FAILURES = 0 ] || exit 1
echo "world_command_line: all passed"
