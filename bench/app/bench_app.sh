#!/usr/bin/env bash
# Frame cost of the real application in a window under Xvfb, with buffer swaps: the menu moment
# (the stage, the arc of thumbnails, the cursor; demo content from the reference server in its
# own process) and the player (the video sphere playing a demo movie, dropped onto the window
# from the menu), each in mono and in stereo (a two-lens viewer: two eye textures at the rig's
# scale 2 and the lens pass). Each run measures, in the same window and output, frames that draw
# a world with nothing in it (the empty frame), then the menu, then the player, with the
# frame-cost script command; the figures are process CPU and GL calls per frame and their ratios
# to the empty frame. After each run, player_limit plays the same movie as one textured draw in
# the same window and output (the limit a player's frame can reach), and the player's CPU per
# frame is set against it. Prints the medians over the runs as tables.
#   bench/app/bench_app.sh [BUILD]     (default build/bench)
# RUNS (default 5) runs of each mode; FRAMES (default 60) frames per measurement of the empty frame
# and the menu, PLAYER_FRAMES (default 20) of the player: the demo movies last 4 s, and a dropped
# movie that ends quits the run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/bench}"
runs="${RUNS:-5}"
frames="${FRAMES:-60}"
player_frames="${PLAYER_FRAMES:-20}"
app="$build/src/main/spherecast"
limit="$build/bench/app/player_limit"
server="$build/server/spherecast-server"
generator="$build/tools/spherecast-demo-content"
for b in "$app" "$server" "$generator" "$limit"; do
  [ -x "$b" ] || { echo "missing $b (cmake --preset bench && cmake --build --preset bench --target spherecast spherecast-server spherecast-demo-content player_limit)" >&2; exit 2; }
done

if [ -z "${SPHERECAST_APP_BENCH_IN_XVFB:-}" ]; then
  SPHERECAST_APP_BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$build"
fi
export LIBGL_ALWAYS_SOFTWARE=1

work="$(mktemp -d)"
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "${KEEP:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

"$generator" --out "$work/content" >/dev/null
mkdir -p "$work/server"
"$server" --content "$work/content" --port 0 --db "$work/server/reg.sqlite3" >"$work/server/out.txt" 2>&1 &
server_pid=$!
port=
for _ in $(seq 100); do
  port="$(sed -n 's|^listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/server/out.txt")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the content server did not start:" >&2; cat "$work/server/out.txt" >&2; exit 1; }
base="http://127.0.0.1:$port/"
# No push broker: port 1 of the loopback refuses at once.
cat >"$work/hosts.json" <<JSON
{"notif_register": "${base}api/register", "cms_host": "$base", "movie_list": "api/movie_list",
 "push_broker": "mqtt://127.0.0.1:1", "push_topic_prefix": "spherecast/topics"}
JSON
movie="$work/content/movie/aurora_night.mp4"

cat >"$work/script.txt" <<SCRIPT
wait-scene MovieMenu 60
wait-log "movie list shown" 60
wait 2
frame-cost $frames empty
frame-cost $frames
drop-file $movie
wait-log "MoviePlayer: showing" 30
wait 0.3
frame-cost $player_frames
quit
SCRIPT

results="$work/results.txt"
for mode in mono stereo; do
  lens=0; [ "$mode" = stereo ] && lens=1
  for run in $(seq "$runs"); do
    dir="$work/run-$mode-$run"
    mkdir -p "$dir/data"
    # A finished first run: the start scene leads straight into the menu.
    echo "{\"version\":1,\"lang\":1,\"region\":0,\"lens\":$lens,\"notifyState\":1,\"notifUserID\":\"\",\"notifRegisterID\":\"\",\"fcmTopics\":[]}" >"$dir/data/config.json"
    if ! "$app" --data "$dir/data" --cache "$dir/cache" --host-settings "$work/hosts.json" \
        --script "$work/script.txt" --log-file "$dir/log.txt" >/dev/null 2>&1; then
      echo "run $mode $run failed; its log:" >&2
      cat "$dir/log.txt" >&2
      exit 1
    fi
    grep "frame cost" "$dir/log.txt" | sed "s/^/$mode $run /" >>"$results"
    # The limit: the same movie as one textured draw, in the same window and output.
    "$limit" "$movie" "$player_frames" "$mode" | sed "s/^/$mode $run /" >>"$results"
  done
done

python3 - "$results" "$runs" "$frames" "$player_frames" <<'PY'
import re, statistics, sys
rows = {}
pattern = re.compile(r"^(\w+) (\d+) .*frame cost( \(empty\))?: \d+ frames, per frame ([\d.]+) ms CPU, "
                     r"([\d.]+) ms wall, ([\d.]+) GL calls, ([\d.]+) draws")
order = ["empty", "menu", "player"]
limits = {}
limit_pattern = re.compile(r"^(\w+) (\d+) limit frame cost: \d+ frames, per frame ([\d.]+) ms CPU")
for line in open(sys.argv[1]):
    m = limit_pattern.match(line)
    if m:
        limits[(m.group(1), int(m.group(2)))] = float(m.group(3))
        continue
    m = pattern.match(line)
    if not m:
        continue
    mode, run = m.group(1), int(m.group(2))
    rows.setdefault((mode, run), []).append(tuple(float(m.group(i)) for i in range(4, 8)))
print(f"{sys.argv[2]} runs of each mode; {sys.argv[3]} frames per measurement of the empty frame and the menu, "
      f"{sys.argv[4]} of the player; medians over the runs")
print()
print("| mode | moment | CPU per frame | wall per frame | GL calls per frame | draws | CPU / empty | GL calls / empty |")
print("| --- | --- | --- | --- | --- | --- | --- | --- |")
for mode in ["mono", "stereo"]:
    runs = [v for (m, r), v in sorted(rows.items()) if m == mode and len(v) == 3]
    if not runs:
        continue
    for i, moment in enumerate(order):
        cpu = statistics.median(r[i][0] for r in runs)
        wall = statistics.median(r[i][1] for r in runs)
        calls = statistics.median(r[i][2] for r in runs)
        draws = statistics.median(r[i][3] for r in runs)
        cpu_ratio = statistics.median(r[i][0] / r[0][0] for r in runs)
        call_ratio = statistics.median(r[i][2] / r[0][2] for r in runs)
        print(f"| {mode} | {moment} | {cpu:.2f} ms | {wall:.2f} ms | {calls:.0f} | {draws:.0f} | {cpu_ratio:.2f} | {call_ratio:.1f} |")
print()
print("| mode | player CPU per frame | limit CPU per frame | player / limit |")
print("| --- | --- | --- | --- |")
for mode in ["mono", "stereo"]:
    pairs = [(v[2][0], limits[(m, r)]) for (m, r), v in sorted(rows.items())
             if m == mode and len(v) == 3 and (m, r) in limits]
    if not pairs:
        continue
    player = statistics.median(p for p, _ in pairs)
    limit = statistics.median(l for _, l in pairs)
    ratio = statistics.median(p / l for p, l in pairs)
    print(f"| {mode} | {player:.2f} ms | {limit:.2f} ms | {ratio:.2f} |")
PY
