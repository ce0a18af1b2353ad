# Steps of the media layer: test videos, frame extraction, preview rebuild.

BENCH_VIDEO_SIZES=(720p:1280x720 1080p:1920x1080)
BENCH_INTERVAL=0.6

# step videos: 30 s H.264 videos with B-frames at 30 fps, made once with the ffmpeg tool.
step_videos() {
  local entry name size
  for entry in "${BENCH_VIDEO_SIZES[@]}"; do
    name=${entry%%:*}
    size=${entry#*:}
    [ -s "$BENCH_WORK/video-$name.mp4" ] && continue
    echo "making video-$name.mp4 ..."
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=$size:r=30:d=30" \
      -c:v libx264 -preset fast -bf 3 -pix_fmt yuv420p "$BENCH_WORK/video-$name.mp4.part.mp4"
    mv "$BENCH_WORK/video-$name.mp4.part.mp4" "$BENCH_WORK/video-$name.mp4"
  done
}

# The ffmpeg tool doing the same work in one pass: the frames at the same times (every
# interval x fps frames, 40 of them), cut a quarter in, scaled to 320x320, best JPEG, atomic writes.
# Sets the array ffmpeg_command.
ffmpeg_extraction() {
  local video=$1 out=$2 rate every
  rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 "$video")
  every=$(awk -v r="$rate" -v i="$BENCH_INTERVAL" 'BEGIN { split(r, f, "/"); printf "%d", i * f[1] / f[2] + 0.5 }')
  ffmpeg_command=(ffmpeg -nostdin -loglevel error -y -i "$video" -an \
    -vf "select='not(mod(n\,$every))',crop='min(iw,ih)':'min(iw,ih)':'if(gt(iw,ih),iw/4,0)':'if(lt(iw,ih),ih/4,0)',scale=320:320:flags=lanczos" \
    -frames:v 40 -fps_mode passthrough -qmin 1 -q:v 1 -start_number 0 -atomic_writing 1 "$out/thumb_%d.jpg")
}

# The least that any exact extraction decodes: the ffmpeg tool decoding, up to the last still,
# only the reference frames (which every later frame may depend on), with no conversion or output.
# Sets the array floor_command.
decoding_floor() {
  local video=$1 span
  span=$(awk -v i="$BENCH_INTERVAL" 'BEGIN { printf "%.3f", 39 * i + 0.05 }')
  floor_command=(ffmpeg -nostdin -loglevel error -skip_frame noref -t "$span" -i "$video" -an -f null -)
}

# step extraction: 40 stills at 0.6 s through tavik_media against one ffmpeg pass, 5 rounds each, alternating.
step_extraction() {
  local entry name video ours theirs floor media_rows=() tool_rows=() floor_rows=() round
  step_videos
  for entry in "${BENCH_VIDEO_SIZES[@]}"; do
    name=${entry%%:*}
    video=$BENCH_WORK/video-$name.mp4
    media_rows=()
    tool_rows=()
    floor_rows=()
    for round in 1 2 3 4 5; do
      rm -rf "$BENCH_WORK/frames-$name-media" "$BENCH_WORK/frames-$name-ffmpeg"
      mkdir -p "$BENCH_WORK/frames-$name-media" "$BENCH_WORK/frames-$name-ffmpeg"
      measure_process ours "$BENCH_BUILD/bench/media/media_extract_bench" "$video" "$BENCH_WORK/frames-$name-media" "$BENCH_INTERVAL"
      ffmpeg_extraction "$video" "$BENCH_WORK/frames-$name-ffmpeg"
      measure_process theirs "${ffmpeg_command[@]}"
      decoding_floor "$video"
      measure_process floor "${floor_command[@]}"
      media_rows+=("$ours")
      tool_rows+=("$theirs")
      floor_rows+=("$floor")
    done
    ours=$(median_columns "${media_rows[@]}")
    theirs=$(median_columns "${tool_rows[@]}")
    floor=$(median_columns "${floor_rows[@]}")
    print_header "Frame extraction, 40 stills at ${BENCH_INTERVAL} s of a 30 s $name video (median of 5)"
    print_row "tavik_media" "$ours"
    print_row "ffmpeg tool, one pass" "$theirs"
    print_row "ffmpeg, reference frames" "$floor"
    print_ratio "ratio (goal 1.0/0.6/1.0)" "$ours" "$theirs" 1.0 0.6 1.0
    print_ratio "floor: reference frames" "$floor" "$theirs" - - -
    echo "  files: $(ls "$BENCH_WORK/frames-$name-media" | wc -l) by tavik_media, $(ls "$BENCH_WORK/frames-$name-ffmpeg" | wc -l) by ffmpeg"
  done
}

# step preview: reading the 40 frame files back through the media layer against libjpeg alone.
step_preview() {
  local folder=$BENCH_WORK/frames-720p-media figures media jpeg
  [ -s "$folder/thumb_39.jpg" ] || { echo "bench: run the extraction step first" >&2; exit 1; }
  figures=$("$BENCH_BUILD/bench/media/media_preview_bench" "$folder" 40 25)
  media=$(awk '$1 == "media" { print $2, $3 }' <<< "$figures")
  jpeg=$(awk '$1 == "libjpeg" { print $2, $3 }' <<< "$figures")
  print_header "Preview rebuild, 40 frame files of 320x320 read back (in process, median of 25)"
  print_row "tavik_media readImageFile" "$media -"
  print_row "libjpeg-turbo alone" "$jpeg -"
  print_ratio "ratio (goal 1.5/1.5/-)" "$media" "$jpeg" 1.5 1.5 -
}
