#!/usr/bin/env bash
# Runs every test of Quillpane and ends with one summary line "N passed, N failed".
#
#   1. installs missing packages (scripts/deps.sh)
#      and checks that every include of the core runs down its floors (scripts/check-includes.py)
#   2. native build: unit tests with the fake platform
#   3. the same unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (clang)
#   4. fuzzers for every parser of outside data, each for a bounded time
#   5. cross build of Quillpane.exe (release; test builds with the test triggers, with and
#      without the built-in dictionaries)
#   6. checks of the executable: PE32+ GUI, only Windows DLLs, icon group 1 with 7 images
#   7. the Win32 backend's own checks, the release zip and installer (installed and
#      uninstalled silently under Wine), then end-to-end scenarios with the real program under Wine on a virtual X display
#
# Environment: QP_FUZZ_SECONDS (default 20 per fuzzer), QP_SKIP_E2E=1 to leave out
# stage 7 while developing, QP_JOBS for the build's parallelism.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${QP_JOBS:-$(nproc)}
fuzz_seconds=${QP_FUZZ_SECONDS:-20}
logs=build/test-logs
mkdir -p "$logs"

passed=0
failed=0
failures=()

record() { # name, status (0 = pass), count (default 1)
    local n=${3:-1}
    if [ "$2" -eq 0 ]; then passed=$((passed + n)); else failed=$((failed + n)); failures+=("$1"); fi
}

# Adds the counts of a ctest run from its log; a run that could not start counts as one failure.
record_ctest() { # name, log
    local line total bad
    line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$2" | tail -1)
    if [ -z "$line" ]; then record "$1" 1; return; fi
    bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
    total=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$bad" -eq 0 ] || failures+=("$1: $bad of $total")
}

# Adds the counts of a stage whose log ends with "<name>: P of T passed".
record_of() { # name, log
    local line p t
    line=$(grep -E "^$1: [0-9]+ of [0-9]+ passed" "$2" | tail -1)
    if [ -z "$line" ]; then record "$1" 1; return; fi
    p=$(echo "$line" | sed -E 's/.*: ([0-9]+) of ([0-9]+).*/\1/')
    t=$(echo "$line" | sed -E 's/.*: ([0-9]+) of ([0-9]+).*/\2/')
    passed=$((passed + p)); failed=$((failed + t - p))
    [ "$p" -eq "$t" ] || failures+=("$1: $((t - p)) of $t")
}

stage() { echo; echo "=== $*"; }

stage "dependencies"
bash scripts/deps.sh || { echo "could not install the packages"; record deps 1; }

stage "include check of the core's floors"
python3 scripts/check-includes.py >"$logs/include-check.log" 2>&1
cat "$logs/include-check.log"
record_of "include check" "$logs/include-check.log"

stage "native build and unit tests"
if cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug >"$logs/native-cmake.log" 2>&1 &&
   ninja -C build/native -j "$jobs" >"$logs/native-build.log" 2>&1; then
    ctest --test-dir build/native -j "$jobs" --timeout 120 >"$logs/native-ctest.log" 2>&1
    tail -3 "$logs/native-ctest.log"
    grep -E "\(Failed\)|\(Timeout\)|\(SEGFAULT\)|Exception" "$logs/native-ctest.log" | head -20
    record_ctest "unit tests" "$logs/native-ctest.log"
else
    tail -30 "$logs/native-build.log"
    record "native build" 1
fi

stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, fuzzers"
san="-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DQP_FUZZ=ON -DQP_BENCH=OFF -DCMAKE_CXX_FLAGS="$san -fsanitize=fuzzer-no-link" \
        -DCMAKE_EXE_LINKER_FLAGS="$san" >"$logs/asan-cmake.log" 2>&1 &&
   ninja -C build/asan -j "$jobs" >"$logs/asan-build.log" 2>&1; then
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build/asan -j "$jobs" --timeout 300 >"$logs/asan-ctest.log" 2>&1
    tail -3 "$logs/asan-ctest.log"
    grep -E "\(Failed\)|\(Timeout\)|\(SEGFAULT\)|Exception" "$logs/asan-ctest.log" | head -20
    record_ctest "sanitizer unit tests" "$logs/asan-ctest.log"
    for fz in build/asan/fuzz_*; do
        [ -x "$fz" ] || continue
        name=$(basename "$fz")
        corpus="build/fuzz-corpus/$name"
        mkdir -p "$corpus"
        seeds=()
        [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
        mkdir -p build/fuzz-artifacts
        if "$fz" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
                -artifact_prefix=build/fuzz-artifacts/"$name"- "$corpus" "${seeds[@]}" \
                >"$logs/$name.log" 2>&1; then
            echo "$name: $(grep -Eo 'Done [0-9]+ runs' "$logs/$name.log" | tail -1) in ${fuzz_seconds}s, clean"
            record "$name" 0
        else
            echo "$name: FAILED"; tail -20 "$logs/$name.log"
            record "$name" 1
        fi
    done
else
    tail -30 "$logs/asan-build.log"
    record "sanitizer build" 1
fi

stage "cross build of Quillpane.exe"
cross_ok=0
if cmake -S . -B build/cross -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQP_TEST_HOOKS=OFF -DQP_NO_BUILTIN_DATA=OFF >"$logs/cross-cmake.log" 2>&1 &&
   ninja -C build/cross -j "$jobs" >"$logs/cross-build.log" 2>&1 &&
   cmake -S . -B build/cross-test -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQP_TEST_HOOKS=ON >"$logs/cross-test-cmake.log" 2>&1 &&
   ninja -C build/cross-test -j "$jobs" >"$logs/cross-test-build.log" 2>&1 &&
   cmake -S . -B build/cross-test-nodata -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DQP_TEST_HOOKS=ON -DQP_NO_BUILTIN_DATA=ON >"$logs/cross-nodata-cmake.log" 2>&1 &&
   ninja -C build/cross-test-nodata -j "$jobs" Quillpane >"$logs/cross-nodata-build.log" 2>&1; then
    cross_ok=1
    record "cross build" 0
else
    tail -30 "$logs/cross-build.log" "$logs/cross-test-build.log" 2>/dev/null
    record "cross build" 1
fi

stage "checks of the executable"
if [ $cross_ok -eq 1 ]; then
    bash scripts/check-exe.sh build/cross/Quillpane.exe
    record "executable checks" $?
else
    record "executable checks" 1
fi

if [ "${QP_SKIP_E2E:-0}" != "1" ]; then
    stage "Win32 backend checks under Wine"
    timeout 600 sh platform/win32/tests/run.sh 2>&1 | tee "$logs/backend.log"
    record_of "backend checks" "$logs/backend.log"

    stage "release: zip and installer, installed and uninstalled under Wine"
    if bash scripts/release.sh >"$logs/release.log" 2>&1; then
        record "release build" 0
        timeout 900 bash scripts/check-installer.sh 2>&1 | tee "$logs/installer.log"
        record_of "installer checks" "$logs/installer.log"
    else
        tail -20 "$logs/release.log"
        record "release build" 1
    fi

    stage "end-to-end under Wine"
    if [ $cross_ok -eq 1 ] && [ -f tests/e2e/run.py ]; then
        QP_EXE="$root/build/cross-test/Quillpane.exe" QP_RELEASE_EXE="$root/build/cross/Quillpane.exe" \
        QP_EXE_NODATA="$root/build/cross-test-nodata/Quillpane.exe" \
        QP_E2E_TOOLS="$root/build/cross-test/tests/e2e/tools" \
            timeout 2400 python3 tests/e2e/run.py 2>&1 | tee "$logs/e2e.log"
        line=$(grep -E "^e2e: [0-9]+ passed, [0-9]+ failed" "$logs/e2e.log" | tail -1)
        if [ -n "$line" ]; then
            p=$(echo "$line" | sed -E 's/e2e: ([0-9]+) passed.*/\1/')
            f=$(echo "$line" | sed -E 's/.* ([0-9]+) failed.*/\1/')
            passed=$((passed + p)); failed=$((failed + f))
            [ "$f" -eq 0 ] || failures+=("e2e: $f failed")
        else
            record "e2e suite" 1
        fi
    else
        record "e2e suite" 1
    fi
fi

echo
[ ${#failures[@]} -eq 0 ] || printf 'failed: %s\n' "${failures[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
