#!/usr/bin/env bash
# Delivery check of the event kit: EVENTS numbered events through a collector that fails a
# share of requests at random (half 500s, half answers lost after storing), with the sending
# process killed -9 KILLS times at random moments and started again. Passes when no event is
# stored twice and every event that was in the offline store (or on the wire) at a kill arrived.
# Events still only in memory at a kill may be lost; they are counted apart.
#   scripts/event_soak.sh [EVENTS] [KILLS] [FAIL_RATE]
set -euo pipefail
events="${1:-10000}"
kills="${2:-5}"
rate="${3:-0.3}"
cd "$(dirname "$0")/.."
command -v sqlite3 >/dev/null || { echo "event_soak: needs the sqlite3 command (apt-get install sqlite3)"; exit 2; }
cmake --preset release >/dev/null
cmake --build --preset release --target collector event_soak >/dev/null
bin=build/release/app/collector

work=$(mktemp -d)
[ -n "${SOAK_KEEP:-}" ] && echo "soak: files in $work"
trap 'kill "$collector" 2>/dev/null || true; [ -n "${SOAK_KEEP:-}" ] || rm -rf "$work"' EXIT
port=$((20000 + RANDOM % 20000))
"$bin/collector" --port "$port" --db "$work/collector.db" --fail-rate "$rate" --seed "${SOAK_SEED:-7}" >"$work/collector.log" 2>&1 &
collector=$!
for _ in $(seq 50); do grep -q listening "$work/collector.log" && break; sleep 0.1; done

soak=("$bin/event_soak" --url "http://127.0.0.1:$port/ev" --data-dir "$work/data" --events "$events")
: >"$work/kept.txt"
for k in $(seq "$kills"); do
  "${soak[@]}" >>"$work/soak.log" 2>&1 &
  pid=$!
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.3 + (r % 300) / 100 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # What the kit had kept on disk at this kill must all arrive.
  "$bin/event_soak" --list-store "$work/data/event-storage-path-3.dat" >>"$work/kept.txt"
  echo "kill $k: $(sort -u "$work/kept.txt" | wc -l) kept so far, next to send $(cat "$work/data/soak-next.txt" 2>/dev/null || echo 0)"
done
"${soak[@]}" >>"$work/soak.log" 2>&1

stored=$(sqlite3 "$work/collector.db" "SELECT COUNT(*) FROM events WHERE event_type = 'soak'")
distinct=$(sqlite3 "$work/collector.db" "SELECT COUNT(DISTINCT json_extract(event, '$.value')) FROM events WHERE event_type = 'soak'")
sqlite3 "$work/collector.db" "SELECT json_extract(event, '$.value') FROM events WHERE event_type = 'soak'" | sort -u >"$work/arrived.txt"
sort -u "$work/kept.txt" >"$work/kept_sorted.txt"
kept_lost=$(comm -23 "$work/kept_sorted.txt" "$work/arrived.txt" | wc -l)
requests=$(sqlite3 "$work/collector.db" "SELECT COUNT(DISTINCT received_at_ms) FROM events WHERE event_type = 'soak'")
echo "events sent $events, rows stored $stored, distinct $distinct, lost from memory at kills $((events - distinct)),"
echo "kept on disk at kills $(wc -l <"$work/kept_sorted.txt"), of which lost $kept_lost; requests that stored something $requests"
[ "$distinct" -gt 0 ] && [ "$stored" -eq "$distinct" ] && [ "$kept_lost" -eq 0 ] || { echo "event_soak: FAILED"; exit 1; }
echo "event_soak: passed"
