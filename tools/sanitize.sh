#!/bin/sh
# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (LeakSanitizer comes with ASan), in build-asan beside the sources: the
# program and the tests only, no benchmarks or demos (with them the tree
# takes some 30 GB). A test fails on any sanitizer report in its log, its own
# verdict aside; what lies outside our code is suppressed by the files in
# tools/sanitizers/, each entry with its reason.
#
#   tools/sanitize.sh                 build, then the suite without the FTP tests
#   tools/sanitize.sh -R tst_report   build, then the tests ctest selects
#
# JOBS (default 3) bounds the build's and the suite's parallel jobs; EXCLUDE
# (default 'ftp|tst_textfit': they need port 21) the tests left out, unless
# -R is given. Every report of this run is listed at the end, by test.
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-3}
EXCLUDE=${EXCLUDE:-ftp|tst_textfit}

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLOG_SANITIZE=ON \
    -DQUORLOG_BENCHMARKS=OFF -DQUORLOG_DEMOS=OFF
cmake --build build-asan -j"$JOBS"

cd build-asan
mkdir -p testtmp
touch testtmp/.run-start
status=0
case " $* " in
*" -R "*) ctest -j"$JOBS" --output-on-failure "$@" || status=$? ;;
*) ctest -j"$JOBS" -E "$EXCLUDE" --output-on-failure "$@" || status=$? ;;
esac

# The toolkit and SQLite have no frame pointers: the fast unwinder stops at
# their first frame, which hides where our code asked for a leaked block. A
# test that leaked runs once more with the whole stacks (some five times
# slower), and its log then names our frames (the first run's log is kept
# beside it).
leaked=$(find testtmp -maxdepth 1 -name '*.log' -newer testtmp/.run-start -exec grep -l 'ERROR: LeakSanitizer' {} + \
    | sed 's|.*/||; s|\.log$||' | sort)
for name in $leaked; do
    echo "Again with the whole stacks of its leaks: $name"
    mv "testtmp/$name.log" "testtmp/$name.first-run.log"
    ASAN_OPTIONS=fast_unwind_on_malloc=0 ctest -R "^$name\$" > /dev/null 2>&1 || true
done

echo
echo "Sanitizer reports by test (frames of our code under each):"
found=0
for log in $(find testtmp -maxdepth 1 -name '*.log' -newer testtmp/.run-start | sort); do
    if grep -qE 'runtime error:|ERROR: (Address|Leak)Sanitizer' "$log"; then
        found=1
        echo "$(basename "$log" .log):"
        grep -E 'runtime error:|ERROR: (Address|Leak)Sanitizer|SUMMARY: |^(Direct|Indirect) leak|#[0-9]+ .* in .* \.\./' "$log" \
            | sed 's/^ *#[0-9]* 0x[0-9a-f]* in /      /' | uniq | head -200 | sed 's/^/  /'
    fi
done
[ "$found" = 1 ] || echo "  none"
exit "$status"
