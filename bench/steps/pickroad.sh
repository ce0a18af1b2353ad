# Step of the pick road's main thread: the longest stall of the event loop from a library pick to
# the last extracted still (bench/pickers/PickRoadBench.cpp), picked at once as `pick-video` does
# and after a look at the review's still as a person would. A stall is time in which the program
# cannot draw or answer: a frame at 60 Hz is 16.7 ms.

BENCH_PICKROAD_RUNS=${BENCH_PICKROAD_RUNS:-7}

step_pickroad() {
  local entry name mode round home rows figures
  cmake --build "$BENCH_BUILD" --target pick_road_bench > /dev/null
  step_videos
  mkdir -p "$BENCH_WORK/pickroad-library/Bench"
  printf '{ "photoLibraryPath": "%s" }\n' "$BENCH_WORK/pickroad-library" > "$BENCH_WORK/pickroad-settings.json"
  echo
  echo "== Pick road, main thread's longest stall (ms), use to last still (s), CPU from the pick (s); median of $BENCH_PICKROAD_RUNS"
  for entry in "${BENCH_VIDEO_SIZES[@]}"; do
    name=${entry%%:*}
    ln -sf "$BENCH_WORK/video-$name.mp4" "$BENCH_WORK/pickroad-library/Bench/video-$name.mp4"
    for mode in quick look; do
      rows=()
      for round in $(seq "$BENCH_PICKROAD_RUNS"); do
        home=$BENCH_WORK/pickroad-home
        rm -rf "$home" && mkdir -p "$home"
        figures=$(env QT_QPA_PLATFORM=offscreen TAVIK_HOME="$home" TAVIK_SETTINGS="$BENCH_WORK/pickroad-settings.json" \
          "$BENCH_BUILD/bench/pickers/pick_road_bench" "$BENCH_WORK/pickroad-library/Bench/video-$name.mp4" "$BENCH_INTERVAL" "$mode" \
          2> "$BENCH_WORK/pickroad-stderr.log") || fail_with_log "pick_road_bench, $name, $mode" "$BENCH_WORK/pickroad-stderr.log"
        rows+=("$(awk '{ print $2, $4, $6 }' <<< "$figures")")
      done
      read -r stall wall cpu <<< "$(median_columns "${rows[@]}")"
      printf '  %-24s stall %6s ms  wall %6s s  cpu %6s s\n' "$name, $mode" "$stall" "$wall" "$cpu"
    done
  done
}
