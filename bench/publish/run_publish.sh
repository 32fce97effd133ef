#!/usr/bin/env bash
# spherecast-publish on 100 movies of one minute in 4K (3840 x 1920, 24 fps, H.264), each offered
# in four languages: a first run (every movie probed, 400 thumbnails drawn) on all cores and on
# one, and a second run with nothing changed, which must not open a movie or draw a thumbnail.
#   bench/publish/run_publish.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
build=${1:-build/release}
tool=$(realpath "$build/tools/publish/spherecast-publish")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "making the source folder in $work"
ffmpeg -v error -y -f lavfi -i "smptehdbars=size=3840x1920:rate=24:duration=60" \
  -c:v libx264 -preset ultrafast -crf 35 -pix_fmt yuv420p -movflags +faststart one.mp4
mkdir src
for i in $(seq -w 1 100); do
  cp one.mp4 "src/movie_$i.mp4"
  cat >>src/publish.toml <<TOML
[[movie]]
id = "movie_$i"
date = 2026-12-01
thumb_time = 2.0
[movie.title]
en = "Test Drive $i"
es = "Prueba de manejo $i"
zh = "試駕 $i"
sc = "试驾 $i"

TOML
done

echo "first run, all cores ($(nproc)):"
hyperfine --runs 3 --prepare "rm -rf $work/content" "$tool $work/src --out $work/content"
echo "first run, one thread:"
hyperfine --runs 2 --prepare "rm -rf $work/content" "$tool $work/src --out $work/content --threads 1"

"$tool" src --out content
before=$(find content -type f -printf '%p %s %T@ %i\n' | sort | sha256sum)
echo "second run, nothing changed:"
hyperfine --warmup 2 --runs 20 "$tool $work/src --out $work/content"
"$tool" src --out content
after=$(find content -type f -printf '%p %s %T@ %i\n' | sort | sha256sum)
if [ "$before" = "$after" ]; then
  echo "unchanged: no file of the content folder was written"
else
  echo "FAULT: the second run wrote files"
  exit 1
fi
