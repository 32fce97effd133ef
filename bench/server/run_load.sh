#!/usr/bin/env bash
# Request rates of spherecast-server and of nginx serving the same demo content folder with
# server/nginx/spherecast-content.conf, side by side, on loopback only, with wrk. Every run is
# bounded in time (SPHERECAST_LOAD_SECONDS each, 5 by default).
#   cmake --preset bench && cmake --build --preset bench --target spherecast-server spherecast-demo-content
#   bench/server/run_load.sh [build folder, default build/bench]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$source_dir/build/bench}
seconds=${SPHERECAST_LOAD_SECONDS:-5}
rounds=${SPHERECAST_LOAD_ROUNDS:-3}  # the servers take turns; the best round of each counts
threads=${SPHERECAST_LOAD_THREADS:-4}
connections=${SPHERECAST_LOAD_CONNECTIONS:-64}
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/setup installs it)"; exit 1; }
nginx=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d /tmp/spherecast-load-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/spherecast-demo-content" --out "$work/content" >/dev/null
movie=$(cd "$work/content" && ls movie/*.mp4 | head -1)
movie_bytes=$(stat -c %s "$work/content/$movie")

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 200); do (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return 0; sleep 0.05; done; return 1; }

# spherecast-server, its log in a file as in production.
"$build/server/spherecast-server" --content "$work/content" --port 0 >"$work/server.log" &
pids+=($!)
for _ in $(seq 200); do grep -q "^listening on" "$work/server.log" 2>/dev/null && break; sleep 0.05; done
ours=$(sed -n 's/^listening on http:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log")

start_nginx() {  # name, worker processes, variable for the port
  local port dir="$work/$1"
  port=$(free_port)
  mkdir -p "$dir"
  {
    [ "$(id -u)" -eq 0 ] && echo "user root;"
    echo "daemon off; worker_processes $2; pid $dir/nginx.pid; error_log $dir/error.log;"
    echo "events { worker_connections 4096; }"
    echo "http { access_log $dir/access.log; sendfile on; tcp_nopush on; keepalive_requests 100000;"
    echo "  client_body_temp_path $dir/b; proxy_temp_path $dir/p; fastcgi_temp_path $dir/f; uwsgi_temp_path $dir/u; scgi_temp_path $dir/s;"
    echo "  server { listen 127.0.0.1:$port; root $work/content; include $source_dir/server/nginx/spherecast-content.conf; } }"
  } >"$dir/nginx.conf"
  "$nginx" -p "$dir/" -c "$dir/nginx.conf" -e "$dir/error.log" </dev/null >/dev/null 2>&1 &
  pids+=($!)
  wait_port "$port"
  printf -v "$3" '%s' "$port"
}
start_nginx nginx1 1 nginx_one
start_nginx nginxauto auto nginx_auto

echo "# $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); wrk -t$threads -c$connections -d${seconds}s, best of $rounds rounds; movie $movie ($movie_bytes bytes)"
servers=("spherecast-server:$ours" "nginx, 1 worker:$nginx_one" "nginx, $(nproc) workers:$nginx_auto")
declare -A best_rate best_transfer best_latency
for round in $(seq "$rounds"); do
  for kind in catalogue movie; do
    if [ "$kind" = catalogue ]; then path="api/movie_list?language=en&region=us"; else path="$movie"; fi
    for server in "${servers[@]}"; do
      name=${server%:*}; port=${server##*:}
      out=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" "http://127.0.0.1:$port/$path")
      if echo "$out" | grep -q "Non-2xx"; then echo "$name answered errors for $path" >&2; echo "$out" >&2; exit 1; fi
      rate=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
      key="$kind|$name"
      if [ -z "${best_rate[$key]:-}" ] || awk -v a="$rate" -v b="${best_rate[$key]}" 'BEGIN {exit !(a > b)}'; then
        best_rate[$key]=$rate
        best_transfer[$key]=$(echo "$out" | awk '/Transfer\/sec/ {print $2}')
        best_latency[$key]=$(echo "$out" | awk '/^    Latency/ {print $2}')
      fi
    done
  done
done
echo "| request | server | requests/s | transfer/s | mean latency |"
echo "| --- | --- | --- | --- | --- |"
for kind in catalogue movie; do
  for server in "${servers[@]}"; do
    key="$kind|${server%:*}"
    echo "| $kind | ${server%:*} | ${best_rate[$key]} | ${best_transfer[$key]} | ${best_latency[$key]} |"
  done
done
