#!/usr/bin/env bash
# Runs the client with command lines it must refuse: each gives a message naming the option and
# exit status 2, before anything is loaded or sent.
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
exit "$failed"
