# Step of the GIF assembly: the main screen's conversion against ImageMagick's convert tool.

BENCH_GIF_FRAMES=40
BENCH_GIF_DELAY=20
# Debian's ImageMagick 6 under its own name, so that no wrapper named convert stands in between.
BENCH_CONVERT=${BENCH_CONVERT:-$(command -v convert-im6.q16 || command -v convert)}

# The 40 frame files in a home of their own: those of the extraction step when it has run, else
# the same kind of frames made by the ffmpeg tool (every 18th frame of a 30 fps 720p video, a
# square cut a quarter in, 320x320, best JPEG).
gif_frames() {
  local home=$1 extracted=$BENCH_WORK/frames-720p-media
  mkdir -p "$home/Documents"
  if [ -s "$extracted/thumb_$((BENCH_GIF_FRAMES - 1)).jpg" ]; then
    cp "$extracted"/thumb_*.jpg "$home/Documents/"
  elif [ ! -s "$home/Documents/thumb_$((BENCH_GIF_FRAMES - 1)).jpg" ]; then
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=1280x720:r=30:d=30" \
      -vf "select='not(mod(n\,18))',crop=720:720:320:0,scale=320:320:flags=lanczos" \
      -frames:v "$BENCH_GIF_FRAMES" -fps_mode passthrough -q:v 1 -start_number 0 "$home/Documents/thumb_%d.jpg"
  fi
}

# gif_runs N COMMAND...: the median of N measured runs; sets gif_measured.
gif_runs() {
  local count=$1 one rows=()
  shift
  for _ in $(seq "$count"); do
    measure_process one "$@"
    rows+=("$one")
  done
  gif_measured=$(median_columns "${rows[@]}")
}

# step gif: 40 frames at delay 20 through the app's conversion (a process of its own, start-up
# included) against `convert -delay 20 <frames> out.gif`, 3 rounds each; then a few single runs
# that show where the time goes, and whether the two GIFs are byte-identical.
step_gif() {
  local home=$BENCH_WORK/gif-home bench=$BENCH_BUILD/bench/gif/gif_assembly_bench ours theirs files=() i
  cmake --build "$BENCH_BUILD" --target gif_assembly_bench > /dev/null
  gif_frames "$home"
  for ((i = 0; i < BENCH_GIF_FRAMES; i++)); do files+=("$home/Documents/thumb_$i.jpg"); done
  rm -f "$BENCH_WORK"/gif-*.gif

  gif_runs 3 env TAVIK_HOME="$home" "$bench" "$BENCH_GIF_FRAMES" "$BENCH_GIF_DELAY" "$BENCH_WORK/gif-ours.gif"
  ours=$gif_measured
  gif_runs 3 "$BENCH_CONVERT" -delay "$BENCH_GIF_DELAY" "${files[@]}" "$BENCH_WORK/gif-convert.gif"
  theirs=$gif_measured
  print_header "GIF assembly, $BENCH_GIF_FRAMES frames of 320x320 at delay $BENCH_GIF_DELAY (median of 3)"
  print_row "tavik convertGif" "$ours"
  print_row "$(basename "$BENCH_CONVERT") -delay $BENCH_GIF_DELAY" "$theirs"
  # Each reduction in flight holds a 128 MB table of its own: the peak may reach five times convert's.
  print_ratio "ratio (goal 0.04/-/5.0)" "$ours" "$theirs" 0.04 - 5.0
  awk -v o="$ours" -v t="$theirs" 'BEGIN { split(o, a, " "); split(t, b, " "); printf "  speed-up: %.1f times (goal: at least 25)\n", b[1] / a[1] }'
  if cmp -s "$BENCH_WORK/gif-ours.gif" "$BENCH_WORK/gif-convert.gif"; then
    echo "  byte-identical: yes ($(stat -c %s "$BENCH_WORK/gif-ours.gif") bytes)"
  else
    echo "  byte-identical: NO (ours $(stat -c %s "$BENCH_WORK/gif-ours.gif"), convert $(stat -c %s "$BENCH_WORK/gif-convert.gif") bytes)"
  fi

  echo "  where the time goes (one run each):"
  gif_runs 1 env TAVIK_HOME="$home" "$bench" 0 "$BENCH_GIF_DELAY" "$BENCH_WORK/gif-none.gif"
  print_row "tavik start-up, no frame" "$gif_measured"
  gif_runs 1 "$BENCH_CONVERT" -delay "$BENCH_GIF_DELAY" "${files[0]}" "$BENCH_WORK/gif-convert-one.gif"
  print_row "convert, one frame" "$gif_measured"
  gif_runs 1 env MAGICK_THREAD_LIMIT=1 "$BENCH_CONVERT" -delay "$BENCH_GIF_DELAY" "${files[@]}" "$BENCH_WORK/gif-convert-1t.gif"
  print_row "convert, one thread" "$gif_measured"
  gif_runs 1 env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$BENCH_CONVERT" -delay "$BENCH_GIF_DELAY" "${files[@]}" "$BENCH_WORK/gif-convert-thp.gif"
  print_row "convert, huge pages" "$gif_measured"
}
