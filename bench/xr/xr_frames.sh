#!/usr/bin/env bash
# Headset frames: frames late to their predicted display time and the app's own share of a
# frame (the runtime's frame wait returning to the frame's end), for the app playing a movie
# with --xr and for a bare loop of the same session code that only clears the eyes, on the same
# Monado service (null compositor, simulated headset, 20 Hz), under one Xvfb server.
#   bench/xr/xr_frames.sh [BUILD_DIR]     (default build/bench; FRAMES, default 300)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/bench}"
frames="${FRAMES:-300}"
for b in "$build/src/main/spherecast" "$build/bench/xr/xr_bare_loop"; do
  [ -x "$b" ] || { echo "no $b (cmake --preset bench && cmake --build --preset bench)" >&2; exit 2; }
done
if [ -z "${SPHERECAST_XR_BENCH_SERVER:-}" ]; then
  SPHERECAST_XR_BENCH_SERVER=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
manifest="$("$root/scripts/build_monado" "$build/monado")"
work="$(mktemp -d)"
service=""
cleanup() {
  [ -n "$service" ] && kill "$service" 2>/dev/null && wait "$service" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XR_RUNTIME_JSON="$manifest" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
XRT_COMPOSITOR_NULL=1 SIMULATED_ENABLE=1 XRT_NO_STDIN=1 \
  "$(dirname "$manifest")/../../../bin/monado-service" >"$work/service.log" 2>&1 &
service=$!
for _ in $(seq 300); do [ -S "$work/runtime/monado_comp_ipc" ] && break; sleep 0.1; done

"$build/bench/xr/xr_bare_loop" "$frames" 2>/dev/null | grep "^bare loop:"

# The same count of frames in the app: the null compositor runs at 20 Hz. A movie with its own
# equirect layer, the same movie drawn into the eyes, and the menu (no movie).
ffmpeg -loglevel error -f lavfi -i "testsrc=size=1024x512:rate=30" -t 30 -pix_fmt yuv420p "$work/movie.mp4"
seconds=$(( frames / 20 ))
run() {
  local name="$1" script="$2"
  shift 2
  printf '%s\nwait %s\nquit\n' "$script" "$seconds" >"$work/script.txt"
  rm -f "$work/log.txt"
  "$build/src/main/spherecast" --xr --rig hmd --script "$work/script.txt" --data "$work/data" \
    --cache "$work/cache" --log-file "$work/log.txt" "$@" >/dev/null 2>&1
  grep -o 'headset: [0-9]* frames, .*' "$work/log.txt" | sed "s/^headset: /$name /"
  grep -o 'headset: the worst frame: .*' "$work/log.txt" | sed "s/^headset: /$name /"
}
run "movie, equirect layer:" 'wait-log "MoviePlayer: first picture" 60' --play "$work/movie.mp4"
SPHERECAST_XR_EQUIRECT=0 run "movie, in the eyes:" 'wait-log "MoviePlayer: first picture" 60' \
  --play "$work/movie.mp4"
run "menu:" 'wait 2'
