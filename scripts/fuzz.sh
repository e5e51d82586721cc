#!/usr/bin/env bash
# Fuzzes each target in tests/fuzz with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (Debian's clang), all at once, for SECONDS each (default 60; the long
# form is 600), starting from the seed corpora in tests/fuzz/corpus. New inputs go to a scratch
# corpus in build-fuzz/, not into the repo. A finding stops the script with the input's path:
# fix the fault, then add the input to tests/fuzz/corpus/<target>/, where the normal test suite
# replays it.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(store sheet script_line png font)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHUEMIND_SANITIZE=ON -DHUEMIND_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
    work=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
    mkdir -p "$work" "$findings"
    # Slow inputs count as findings too (-timeout): a damaged file must not stall the game.
    build-fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" tests/fuzz/corpus/"$t" \
        >build-fuzz/fuzz_"$t".log 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then status=ok; else status=FINDING failed=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz_"$t".log)
    printf '%-12s %s, %s executions in %s s\n' "$t" "$status" "${runs:-?}" "$seconds"
    if [ "$status" != ok ]; then
        grep -E 'ERROR|SUMMARY|Test unit written' build-fuzz/fuzz_"$t".log | head -n 5
    fi
done
exit "$failed"
