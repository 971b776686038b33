#!/usr/bin/env bash
# The client in its window on a virtual display (Xvfb, 1280 × 900) against the sandbox, as players
# meet it: the CPU share of one core over 10 s on a new player's first screen (the craftsmen
# scene, the tutorial's marker pulsing) and on the sample player's main scene (its banner
# turning), and the window's resident memory while the sample player visits every scene.
#
#   bench/window_load.sh [software|opengl]     the renderer (software by default)
#
# Needs a build tree (build/release, or the one in VARNHOLD_BUILD) with the client, the sandbox
# and its world (`cmake --build build/release --target varnhold varnhold_sandbox varnhold_sandbox_world`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VARNHOLD_BUILD:-$root/build/release}"
renderer="${1:-software}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
"$build/varnhold_sandbox_world" "$work/world" >/dev/null
"$build/varnhold_sandbox" --world "$work/world" --port 0 --socket-port 0 >"$work/sandbox.log" 2>&1 &
pids+=($!)
address="" socket=""
for _ in $(seq 1 100); do
  address="$(sed -n 's|^sandbox: serving .* on \(http://[^ ]*\)$|\1|p' "$work/sandbox.log" | head -n 1)"
  socket="$(sed -n 's|^sandbox: chat socket on \([^ ]*\)$|\1|p' "$work/sandbox.log" | head -n 1)"
  [ -n "$address" ] && [ -n "$socket" ] && [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -n "$address" ] || { echo "window_load: the sandbox did not start" >&2; cat "$work/sandbox.log" >&2; exit 1; }

export DISPLAY=":$display" SDL_RENDER_DRIVER="$renderer" SDL_AUDIODRIVER=dummy
# The software renderer draws into the window's own pixels, not through OpenGL.
[ "$renderer" = software ] && export SDL_FRAMEBUFFER_ACCELERATION=0
echo "== $(uptime)"

# Starts the client (fresh device and data) with the given arguments; its pid in $client.
start() {
  local name="$1"
  shift
  mkdir -p "$work/$name"
  XDG_CONFIG_HOME="$work/$name/config" "$build/varnhold" --resources "$root/resources" --data-dir "$work/$name/data" \
    --server "$address" --socket "$socket" --accept-terms --window "$@" >"$work/$name/out.log" 2>&1 &
  client=$!
  pids+=("$client")
}
wait_for() {  # a line of the client's output, for at most 60 s
  for _ in $(seq 1 600); do
    grep -q "$2" "$work/$1/out.log" && return 0
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
  done
  echo "window_load: no \"$2\" from $1:" >&2
  tail -n 20 "$work/$1/out.log" >&2
  return 1
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_mb() { awk '/^'"$2"':/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
ticks="$(getconf CLK_TCK)"

# CPU over 10 s of a screen, after 3 s for its fade from black.
measure() {
  local name="$1" scene="$2"
  shift 2
  start "$name" --time-limit 60 "$@"
  wait_for "$name" "^scene $scene\$"
  sleep 3
  local before after
  before="$(cpu_ticks "$client")"
  sleep 10
  after="$(cpu_ticks "$client")"
  echo "$name: $(grep -m1 'window: the' "$work/$name/out.log" || echo 'no renderer line')"
  awk -v t="$((after - before))" -v hz="$ticks" -v s="$name" -v r="$(rss_mb "$client" VmRSS)" \
    'BEGIN { printf "%s: %.2f s CPU in 10 s, %.1f %% of a core; resident %s MB\n", s, t / hz, t / hz * 10, r }'
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
}
measure craftsmen Craftsmen
measure main Main --login demo:demo

# Every scene visited in the window: the resident memory at the end of the visit and its peak.
start visit --time-limit 60 --login demo:demo --visit-scenes
rss="" peak=""
while kill -0 "$client" 2>/dev/null; do
  if [ -z "$rss" ] && grep -q "^visit: every scene visited" "$work/visit/out.log"; then rss="$(rss_mb "$client" VmRSS)"; fi
  peak="$(rss_mb "$client" VmHWM 2>/dev/null || echo "$peak")"
  sleep 0.05
done
status=0
wait "$client" || status=$?
echo "visit: exit status $status; resident after every scene ${rss:-(not reached)} MB, peak $peak MB"
[ -n "$rss" ] || tail -n 20 "$work/visit/out.log" >&2
echo "== $(uptime)"
