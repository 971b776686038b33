#!/usr/bin/env bash
# The templates' formatter: a template written on one line fails the check with its name; the
# formatter puts it back in the layout, byte for byte what the tree holds.
set -euo pipefail
formatter="$1"
resources="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/prefab"
cp "$resources/prefab/MessagePanel.json" "$dir/prefab/MessagePanel.json"
cp "$resources/prefab/MessagePanel.json" "$dir/expected.json"
tr -d '\n' < "$resources/prefab/MessagePanel.json" | sed 's/  */ /g' > "$dir/prefab/MessagePanel.json"

if "$formatter" --check "$dir/prefab" 2> "$dir/err"; then
  echo "FAIL: a one-line template passed the check"; exit 1
fi
grep -q "prefab/MessagePanel.json: not in the templates' layout" "$dir/err" || { echo "FAIL: the check did not name the file:"; cat "$dir/err"; exit 1; }

"$formatter" "$dir/prefab"
"$formatter" --check "$dir/prefab" || { echo "FAIL: the formatted template fails the check"; exit 1; }
cmp "$dir/prefab/MessagePanel.json" "$dir/expected.json" || { echo "FAIL: formatting changed the template"; exit 1; }

printf '{"name": "Broken", "children": [\n' > "$dir/prefab/Broken.json"
if "$formatter" --check "$dir/prefab" 2> "$dir/err"; then echo "FAIL: a broken template passed"; exit 1; fi
grep -q "Broken.json: no JSON" "$dir/err" || { echo "FAIL: the broken template was not named"; cat "$dir/err"; exit 1; }
echo "format_templates: ok"
