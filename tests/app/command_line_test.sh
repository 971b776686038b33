#!/usr/bin/env bash
# Runs the client with command lines it must refuse: each gives a message naming the option and
# exit status 2, before anything is loaded or sent; so does a second client on a data folder in use.
set -u
app="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
: >"$scratch/a-file"

failed=0
refuse() {
  local expected="$1"
  shift
  local out status
  out="$("$app" --server http://127.0.0.1:9/ --data-dir "$scratch/data" "$@" 2>&1)"
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAILED: varnhold $* gave status $status and: $out"
    failed=1
  fi
}

for limit in nan NaN inf -inf infinity 0 -5 abc 10x ""; do
  refuse "--time-limit" --time-limit "$limit"
done
for socket in 127.0.0.1 127.0.0.1: :8081 127.0.0.1:0 127.0.0.1:65536 127.0.0.1:80x; do
  refuse "--socket" --socket "$socket"
done
for server in ftp://x/ notaurl notaurl/ http://127.0.0.1:9 https://x http:/// http:// "" HTTP//x/; do
  refuse "--server" --server "$server"
done
for phone in "" Android ios windows; do
  refuse "--platform" --platform "$phone"
done
refuse "--data-dir $scratch/a-file" --data-dir "$scratch/a-file"
refuse "--data-dir $scratch/a-file/below" --data-dir "$scratch/a-file/below"

# A second client on a data folder that a running one holds says so and goes; the lock of a
# client that was killed does not outlive it. Each run has a protected storage of its own.
export XDG_CONFIG_HOME="$scratch/config"
folder="$scratch/shared"
resources="$(cd "$(dirname "$0")/../.." && pwd)/resources"
run() { "$app" --server http://127.0.0.1:9/ --resources "$resources" --data-dir "$folder" "$@"; }
"$app" --server http://127.0.0.1:9/ --resources "$resources" --data-dir "$folder" --time-limit 60 >/dev/null 2>&1 &
first=$!
# Its first login makes the device id, well after it took the lock.
for _ in $(seq 1 600); do
  [ -e "$XDG_CONFIG_HOME/varnhold/secrets/device-id" ] || ! kill -0 "$first" 2>/dev/null && break
  sleep 0.05
done
out="$(run --time-limit 1 2>&1)"
status=$?
if [ "$status" -ne 2 ] || ! grep -qF "the data folder $folder is in use by another client" <<<"$out"; then
  echo "FAILED: a second client on a locked folder gave status $status and: $out"
  failed=1
fi
kill -KILL "$first"
wait "$first" 2>/dev/null
out="$(run --time-limit 1 2>&1)"
status=$?
if [ "$status" -eq 2 ] || grep -qF "in use by another client" <<<"$out"; then
  echo "FAILED: the folder of a killed client stayed locked (status $status): $out"
  failed=1
fi
exit "$failed"
