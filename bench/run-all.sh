#!/bin/sh
# Builds Release with the benchmarks, runs every Google Benchmark program and the start-up comparison
# (jaravel against the floor program, under Xvfb), the batch command against its floor (whole processes),
# and prints a short summary.
#
#   bench/run-all.sh [BUILD_DIR]        (default: build-bench-rel next to this folder)
#
# Environment: RUNS (start-up rounds, default 30), JOBS (build jobs, default 2), BENCH_FILTER (a
# --benchmark_filter for the Google Benchmark programs), MIN_TIME (--benchmark_min_time, default 0.5),
# LOAD (busy processes during the second start-up comparison, default 2; 0 skips it).
# Needs: cmake, ninja, libbenchmark-dev, xvfb, libx11-dev, libxdamage-dev.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-$source_dir/build-bench-rel}
runs=${RUNS:-30}
jobs=${JOBS:-2}
min_time=${MIN_TIME:-0.5}
load=${LOAD:-2}
out=$build/bench-results
mkdir -p "$out"

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJARAVEL_BUILD_BENCH=ON \
    -DJARAVEL_BUILD_TESTS=OFF >"$out/configure.log"
benches=$(cd "$here" && for f in bench_*.cpp; do echo "${f%.cpp}"; done)
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target jaravel floor_window floor_window_libs startup_driver startup_parts \
    jaravel-avaliar floor_batch batch_driver jaravel-worked-example bench_portfolio_driver $benches >"$out/build.log"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

for b in $benches; do
    echo "== $b"
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen "$build/bench/$b" --benchmark_min_time="$min_time" \
        ${BENCH_FILTER:+--benchmark_filter="$BENCH_FILTER"} --benchmark_format=console \
        --benchmark_out="$out/$b.json" --benchmark_out_format=json 2>/dev/null |
        grep -E '^(BM_|-|Benchmark)' | tee "$out/$b.txt" || echo "$b failed"
done

# The start-up comparison, once on the quiet machine and once with $load busy processes beside it.
startup=$build/bench/startup
compare_startup() {
    (cd "$out" && xvfb-run -a -s "-screen 0 1024x768x24" \
        "$startup/startup_driver" --runs "$runs" --warmup 3 --settle-ms 300 --csv "$out/startup-$1.csv" \
        jaravel "Avaliação Econômica da Irrigação na Jaravel" "$build/app/jaravel" \
        floorlibs "Jaravel floor" "$startup/floor_window_libs" \
        floor "Jaravel floor" "$startup/floor_window") >"$out/startup-$1.txt" 2>&1 || echo "start-up comparison failed"
    cat "$out/startup-$1.txt"
}
echo "== start-up: jaravel against the floor ($runs rounds, alternating, Xvfb 1024x768x24)"
echo "   floor: empty 632x434 main window under the same menu bar; floorlibs: the same linked with the"
echo "   charts and printing libraries; ratios are jaravel/floor"
echo "-- quiet (load $(cut -d' ' -f1 /proc/loadavg))"
compare_startup quiet
busy=""
if [ "$load" -gt 0 ]; then
    for _ in $(seq 1 "$load"); do
        sh -c 'while :; do :; done' &
        busy="$busy $!"
    done
    trap 'kill $busy 2>/dev/null || true' EXIT
    sleep 2
    echo "-- under load: $load busy processes (load $(cut -d' ' -f1 /proc/loadavg))"
    compare_startup loaded
    # shellcheck disable=SC2086
    kill $busy 2>/dev/null || true
    trap - EXIT
fi

echo "== start-up phases inside jaravel (10 fresh processes; median time, resident growth in that run)"
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
    'for i in 1 2 3 4 5 6 7 8 9 10; do "$0" 2>/dev/null; done' "$startup/startup_parts" >"$out/startup-parts.txt"
# The main window's parts are named mw.*; "widgets" is the number of widgets the window made, not a time.
for phase in $(head -n1 "$out/startup-parts.txt" | tr ' ' '\n' | cut -d= -f1); do
    tr ' ' '\n' <"$out/startup-parts.txt" | grep "^$phase=" | cut -d= -f2 | tr '/' ' ' | sort -n |
        awk -v p="$phase" '{ms[NR] = $1; kib[NR] = $2}
            END {m = int((NR + 1) / 2)
                 if (p == "widgets") printf "   %-14s %8d\n", p, ms[m]
                 else printf "   %-14s %8.2f ms %8d KiB\n", p, ms[m], kib[m]}'
done

# The batch command against its floor, as whole processes, paired round by round, then its throughput with
# two evaluations at a time (each on its own copy of the project).
echo "== batch command: jaravel-avaliar against the floor ($runs rounds, alternating)"
echo "   floor: a QtCore program that reads the ten tables and replaces one crash-safely"
projects=$(mktemp -d)
worked=$build/bench/batch/jaravel-worked-example
[ -x "$worked" ] || worked=$build/tests/install/jaravel-worked-example
mkdir -p "$projects/run"
"$worked" "$projects/run"
cp -r "$projects/run" "$projects/slot0"
cp -r "$projects/run" "$projects/slot1"
"$build/bench/batch/batch_driver" --runs "$runs" --warmup 3 --csv "$out/batch.csv" \
    --project "$projects/run/fazenda.jrv" --throughput 200 \
    --slot-projects "$projects/slot0/fazenda.jrv" "$projects/slot1/fazenda.jrv" \
    "$build/app/jaravel-avaliar" {} --fator 0 --niveis 3 --motor eletrico -- \
    "$build/bench/batch/floor_batch" {} >"$out/batch.txt" 2>&1 || echo "batch comparison failed"
rm -rf "$projects"
cat "$out/batch.txt"

# A portfolio of 100.000 scenarios of 8 levels through --cenarios, against the bare evaluation loop.
echo "== portfolio: jaravel-avaliar --cenarios against the bare evaluation loop"
"$build/bench/scenarios/bench_portfolio_driver" --scenarios 100000 --runs 3 \
    --avaliar "$build/app/jaravel-avaliar" >"$out/portfolio.txt" 2>&1 || echo "portfolio comparison failed"
cat "$out/portfolio.txt"

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The summary: the start-up ratios, quiet and loaded, and "Calcular" beside the flush floor of the same run.
echo "== summary"
for run in quiet loaded; do
    [ -f "$out/startup-$run.txt" ] || continue
    grep '^ratio' "$out/startup-$run.txt" | sed "s/^/   $run: /"
done
grep -E 'ratio|throughput' "$out/batch.txt" 2>/dev/null | sed 's/^ */   batch: /'
grep -E '^(1|2) |speed-up' "$out/portfolio.txt" 2>/dev/null | sed 's/^/   portfolio: /'
counter() { grep "^$1" "$out/$2.txt" 2>/dev/null | tr ' ' '\n' | grep "^$3=" | cut -d= -f2 | head -n1; }
mem=$(counter 'BM_CalcularToResults/memdisk:1' bench_calcular to_painted_ms)
disk=$(counter 'BM_CalcularToResults/memdisk:0' bench_calcular to_painted_ms)
flush=$(grep '^BM_FloorOneWriteOneFlush' "$out/bench_project.txt" 2>/dev/null | awk '{print $2}')
echo "   Calcular to the results painted, 8 levels: memory disk ${mem:-?} ms, disk ${disk:-?} ms" \
    "(one write + one flush on this disk: ${flush:-?} ms; Calcular waits for two)"
echo "raw results in $out"
