#!/bin/sh
# Builds Release with the benchmarks, runs every Google Benchmark program and the start-up comparison
# (jaravel against the floor program, under Xvfb), and prints a short summary.
#
#   bench/run-all.sh [BUILD_DIR]        (default: build-bench-rel next to this folder)
#
# Environment: RUNS (start-up rounds, default 30), JOBS (build jobs, default 2), BENCH_FILTER (a
# --benchmark_filter for the Google Benchmark programs), MIN_TIME (--benchmark_min_time, default 0.5).
# Needs: cmake, ninja, libbenchmark-dev, xvfb, libx11-dev, libxdamage-dev.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-$source_dir/build-bench-rel}
runs=${RUNS:-30}
jobs=${JOBS:-2}
min_time=${MIN_TIME:-0.5}
out=$build/bench-results
mkdir -p "$out"

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJARAVEL_BUILD_BENCH=ON \
    -DJARAVEL_BUILD_TESTS=OFF >"$out/configure.log"
benches=$(cd "$here" && for f in bench_*.cpp; do echo "${f%.cpp}"; done)
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target jaravel floor_window floor_window_libs startup_driver startup_parts \
    $benches >"$out/build.log"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

for b in $benches; do
    echo "== $b"
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen "$build/bench/$b" --benchmark_min_time="$min_time" \
        ${BENCH_FILTER:+--benchmark_filter="$BENCH_FILTER"} --benchmark_format=console \
        --benchmark_out="$out/$b.json" --benchmark_out_format=json 2>/dev/null |
        grep -E '^(BM_|-|Benchmark)' || echo "$b failed"
done

echo "== start-up: jaravel against the floor ($runs rounds, alternating, Xvfb 1024x768x24)"
echo "   floor: empty 632x434 main window under the same menu bar; floorlibs: the same linked with the"
echo "   charts and printing libraries; ratios are jaravel/floor"
# All programs start with the same environment and from the same working directory.
startup=$build/bench/startup
(cd "$out" && xvfb-run -a -s "-screen 0 1024x768x24" \
    "$startup/startup_driver" --runs "$runs" --warmup 3 --settle-ms 300 --csv "$out/startup.csv" \
    jaravel "Avaliação Econômica da Irrigação na Jaravel" "$build/app/jaravel" \
    floorlibs "Jaravel floor" "$startup/floor_window_libs" \
    floor "Jaravel floor" "$startup/floor_window") || echo "start-up comparison failed"

echo "== start-up phases inside jaravel (10 fresh processes; median time, resident growth in that run)"
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
    'for i in 1 2 3 4 5 6 7 8 9 10; do "$0" 2>/dev/null; done' "$startup/startup_parts" >"$out/startup-parts.txt"
for phase in $(head -n1 "$out/startup-parts.txt" | tr ' ' '\n' | cut -d= -f1); do
    tr ' ' '\n' <"$out/startup-parts.txt" | grep "^$phase=" | cut -d= -f2 | tr '/' ' ' | sort -n |
        awk -v p="$phase" '{ms[NR] = $1; kib[NR] = $2}
            END {m = int((NR + 1) / 2); printf "   %-14s %8.2f ms %8d KiB\n", p, ms[m], kib[m]}'
done

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "raw results in $out"
