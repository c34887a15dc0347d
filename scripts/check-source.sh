#!/usr/bin/env bash
# Source checks run by ./test before building:
#  - formatting: the C++ files changed on this branch (against main's merge base, or against the
#    last commit on main itself) plus uncommitted ones must match .clang-format;
#  - layering: no file includes another module's internal headers (engine/<m>/internal/ is for
#    engine/<m>/ and its tests in tests/engine/<m>/ only).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

base=""
if git rev-parse --verify -q main >/dev/null; then
  base="$(git merge-base HEAD main)"
  [ "$base" = "$(git rev-parse HEAD)" ] && base="$(git rev-parse -q --verify HEAD~1 || true)"
fi
mapfile -t changed < <({
  [ -n "$base" ] && git diff --name-only --diff-filter=d "$base" HEAD
  git diff --name-only --diff-filter=d HEAD
  git ls-files --others --exclude-standard
} | grep -E '\.(cpp|h)$' | sort -u)
if [ ${#changed[@]} -gt 0 ]; then
  if ! clang-format --dry-run --Werror "${changed[@]}" 2>/tmp/rrs-format.$$; then
    grep -E "^[^ ].*: (warning|error):" /tmp/rrs-format.$$ | cut -d: -f1 | sort -u |
      sed 's/^/check-source: not formatted (clang-format -i): /' >&2
    status=1
  fi
  rm -f /tmp/rrs-format.$$
fi

while IFS=: read -r file _ line; do
  module="$(echo "$line" | sed -E 's|.*"engine/([a-z]+)/internal/.*|\1|')"
  case "$file" in
    engine/"$module"/* | tests/engine/"$module"/*) ;;
    *) echo "check-source: $file includes an internal header of engine/$module: $line" >&2; status=1 ;;
  esac
done < <(git grep -n -E '#include "engine/[a-z]+/internal/' -- '*.cpp' '*.h' || true)

exit $status
