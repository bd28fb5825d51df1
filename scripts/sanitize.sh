#!/usr/bin/env bash
# Builds the test programs twice, under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, each in its own build folder (configured once, rebuilt only where something
# changed). The first runs the headless suites (diagnostics, engine, processor) and the window's
# (theme, analyzer, overlays, editor, each under a virtual X server as the test list starts them);
# the second runs the headless suites, where the threads meet. Any sanitizer finding fails the
# run. The plug-in formats and the benchmarks are not built here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

headless=(diagnostics engine processor)
window=(theme analyzer overlays editor)

# The crash-handler tests die by fatal signals on purpose and check how: the sanitizers' own
# handlers for those signals would turn each death into a report, so they are left out (the
# sanitizers find memory and thread errors without them).
no_signal_handlers="handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:${no_signal_handlers}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/scripts/ubsan-suppressions.txt"
# Children forked by the crash and parser tests carry on with threads of their own.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:${no_signal_handlers}"

run_tree() {
  local name="$1" option="$2"
  shift 2
  local suites=("$@") targets=()
  for suite in "${suites[@]}"; do targets+=("orvane_${suite}_tests"); done
  local labels
  labels="$(IFS='|'; echo "^(${suites[*]})\$")"
  local build="${ORVANE_SANITIZE_BUILD_ROOT:-$root}/build-$name"
  # Optimised lightly: the instrumented JUCE modules build far faster than at -O3, and the
  # suites still run in minutes. The thread tree takes the generic vector steps, so that every
  # run also checks that they build and pass the same suites as the x86-64 ones.
  local generic=OFF
  if [ "$name" = tsan ]; then generic=ON; fi
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
      -D"$option"=ON -DORVANE_BUILD_BENCH=OFF -DORVANE_SIMD_GENERIC="$generic"
  fi
  cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
  echo "== $name: ${suites[*]}"
  (cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -L "$labels" ${skip:+-E "$skip"})
}

skip="" run_tree asan ORVANE_SANITIZE_ADDRESS "${headless[@]}" "${window[@]}"
# The detector's rate and level tables and the extreme-input runs feed one engine from one thread
# for minutes of audio: the thread sanitizer has nothing to find there and runs them ten times
# slower, so that tree leaves them to the address sanitizer's.
skip="TransientDetectorAtRate|ExtremeInput|LowestOctaveIsCut" run_tree tsan ORVANE_SANITIZE_THREAD "${headless[@]}"
