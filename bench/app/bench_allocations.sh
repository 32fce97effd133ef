#!/usr/bin/env bash
# Heap allocations of the application's main thread per frame in steady state, in a window under
# Xvfb with software GL: the wizard of a first run, the menu (demo content from the reference
# server in its own process), and the player (a demo movie dropped onto the menu), each counted
# over FRAMES frames (default 120; the player's over PLAYER_FRAMES, default 60, inside the demo
# movie's 4 s) after a few seconds of rest. Runs spherecast_allocations: the application's own
# main.cpp with the `allocations FRAMES LABEL` script command (main_thread_allocations.cpp).
#   bench/app/bench_allocations.sh [BUILD]     (default build/bench)
# Each count is followed by the window's "presented" line for the same frames: how many of them
# were drawn (a frame that would repeat the picture on screen is not drawn, so it allocates less).
# STACKS=FILE appends the call stacks of the counted allocations to FILE (for addr2line).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/bench}"
frames="${FRAMES:-120}"
player_frames="${PLAYER_FRAMES:-60}"
app="$build/bench/app/spherecast_allocations"
server="$build/server/spherecast-server"
generator="$build/tools/spherecast-demo-content"
for b in "$app" "$server" "$generator"; do
  [ -x "$b" ] || { echo "missing $b (cmake --preset bench && cmake --build --preset bench --target spherecast_allocations spherecast-server spherecast-demo-content)" >&2; exit 2; }
done
if [ -z "${SPHERECAST_ALLOC_BENCH_IN_XVFB:-}" ]; then
  SPHERECAST_ALLOC_BENCH_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$build"
fi
export LIBGL_ALWAYS_SOFTWARE=1
if [ -n "${STACKS:-}" ]; then export SPHERECAST_ALLOCATION_STACKS="$STACKS"; fi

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
[ -n "$port" ] || { echo "the content server did not start" >&2; exit 1; }
base="http://127.0.0.1:$port/"
cat >"$work/hosts.json" <<JSON
{"notif_register": "${base}api/register", "cms_host": "$base", "movie_list": "api/movie_list",
 "push_broker": "mqtt://127.0.0.1:1", "push_topic_prefix": "spherecast/topics"}
JSON
movie="$work/content/movie/aurora_night.mp4"

run() {  # NAME SCRIPT [config.json text]
  local dir="$work/$1"
  mkdir -p "$dir/data"
  if [ -n "${3:-}" ]; then echo "$3" >"$dir/data/config.json"; fi
  printf '%s\n' "$2" >"$dir/script.txt"
  if ! "$app" --data "$dir/data" --cache "$dir/cache" --host-settings "$work/hosts.json" \
      --script "$dir/script.txt" --log-file "$dir/log.txt" >/dev/null 2>&1; then
    echo "the $1 run failed; its log:" >&2
    grep -v ALSA "$dir/log.txt" | tail -20 >&2
    exit 1
  fi
  grep -o "allocations .*\|presented [a-z]*[^t]: .*" "$dir/log.txt" | grep -v "presented rest"
}

run wizard "wait-scene SettingWizard 60
wait-log \"SettingWizard step 0 shown\" 30
wait 3
presented rest
allocations $frames wizard
presented wizard
quit"
run menu "wait-scene MovieMenu 60
wait-log \"movie list shown\" 60
wait 3
presented rest
allocations $frames menu
presented menu
drop-file $movie
wait-log \"MoviePlayer: showing\" 30
wait 0.5
presented rest
allocations $player_frames player
presented player
quit" '{"version":1,"lang":1,"region":0,"lens":0,"notifyState":1,"notifUserID":"","notifRegisterID":"","fcmTopics":[]}'
