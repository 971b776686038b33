#!/usr/bin/env bash
# Each script under tools/ answers --help with its usage and status 0, and a command line it
# refuses with the usage and status 2, both before it sets up the machine or builds anything: the
# package and build tools on its PATH here only note that they were called.
set -u
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
for tool in cmake ninja dpkg-query apt-get sudo clang++ nproc xvfb-run; do
  printf '#!/bin/sh\necho %s >>"%s/called"\nexit 1\n' "$tool" "$scratch" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done

failed=0
# SCRIPT STATUS ARGUMENTS...
check() {
  local script="$1" expected="$2"
  shift 2
  rm -f "$scratch/called"
  local status=0
  PATH="$scratch/bin:$PATH" VARNHOLD_SKIP_BUILD="" timeout 20 "$root/tools/$script" "$@" \
    >"$scratch/stdout" 2>"$scratch/stderr" </dev/null || status=$?
  local answer="$scratch/stdout"
  [ "$expected" -eq 0 ] || answer="$scratch/stderr"
  if [ "$status" -ne "$expected" ] || ! head -n 1 "$answer" | grep -q "^usage: tools/$script\b" ||
    [ -e "$scratch/called" ]; then
    echo "FAILED: tools/$script $* gave status $status (not $expected), called: $(cat "$scratch/called" 2>/dev/null)"
    sed 's/^/  stdout: /' "$scratch/stdout"
    sed 's/^/  stderr: /' "$scratch/stderr"
    failed=1
  fi
}

check run 0 --help
check run 0 --window --help
check test 0 --help
check monkey 0 --help
check monkey 0 2 7 --player demo --help
check fuzz 0 --help
check gallery 0 --help
check gallery 0 --only Main/Scene --help
check sandbox-server 0 --help
check sandbox-server 0 --port 0 --help
check setup 0 --help

check run 2 --bogus
check run 2 --window --login
check run 2 --version
check test 2 --bogus
check test 2 -R Foo --output-on-failure -x
check monkey 2 --bogus
check monkey 2 --player some
check monkey 2 1 2 3
check monkey 2 soon
check fuzz 2 --bogus
check fuzz 2 0
check fuzz 2 10 20
check gallery 2 --bogus
check gallery 2 --only
check gallery 2 --write-exceptions extra
check sandbox-server 2 --bogus
check sandbox-server 2 --port
check sandbox-server 2 --port 0 --faults
check sandbox-server 2 --port eighty
check sandbox-server 2 --socket-port 65536
check setup 2 --bogus
check setup 2 --help now

# tools/run checks the client's options itself, from lists that must match the client's parser.
parsed=$(grep -o 'arg == "--[a-z-]*"' "$root/main.cpp" | grep -o -- '--[a-z-]*' | grep -vx -e --help -e --version | sort -u)
listed=$(sed -n 's/^client_\(valued\|flags\)="\(.*\)"$/\2/p' "$root/tools/run" | tr ' ' '\n' | grep . | sort -u)
if [ -z "$parsed" ] || [ "$parsed" != "$listed" ]; then
  echo "FAILED: tools/run's client options differ from main.cpp's:"
  diff <(echo "$parsed") <(echo "$listed") | sed 's/^/  /'
  failed=1
fi
exit "$failed"
