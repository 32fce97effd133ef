#!/usr/bin/env bash
# CPU per displayed picture of `spherecast --play` against mpv (its v360 filter, software GL,
# no hardware decoding) and ffplay (v360), each playing the same 1920 x 960, 30 fps H.264 file
# (no sound) from start to end in the same 1280 x 720 Xvfb screen with Mesa's software GL. The
# view is the same for all three: straight ahead, 60 degrees high, 16:9. CPU is the whole
# process's (user + system, every thread: decoder, filter, GL rasteriser), start-up included,
# so the file is long enough (DURATION, default 20 s) for it not to count much. Displayed
# pictures: mpv's frame count less its dropped frames (asked over its IPC socket at the end),
# ffplay's less its "fd=" drops, spherecast's frames drawn and swapped while the movie played
# (its `presented` script command; the window draws a frame only when its picture changes).
# A player that drops pictures is reported as such: the comparison holds for 0 dropped.
#   bench/app/compare_players.sh [BUILD]     (default build/bench; build/release works too)
# RUNS (default 3) runs of each player; the medians are printed.
# mpv is not part of scripts/setup (it is only this benchmark's yardstick): install it with
#   apt-get install -y mpv
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/bench}"
runs="${RUNS:-3}"
duration="${DURATION:-20}"
app="$build/src/main/spherecast"
[ -x "$app" ] || { echo "missing $app (cmake --preset bench && cmake --build --preset bench --target spherecast)" >&2; exit 2; }
for tool in ffmpeg ffplay xvfb-run python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (./scripts/setup installs it)" >&2; exit 2; }
done
if ! command -v mpv >/dev/null; then
  if [ "$(id -u)" -eq 0 ] && [ -n "${INSTALL_MPV:-}" ]; then
    apt-get install -y mpv >/dev/null
  else
    echo "mpv is not installed: apt-get install -y mpv (as root), or run with INSTALL_MPV=1 as root" >&2
    exit 2
  fi
fi

if [ -z "${SPHERECAST_COMPARE_IN_XVFB:-}" ]; then
  SPHERECAST_COMPARE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$build"
fi
export LIBGL_ALWAYS_SOFTWARE=1

work="$(mktemp -d)"
trap 'if [ -n "${KEEP:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi' EXIT

movie="$work/movie-1920x960-30.mp4"
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=1920x960:rate=30" -t "$duration" \
  -c:v libx264 -preset medium -pix_fmt yuv420p -g 60 "$movie"

python3 - "$app" "$movie" "$work" "$runs" "$duration" <<'PY'
import json, math, os, re, socket, statistics, subprocess, sys, time

app, movie, work, runs, duration = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
pictures = int(round(duration * 30))
# 60 degrees high in a 16:9 view.
h_fov = math.degrees(2 * math.atan(math.tan(math.radians(30)) * 1280 / 720))
v360 = f"v360=input=e:output=flat:h_fov={h_fov:.3f}:v_fov=60:w=1280:h=720"

def wait_cpu(p):
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime

def spherecast(i):
    d = os.path.join(work, f"spherecast-{i}")
    os.makedirs(d, exist_ok=True)
    script = os.path.join(d, "script.txt")
    with open(script, "w") as f:
        f.write('wait-log "MoviePlayer: first picture of" 60\npresented start\n'
                f'wait {int(duration) + 60}\n')
    log = os.path.join(d, "log.txt")
    p = subprocess.Popen([app, "--play", movie, "--data", os.path.join(d, "data"), "--cache",
                          os.path.join(d, "cache"), "--log-file", log, "--script", script],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cpu = wait_cpu(p)
    text = open(log).read()
    start = re.search(r"presented start: frames (\d+) drawn (\d+)", text)
    end = re.search(r"window: (\d+) frames run, (\d+) drawn", text)
    if not start or not end or "the movie is over" not in text:
        sys.exit(f"spherecast run {i} did not play to its end; see {log}")
    # The first picture was drawn before "start".
    shown = int(end.group(2)) - int(start.group(2)) + 1
    return cpu, min(shown, pictures), max(0, pictures - shown)

def mpv(i):
    sock = os.path.join(work, f"mpv-{i}.sock")
    p = subprocess.Popen(["mpv", "--no-config", "--vo=gpu", "--gpu-api=opengl", "--gpu-sw=yes",
                          "--hwdec=no", "--no-audio", "--geometry=1280x720", "--no-border",
                          "--keep-open=yes", f"--vf=lavfi=[{v360}]", "--really-quiet",
                          f"--input-ipc-server={sock}", movie],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(600):
        if os.path.exists(sock):
            break
        time.sleep(0.05)
    s = socket.socket(socket.AF_UNIX)
    s.connect(sock)
    f = s.makefile("rw")
    def ask(name):
        f.write(json.dumps({"command": ["get_property", name]}) + "\n")
        f.flush()
        while True:
            reply = json.loads(f.readline())
            if "error" in reply and "event" not in reply:
                return reply.get("data")
    while ask("eof-reached") is not True:
        time.sleep(0.1)
    dropped = (ask("frame-drop-count") or 0) + (ask("decoder-frame-drop-count") or 0)
    f.write(json.dumps({"command": ["quit"]}) + "\n")
    f.flush()
    cpu = wait_cpu(p)
    return cpu, pictures - dropped, dropped

def ffplay(i):
    out = os.path.join(work, f"ffplay-{i}.txt")
    with open(out, "w") as o:
        p = subprocess.Popen(["ffplay", "-hide_banner", "-an", "-x", "1280", "-y", "720",
                              "-noborder", "-vf", v360, "-autoexit", "-stats", movie],
                             stdout=o, stderr=subprocess.STDOUT)
        cpu = wait_cpu(p)
    drops = re.findall(r"fd=\s*(\d+)", open(out, errors="replace").read())
    dropped = int(drops[-1]) if drops else 0
    return cpu, pictures - dropped, dropped

results = {"spherecast": [], "mpv": [], "ffplay": []}
for i in range(runs):
    for name, fn in (("spherecast", spherecast), ("mpv", mpv), ("ffplay", ffplay)):
        cpu, shown, dropped = fn(i)
        results[name].append((cpu, shown, dropped))
        print(f"run {i + 1} {name}: {cpu:.2f} s CPU, {shown} pictures shown, {dropped} dropped",
              flush=True)

print()
print(f"{runs} runs of each player, {pictures} pictures of 1920x960 at 30 fps, 1280x720 view; medians")
print()
print("| player | CPU per run | pictures dropped | CPU per displayed picture | spherecast / player |")
print("| --- | --- | --- | --- | --- |")
per = {n: statistics.median(c / s for c, s, _ in r) for n, r in results.items()}
for name, r in results.items():
    cpu = statistics.median(c for c, _, _ in r)
    dropped = max(d for _, _, d in r)
    ratio = per["spherecast"] / per[name]
    print(f"| {name} | {cpu:.2f} s | {dropped} (most of a run) | {per[name] * 1000:.2f} ms | {ratio:.2f} |")
PY
