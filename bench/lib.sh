# Helpers shared by the bench steps. Sourced by bench/run.

# fail_with_log WHAT LOG: says that WHAT failed, shows the end of LOG (the failed program's
# standard error) and stops the run.
fail_with_log() {
  echo "bench: failed: $1" >&2
  if [ -s "$2" ]; then
    echo "bench: the end of $2:" >&2
    tail -n 20 "$2" | sed 's/^/  /' >&2
  fi
  exit 1
}

# measure_process VAR [--log FILE] COMMAND...: runs COMMAND once under GNU time (its output
# discarded, its standard error kept in FILE when given) and sets VAR to "<wall s> <cpu s, user +
# system> <peak RSS MB>". Stops the run when the command fails, saying why.
measure_process() {
  local -n measured=$1
  local log= times failed=0
  shift
  if [ "$1" = --log ]; then
    log=$2
    shift 2
  fi
  times=$(mktemp)
  if [ -n "$log" ]; then
    /usr/bin/time -f '%e %U %S %M' -o "$times" "$@" > /dev/null 2> "$log" || failed=1
  else
    /usr/bin/time -f '%e %U %S %M' -o "$times" "$@" > /dev/null || failed=1
  fi
  if [ $failed = 1 ]; then
    rm -f "$times"
    fail_with_log "$*" "$log"
  fi
  measured=$(awk '{ printf "%.3f %.3f %.1f", $1, $2 + $3, $4 / 1024 }' "$times")
  rm -f "$times"
}

# median_columns "a b c" "a b c" ...: the median of each column over the given rows.
median_columns() {
  printf '%s\n' "$@" | awk '
    { for (i = 1; i <= NF; i++) v[i, NR] = $i; n = NR; cols = NF }
    END {
      for (i = 1; i <= cols; i++) {
        for (r = 1; r <= n; r++) a[r] = v[i, r]
        for (r = 1; r <= n; r++) for (s = r + 1; s <= n; s++) if (a[s] < a[r]) { t = a[r]; a[r] = a[s]; a[s] = t }
        printf "%s%s", a[int((n + 1) / 2)], (i < cols ? " " : "\n")
      }
    }'
}

# print_row LABEL "wall cpu rss"
print_row() {
  read -r wall cpu rss <<< "$2"
  printf '  %-24s %9s %9s %12s\n' "$1" "$wall" "$cpu" "$rss"
}

# print_ratio LABEL "ours" "theirs" "wall goal" "cpu goal" "rss goal": ours / theirs per column,
# each followed by "ok" or "MISSED" against its goal ("-" for no goal).
print_ratio() {
  awk -v label="$1" -v ours="$2" -v theirs="$3" -v goals="$4 $5 $6" 'BEGIN {
    split(ours, o, " "); split(theirs, t, " "); split(goals, g, " ")
    line = sprintf("  %-24s", label)
    for (i = 1; i <= 3; i++) {
      if (o[i] == "" || t[i] == "") { line = line sprintf(" %12s", "-"); continue }
      r = (t[i] > 0) ? o[i] / t[i] : 0
      verdict = (g[i] == "-") ? "" : (r <= g[i] ? " ok" : " MISSED")
      line = line sprintf(" %5.2f%-6s", r, verdict)
    }
    print line
  }'
}

print_header() {
  echo
  echo "== $1"
  printf '  %-24s %9s %9s %12s\n' "" "wall s" "cpu s" "peak RSS MB"
}
