#!/usr/bin/env bash
# Sets up, builds and runs the game: in a window when a display exists, headless otherwise.
# When the game's events go to the local collector (a window run, or --events-url on its port),
# the collector is started beside the game if its port is free, and stopped when the game ends.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  case " $* " in *" --headless "*) ;; *)
    echo "run: no display found, running headless"
    args=(--headless "${args[@]}") ;;
  esac
fi

# Where the event kit sends to: the configured development endpoint unless --events-url.
collector_port=8765
events_url=""
headless=0 screenshot=0
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --headless) headless=1 ;;
    --screenshot) screenshot=1 ;;
    --events-url) events_url="${args[$((i + 1))]:-}" ;;
  esac
done
want_collector=0
if [ -n "$events_url" ]; then
  case "${events_url%/}" in
    http://127.0.0.1:$collector_port | http://localhost:$collector_port) want_collector=1 ;;
  esac
elif [ "$headless" = 0 ] && [ "$screenshot" = 0 ]; then
  want_collector=1
fi

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$collector_port") 2>/dev/null; }

collector_pid=""
stop_collector() {
  if [ -n "$collector_pid" ]; then
    kill "$collector_pid" 2>/dev/null || true
    wait "$collector_pid" 2>/dev/null || true
    collector_pid=""
  fi
}
trap stop_collector EXIT
trap 'exit 130' INT TERM

if [ "$want_collector" = 1 ]; then
  if port_in_use; then
    echo "run: port $collector_port is taken (a collector already running?): events go there, http://127.0.0.1:$collector_port/"
  else
    db="${RACE_COLLECTOR_DB:-build/release/collector.db}"
    ./build/release/app/collector/collector --port "$collector_port" --db "$db" >build/release/collector.log 2>&1 &
    collector_pid=$!
    for _ in $(seq 50); do port_in_use && break; kill -0 "$collector_pid" 2>/dev/null || break; sleep 0.1; done
    if port_in_use; then
      echo "run: event collector at http://127.0.0.1:$collector_port/ (database $db, log build/release/collector.log)"
    else
      echo "run: the event collector did not start (see build/release/collector.log); playing without it"
      stop_collector
    fi
  fi
fi

status=0
./build/release/app/game/game "${args[@]}" || status=$?
exit "$status"
