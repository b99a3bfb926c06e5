#!/usr/bin/env bash
# Load on the world board's server, with wrk: board reads at 1,000 open connections against the same
# server sending a static file of the same size, and submissions per second with verification.
#   bench/server-load.sh [build dir]      (needs wrk, python3; prints the figures of docs/performance.md)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
tmp="$(mktemp -d)"
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
"$build/apps/desktop/bop42" --headless --climb --seed 7 --size 640x960 --frames 3000 --data-dir "$tmp/d" \
  --input "$root/tests/server/climb_input.txt" --record "$tmp/climb.txt" >/dev/null 2>&1
mkdir -p "$tmp/web"
"$build/server/bop42-server" --port 0 --db "sqlite:$tmp/board.sqlite" --web "$tmp/web" \
  --submit-burst 1000000 --submit-rate 1000000 2>"$tmp/log" &
server_pid=$!
until grep -q "listening on" "$tmp/log"; do kill -0 "$server_pid" || { cat "$tmp/log"; exit 1; }; sleep 0.1; done
port=$(grep -o 'listening on [0-9.]*:[0-9]*' "$tmp/log" | cut -d: -f2)
python3 - "$tmp/climb.txt" "$port" "$tmp/web/board.json" <<'PY'
import http.client, json, sys, time, threading
text = open(sys.argv[1]).read()
port = int(sys.argv[2])
body = json.dumps({"version": text.splitlines()[1].split()[2], "seed": 7, "input": text, "name": "bench"})
def post(n, out):
    c = http.client.HTTPConnection("127.0.0.1", port)
    for _ in range(n):
        c.request("POST", "/api/climbs", body=body)
        r = c.getresponse(); r.read()
        out.append(r.status)
for clients in (1, 4):
    out = []
    t = time.time()
    ts = [threading.Thread(target=post, args=(40, out)) for _ in range(clients)]
    [x.start() for x in ts]; [x.join() for x in ts]
    print("submissions, %d clients: %.1f per second (%d accepted)" % (clients, len(out) / (time.time() - t), out.count(200)))
c = http.client.HTTPConnection("127.0.0.1", port)
c.request("GET", "/api/board?limit=10"); board = c.getresponse().read()
open(sys.argv[3], "wb").write(board)
PY
for path in "/api/board?limit=10" "/board.json"; do
  echo "wrk 1000 connections, 10 s: GET $path"
  wrk -t4 -c1000 -d10s --latency "http://127.0.0.1:$port$path" | grep -E "Requests/sec|99%|Non-2xx|Socket errors" || true
done
