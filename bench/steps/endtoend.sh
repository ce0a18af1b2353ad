# Step of the whole road: the real program driven by `tavik --script` offscreen, against the tools.
#
# A library pick at the Normal preset, from the pick to the idle preview: a run that opens the
# movie picker, picks and waits, less a run that opens the same picker and cancels (start-up, the
# picker's slide-in and the library scan happen before the user chooses). Then the share step's
# GIF, from the tap to idle: a run that opens the speed tab, moves the slider and taps the share
# tab, less one that only opens the speed tab and moves the slider. Wall and CPU are those differences; the peak is the whole process's.

BENCH_E2E_RUNS=3

# e2e_settings: the runs' settings; the award switch asks loopback only.
e2e_settings() {
  cat > "$BENCH_WORK/e2e-settings.json" <<JSON
{ "photoLibraryPath": "$BENCH_WORK/e2e-library", "awardSwitchURL": "http://127.0.0.1:9/switch.txt" }
JSON
}

# e2e_run VAR SCRIPT_TEXT HOME: one measured run of the program; the home keeps what earlier runs left.
e2e_run() {
  local -n e2e_measured=$1
  local script=$2 home=$3
  mkdir -p "$home"
  printf '%s\n' "$script" > "$home/script.tavik"
  measure_process e2e_measured --log "$home/stderr.log" env LANGUAGE=en QT_QPA_PLATFORM=offscreen TAVIK_HOME="$home" \
    TAVIK_SETTINGS="$BENCH_WORK/e2e-settings.json" "$BENCH_BUILD/app/tavik" --script "$home/script.tavik"
}

# e2e_net "wall cpu rss" "wall cpu rss": the first run less the second in wall and CPU, the first's peak.
e2e_net() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); printf "%.3f %.3f %.1f", x[1] - y[1], x[2] - y[2], x[3] }'
}

step_endtoend() {
  local entry name video pick cancel tool net picks=() cancels=() tools=() nets=() round home
  cmake --build "$BENCH_BUILD" --target tavik > /dev/null
  step_videos
  mkdir -p "$BENCH_WORK/e2e-library/Bench"
  e2e_settings
  for entry in "${BENCH_VIDEO_SIZES[@]}"; do
    name=${entry%%:*}
    ln -sf "$BENCH_WORK/video-$name.mp4" "$BENCH_WORK/e2e-library/Bench/video-$name.mp4"
  done

  for entry in "${BENCH_VIDEO_SIZES[@]}"; do
    name=${entry%%:*}
    video=$BENCH_WORK/video-$name.mp4
    picks=() cancels=() tools=() nets=()
    for round in $(seq "$BENCH_E2E_RUNS"); do
      home=$BENCH_WORK/e2e-home-$name
      rm -rf "$home" "$BENCH_WORK/e2e-cancel"
      e2e_run pick "$(printf 'tap mSourceAlbumButton\nsheet Movie Album\nwait\npick-video Bench/video-%s.mp4\nwait\nquit' "$name")" "$home"
      e2e_run cancel "$(printf 'tap mSourceAlbumButton\nsheet Movie Album\nwait\npick cancel\nwait\nquit')" "$BENCH_WORK/e2e-cancel"
      rm -rf "$BENCH_WORK/frames-$name-ffmpeg" && mkdir -p "$BENCH_WORK/frames-$name-ffmpeg"
      ffmpeg_extraction "$video" "$BENCH_WORK/frames-$name-ffmpeg"
      measure_process tool "${ffmpeg_command[@]}"
      picks+=("$pick") cancels+=("$cancel") tools+=("$tool") nets+=("$(e2e_net "$pick" "$cancel")")
    done
    print_header "End to end, library pick of a 30 s $name video at Normal to the idle preview (median of $BENCH_E2E_RUNS)"
    print_row "tavik, pick and wait" "$(median_columns "${picks[@]}")"
    print_row "tavik, open and cancel" "$(median_columns "${cancels[@]}")"
    net=$(median_columns "${nets[@]}")
    print_row "tavik, pick to preview" "$net"
    print_row "ffmpeg tool, one pass" "$(median_columns "${tools[@]}")"
    print_ratio "ratio (goal 0.8/0.6/1.0)" "$net" "$(median_columns "${tools[@]}")" 0.8 0.6 1.0
    echo "  frames: $(ls "$home/Documents" | grep -c '^thumb_') by tavik, $(ls "$BENCH_WORK/frames-$name-ffmpeg" | wc -l) by ffmpeg"
  done

  # The share step over the 40 frames that the last pick left, at the slider's 28 (delay 20).
  local share slide theirs files=() i gif shares=() slides=() converts=() share_nets=()
  home=$BENCH_WORK/e2e-home-${BENCH_VIDEO_SIZES[-1]%%:*}
  for ((i = 0; i < 40; i++)); do files+=("$home/Documents/thumb_$i.jpg"); done
  for round in $(seq "$BENCH_E2E_RUNS"); do
    e2e_run share "$(printf 'tap mEffectsButton\nslide mSlider 28\ntap mShareButton\nwait\nquit')" "$home"
    e2e_run slide "$(printf 'tap mEffectsButton\nslide mSlider 28\nwait\nquit')" "$home"
    measure_process theirs "$BENCH_CONVERT" -delay 20 "${files[@]}" "$BENCH_WORK/e2e-convert.gif"
    shares+=("$share") slides+=("$slide") converts+=("$theirs")
    share_nets+=("$(e2e_net "$share" "$slide")")
  done
  net=$(median_columns "${share_nets[@]}")
  theirs=$(median_columns "${converts[@]}")
  print_header "End to end, the share step's GIF of 40 frames, tap to idle (median of $BENCH_E2E_RUNS)"
  print_row "tavik, slide and share" "$(median_columns "${shares[@]}")"
  print_row "tavik, slide only" "$(median_columns "${slides[@]}")"
  print_row "tavik, tap to idle" "$net"
  print_row "$(basename "$BENCH_CONVERT") -delay 20" "$theirs"
  print_ratio "ratio" "$net" "$theirs" - - -
  awk -v o="$net" -v t="$theirs" 'BEGIN { split(o, a, " "); split(t, b, " "); printf "  speed-up: %.1f times\n", b[1] / a[1] }'
  gif=$home/Documents/Tavik.gif
  if cmp -s "$gif" "$BENCH_WORK/e2e-convert.gif"; then
    echo "  byte-identical: yes ($(stat -c %s "$gif") bytes)"
  else
    echo "  byte-identical: NO (ours $(stat -c %s "$gif"), convert $(stat -c %s "$BENCH_WORK/e2e-convert.gif") bytes)"
  fi
}
