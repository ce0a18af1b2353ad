# step build: configures the build folder (which also picks up new bench folders) and builds the
# bench programs.
step_build() {
  cmake -S "$BENCH_ROOT" -B "$BENCH_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build "$BENCH_BUILD" --target media_extract_bench media_preview_bench > /dev/null
}
