#!/usr/bin/env bash
# Runs the client with command lines it must refuse: each gives a message naming the option and
# exit status 2, before anything is loaded or sent; so does a second client on a data folder in use.
# And --help and --version, which answer and end with status 0 as early.
set -u
app="$1"
version="$2"
source="$3"  # main.cpp, whose flags the help must name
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
# An option the client does not take, or a stray word, gets the usage.
for unknown in --bogus "--bogus 5" -h --HELP stray "--help=1"; do
  # shellcheck disable=SC2086
  refuse "usage: varnhold " $unknown
done

# Answers on the standard output alone, and before the data directory is made.
answer() {
  local out status
  out="$("$app" --data-dir "$scratch/answer-data" "$@" 2>"$scratch/stderr")"
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$scratch/stderr" ] || [ -e "$scratch/answer-data" ]; then
    echo "FAILED: varnhold $* gave status $status, stderr: $(cat "$scratch/stderr"), data directory made: $([ -e "$scratch/answer-data" ] && echo yes || echo no)"
    failed=1
  fi
  printf '%s\n' "$out"
}

out="$(answer --version)"
if [ "$out" != "varnhold $version" ]; then
  echo "FAILED: varnhold --version printed \"$out\", not \"varnhold $version\""
  failed=1
fi

# The usage line first, then a line of its own for every flag that the usage names, each saying
# what it does.
help="$(answer --help)"
usage="$(head -n 1 <<<"$help")"
if [[ "$usage" != "usage: varnhold "* ]]; then
  echo "FAILED: varnhold --help begins with \"$usage\""
  failed=1
fi
flags=$(grep -o -- '\[--[a-z-]*' <<<"$usage" | tr -d '[')
for flag in $flags; do
  if ! grep -qE -- "^  $flag( [^ ]+)? +[a-z(].{10,}" <<<"$help"; then
    echo "FAILED: varnhold --help has no line saying what $flag does:"
    echo "$help"
    failed=1
  fi
done
# Every flag the client's parser takes.
for flag in $(grep -o 'arg == "--[a-z-]*"' "$source" | grep -o -- '--[a-z-]*' | sort -u); do
  grep -qE -- "\[$flag[] ]" <<<"$usage" || { echo "FAILED: the usage does not name $flag: $usage"; failed=1; }
done
lines=$(($(wc -l <<<"$help") - 1))
if [ "$lines" -ne "$(wc -w <<<"$flags")" ]; then
  echo "FAILED: varnhold --help has $lines lines below the usage for the usage's $(wc -w <<<"$flags") flags:"
  echo "$help"
  failed=1
fi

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
