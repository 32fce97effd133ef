#!/usr/bin/env bash
# Start-up time: whole runs of spherecast that show one frame and quit, headless and in a window,
# timed with hyperfine beside `glxinfo -B` (a process that opens a GL context and nothing else)
# on the same X server. Runs under Xvfb servers of its own, twice: one started as xvfb-run starts
# it, which resets itself whenever its last client leaves (so every timed run also waits for the
# reset after the run before), and one with -noreset, as a desktop's X server behaves (it always
# has other clients). Prints the medians and the window's ratio to glxinfo for each.
#   bench/startup/bench_startup.sh [BINARY]     (default build/bench/src/main/spherecast)
# RUNS (default 15) sets the number of timed runs of each command. BEFORE=OTHER_BINARY times that
# binary's window run in the same hyperfine run too ("window-before"), for before/after figures
# taken side by side. SERVERS (default "resets noreset") picks the servers.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
binary="${1:-$root/build/bench/src/main/spherecast}"
runs="${RUNS:-15}"
[ -x "$binary" ] || { echo "no binary at $binary (cmake --preset bench && cmake --build --preset bench --target spherecast)" >&2; exit 2; }

# Every measurement runs on an X server of its own.
if [ -z "${SPHERECAST_STARTUP_SERVER:-}" ]; then
  for server in ${SERVERS:-resets noreset}; do
    case "$server" in
      resets) extra="" ;;
      noreset) extra=" -noreset" ;;
      *) echo "unknown server kind $server (resets, noreset)" >&2; exit 2 ;;
    esac
    echo "== X server: $server"
    SPHERECAST_STARTUP_SERVER="$server" BEFORE="${BEFORE:-}" RUNS="$runs" \
      xvfb-run -a -s "-screen 0 1280x720x24$extra" "$0" "$binary"
    echo
  done
  exit 0
fi
export LIBGL_ALWAYS_SOFTWARE=1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Servers on port 1 of the loopback refuse at once: no network, and nothing waits on it.
common="--data $work/data --cache $work/cache --host-settings $here/host_settings.json --script $here/first_frame.txt"

# A first run makes the data folder, as any later start finds it.
$binary $common --headless >/dev/null 2>&1
before=()
if [ -n "${BEFORE:-}" ]; then
  "$BEFORE" $common --headless >/dev/null 2>&1
  before=(-n window-before "$BEFORE $common")
fi
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/result.json" \
  -n glxinfo "glxinfo -B" \
  "${before[@]}" \
  -n window "$binary $common" \
  -n headless "$binary $common --headless"

# Where the time goes, from the log of one run each (seconds since the process started).
for mode in window headless; do
  flag=""; [ "$mode" = headless ] && flag="--headless"
  $binary $common $flag --log-file "$work/$mode.log" >/dev/null 2>&1
  echo "log of one $mode run:"
  grep -E "spherecast [0-9]|window:|started|first frame|^\[[0-9.]+\] info: quit" "$work/$mode.log" || true
done

python3 - "$work/result.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
med = {name: r["median"] * 1000 for name, r in results.items()}
print()
print("| command | median | mean | runs |")
print("| --- | --- | --- | --- |")
for name, r in results.items():
    print(f"| {name} | {r['median']*1000:.1f} ms | {r['mean']*1000:.1f} ms | {len(r['times'])} |")
print()
print(f"window / glxinfo: {med['window'] / med['glxinfo']:.2f} (goal <= 1.5)")
if "window-before" in med:
    print(f"window-before / glxinfo: {med['window-before'] / med['glxinfo']:.2f}")
print(f"headless: {med['headless']:.1f} ms (goal <= 30)")
PY
