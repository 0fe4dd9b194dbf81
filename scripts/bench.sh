#!/usr/bin/env bash
# Benchmarks: prints the figures of the programs' cost against the floor of the system calls
# they must make. Nothing here is a test; it only measures.
#   bash scripts/bench.sh     (BENCH_RUNS=3000 start-up runs, BENCH_READER_RUNS=11 reader runs,
#                              BENCH_WINE_RUNS=200 start-up runs of each .exe under Wine)
# The Linux programs are measured as they ship, static against musl (the preset
# "bench-target" for linux-x86_64 of scripts/targets.list, build/bench-linux-x86_64), beside
# their glibc build (the preset "bench", build/bench), each against static C floors of both C
# libraries (musl's built with musl-gcc).
# Figures: whole-process time of truthtab and of ocena on the input 85 against static C
# programs making the same writes and reads (interleaved runs, median and ratio, all four side
# by side), sizes stripped (and those of the other shipped Linux targets, cross-built with
# the preset "bench-target"), text size, page faults,
# system-call counts, heap allocations before and after main, peak memory, and ocena's reader
# on 10 MB and 100 MB of redirected empty lines followed by a value against a C loop reading
# 132-byte blocks; then the Windows .exe files under Wine against static C .exe files making
# the same WriteFile and ReadFile calls (one with mingw's C run-time, one with none), with their
# sizes stripped and their imports, where the cross compiler and Wine are installed
# (BENCH_WINDOWS_TARGETS: x86_64, x86 or both, default x86_64). Last, the goals.
# The builds are the presets "bench" (build/bench) and, for the target windows-<target> of
# scripts/targets.list, "bench-target" (build/bench-windows-<target>) of CMakePresets.json. A failed build shows its output and the step that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/arguments.sh
source scripts/quiet-step.sh
source scripts/targets.sh
script_help "$@"
[[ $# -eq 0 ]] || script_bad_argument "$1"
runs="${BENCH_RUNS:-3000}"
reader_runs="${BENCH_READER_RUNS:-11}"
wine_runs="${BENCH_WINE_RUNS:-200}"
windows_targets="${BENCH_WINDOWS_TARGETS:-x86_64}"
bash scripts/install-deps.sh >&2
command -v gdb >/dev/null || { apt-get update -q && apt-get install -y -q gdb; } >&2

dir=build/bench
quiet_step "configuring $dir" cmake --preset bench
quiet_step "building the programs in $dir" cmake --build --preset bench
(
  targets_export linux-x86_64
  quiet_step "configuring build/bench-linux-x86_64" cmake --preset bench-target
  quiet_step "building the programs in build/bench-linux-x86_64" cmake --build --preset bench-target
)
# BENCH_PROGRAMS=<build dir> measures the programs of another build (a change under trial).
programs="${BENCH_PROGRAMS:-build/bench-linux-x86_64}"
ocena="$programs/ocena/ocena"
truthtab="$programs/truthtab/truthtab"
ocena_glibc="$dir/ocena/ocena"
truthtab_glibc="$dir/truthtab/truthtab"
quiet_step "building the runner" gcc -O2 -Wall -o "$dir/runner" bench/runner.c
for floor in floor_truthtab floor_ocena floor_read; do
  quiet_step "building the C floor $floor" gcc -O2 -Wall -static -o "$dir/${floor}_glibc" "bench/$floor.c"
  quiet_step "building the C floor $floor with musl" \
    musl-gcc -O2 -Wall -static -o "$dir/$floor" "bench/$floor.c"
done

data="$dir/data"
mkdir -p "$data"
printf '85\n' >"$data/input85"
# A value of 400 significant digits (about 1.11), past the fast path of any conversion.
python3 -c "print('1' * 400 + 'e-399')" >"$data/long_value"
for megabytes in 10 100; do
  file="$data/empty_lines_${megabytes}MB"
  if [[ ! -f "$file" ]]; then
    # CR LF empty lines, then the value on the last line.
    python3 -c "import sys; sys.stdout.buffer.write(b'\r\n' * ($megabytes * 500000) + b'85\r\n')" \
      >"$file.tmp"
    mv "$file.tmp" "$file"
  fi
done

echo "== machine"
echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores," \
  "$(free -g | awk '/Mem:/{print $2}') GiB, $(uname -sr), $(g++ --version | head -1)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# The goals, gathered as the figures are taken and printed at the end.
goals=()
goal() { # words of the line
  goals+=("$*")
}
# The size of a section of an executable (size -A), 0 when it has none.
section_size() { # size-tool section file
  "$1" -A "$3" | awk -v name="$2" '$1 == name { print $2; found = 1 } END { if (!found) print 0 }'
}
ratio() { # a b
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'
}
verdict() { # value limit: "met" when value <= limit
  awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "met" : "NOT met") }'
}
# The ratio column of a program's row of the runner's table.
runner_ratio() { # output name
  awk -v name="$2" '$1 == name { print $8 }' <<<"$1"
}

echo
echo "== sizes stripped, .text (size -A) and every allocated section together, in bytes"
for row in "ocena $ocena" "truthtab $truthtab" "ocena-glibc $ocena_glibc" \
           "truthtab-glibc $truthtab_glibc" "C-floor-ocena $dir/floor_ocena" \
           "C-floor-truthtab $dir/floor_truthtab" "C-floor-ocena-glibc $dir/floor_ocena_glibc" \
           "C-floor-truthtab-glibc $dir/floor_truthtab_glibc"; do
  read -r name program <<<"$row"
  strip -o "$dir/stripped" "$program"
  stripped=$(stat -c %s "$dir/stripped")
  echo "$name: stripped $stripped, .text $(section_size size .text "$program"), allocated" \
    "$(size -A "$program" | awk '/^Total/{print $2}')"
  if [[ $name == ocena || $name == truthtab ]]; then
    goal "Linux x86-64, $name at most 64 KiB stripped: $stripped" \
      "$( ((stripped <= 65536)) && echo met || echo "NOT met")"
  fi
done
rm -f "$dir/stripped"

# The other Linux targets that ship, cross-built as they ship (preset bench-target), stripped by
# their own binutils: their size only, as nothing of theirs runs natively here.
for target in $(target_names); do
  [[ $target == linux-* && $target != linux-x86_64 && -n $(target_field "$target" ships) ]] ||
    continue
  sizes=$(
    targets_export "$target"
    tdir="build/bench-$target"
    if ! cmake --preset bench-target >"$tdir.configure.log" 2>&1 ||
      ! cmake --build --preset bench-target >"$tdir.build.log" 2>&1; then
      echo "$target: skipped, the build fails (its cross compiler missing?), see $tdir.*.log"
      exit 0
    fi
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
      "$tdir"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
    for name in ocena truthtab; do
      "${compiler%g++*}strip" -o "$tdir/stripped" "$tdir/$name/$name"
      echo "$target $name: stripped $(stat -c %s "$tdir/stripped")"
    done
    rm -f "$tdir/stripped"
  )
  echo "$sizes"
  while read -r name program word stripped; do
    [[ $word == stripped ]] || continue
    goal "Linux ${name#linux-}, ${program%:} at most 64 KiB stripped: $stripped" \
      "$( ((stripped <= 65536)) && echo met || echo "NOT met")"
  done <<<"$sizes"
done

# The C++ run-time that a program must not link: exceptions and their pool, run-time types,
# libstdc++'s from_chars with its strtod-and-locale fallback, operator new.
cxx_runtime='__cxa_throw|__cxa_allocate_exception|__cxa_begin_catch|__gxx_personality|emergency_pool|_ZTI|_ZTS|_ZSt10from_chars|from_chars_strtod|uselocale|_Znw'
echo "C++ run-time symbols (nm):" \
  "ocena $(nm "$ocena" | grep -Ec "$cxx_runtime"), truthtab $(nm "$truthtab" | grep -Ec "$cxx_runtime")," \
  "glibc builds $(nm "$ocena_glibc" | grep -Ec "$cxx_runtime"), $(nm "$truthtab_glibc" | grep -Ec "$cxx_runtime")"

echo
echo "== whole-process time, $runs interleaved runs each, standard output /dev/null; the ratio" \
  "column against the musl C floor, the last column against the glibc one"
# The median of a row of the runner's table over another row's.
median_ratio() { # output name over
  awk -v name="$2" -v over="$3" '$1 == name { a = $2 } $1 == over { b = $2 }
    END { printf "%.3f", a / b }' <<<"$1"
}
for row in "truthtab /dev/null" "ocena $data/input85"; do
  read -r name input <<<"$row"
  echo "-- $name (standard input $input)"
  program=${name}
  startup=$("$dir/runner" "$runs" 100 "$input" "$name=${!program}" \
    "$name-glibc=$dir/$name/$name" "C-floor-glibc=$dir/floor_${name}_glibc" \
    "C-floor-musl=$dir/floor_$name")
  while IFS= read -r line; do
    first=${line%% *}
    if [[ $first == "$name" || $first == "$name-glibc" || $first == C-floor-* ]]; then
      echo "$line  $(median_ratio "$startup" "$first" C-floor-glibc)"
    else
      echo "$line"
    fi
  done <<<"$startup"
  goal "Linux x86-64, $name start-up within 5 % of the musl C floor's (median):" \
    "$(runner_ratio "$startup" "$name") $(verdict "$(runner_ratio "$startup" "$name")" 1.05)"
  goal "Linux x86-64, $name start-up against today's glibc build (median):" \
    "$(median_ratio "$startup" "$name" "$name-glibc")"
done

echo
echo "== system calls (strace -f), standard output /dev/null"
count_calls() { # program input
  strace -f -qq -o "$dir/strace.out" "$1" <"$2" >/dev/null
  local total writes
  total=$(grep -vc '^+++\|^---' "$dir/strace.out")
  writes=$(grep -c 'write(' "$dir/strace.out")
  echo "$total $writes"
}
for row in "truthtab-glibc glibc $truthtab_glibc $dir/floor_truthtab_glibc /dev/null" \
           "ocena-glibc glibc $ocena_glibc $dir/floor_ocena_glibc $data/input85" \
           "truthtab musl $truthtab $dir/floor_truthtab /dev/null" \
           "ocena musl $ocena $dir/floor_ocena $data/input85"; do
  read -r name library program floor input <<<"$row"
  read -r total writes <<<"$(count_calls "$program" "$input")"
  read -r floor_total floor_writes <<<"$(count_calls "$floor" "$input")"
  echo "$name: $total calls ($writes writes), $library C floor $floor_total calls" \
    "($floor_writes writes), difference $((total - floor_total))"
  [[ "$library" == musl ]] || continue # the goal is the shipped programs'
  goal "Linux x86-64, $name at most 4 system calls more than the musl C floor: $((total - floor_total))" \
    "$( ((total - floor_total <= 4)) && echo met || echo "NOT met")"
  goal "Linux x86-64, $name one write per record, as many writes as the C floor: $writes against" \
    "$floor_writes $([[ $writes == "$floor_writes" ]] && echo met || echo "NOT met")"
done
echo "-- the calls truthtab makes beyond its C floor"
strace -f -qq -o "$dir/strace.layer" "$truthtab" </dev/null >/dev/null
strace -f -qq -o "$dir/strace.floor" "$dir/floor_truthtab" </dev/null >/dev/null
diff <(sed -E 's/^[0-9]+ +//; s/\(.*//' "$dir/strace.layer") <(sed -E 's/^[0-9]+ +//; s/\(.*//' "$dir/strace.floor") | grep '^[<>]' || true

echo
echo "== heap allocations (gdb breakpoints on malloc, calloc, realloc, aligned_alloc," \
  "posix_memalign, memalign)"
count_allocations() { # program input: "BEFORE AFTER", then any backtraces after main
  gdb -batch -nx -x bench/count_allocations.gdb -ex "run <$2 >/dev/null" \
    -ex 'printf "allocations %d %d\n", $before, $after' --args "$1" 2>&1 |
    grep -E '^(allocations|#)' | sed 's/^allocations //' || true
}
read -r floor_before _ <<<"$(count_allocations "$dir/floor_ocena" "$data/input85")"
for row in "truthtab $truthtab /dev/null" "ocena $ocena $data/input85" \
           "ocena-400-digits $ocena $data/long_value" \
           "truthtab-glibc $truthtab_glibc /dev/null" "ocena-glibc $ocena_glibc $data/input85" \
           "C-floor-truthtab $dir/floor_truthtab /dev/null" \
           "C-floor-ocena $dir/floor_ocena $data/input85" \
           "C-floor-ocena-glibc $dir/floor_ocena_glibc $data/input85"; do
  read -r name program input <<<"$row"
  result=$(count_allocations "$program" "$input")
  read -r before after <<<"$(head -1 <<<"$result")"
  echo "$name: before main $before, after main $after"
  tail -n +2 <<<"$result"
  if [[ $name != C-floor-* && $name != *-glibc ]]; then
    goal "Linux x86-64, $name allocations: before main $before (C floor $floor_before)," \
      "after main $after $([[ $before == "$floor_before" && $after == 0 ]] && echo met || echo "NOT met")"
  fi
done
echo "-- peak memory: /proc/PID/status at exit_group (gdb catch syscall), in kB"
peak_memory() { # program input
  gdb -batch -nx -ex 'catch syscall exit_group' -ex "run <$2 >/dev/null" \
    -ex 'info proc status' --args "$1" 2>&1 |
    awk '/^(VmHWM|RssAnon|RssFile):/{printf "%s %s  ", $1, $2}'
}
anon() { # status line
  awk '{ for (i = 1; i < NF; ++i) if ($i == "RssAnon:") print $(i + 1) }' <<<"$1"
}
for row in "truthtab-glibc $truthtab_glibc $dir/floor_truthtab_glibc /dev/null" \
           "ocena-glibc $ocena_glibc $dir/floor_ocena_glibc $data/input85"; do
  read -r name program floor input <<<"$row"
  echo "$name: $(peak_memory "$program" "$input")"
  echo "C-floor-$name: $(peak_memory "$floor" "$input")"
done
for row in "truthtab $truthtab $dir/floor_truthtab /dev/null" \
           "ocena $ocena $dir/floor_ocena $data/input85"; do
  read -r name program floor input <<<"$row"
  status=$(peak_memory "$program" "$input")
  floor_status=$(peak_memory "$floor" "$input")
  echo "$name: $status"
  echo "C-floor-$name: $floor_status"
  goal "Linux x86-64, $name peak anonymous memory equal to the C floor's: $(anon "$status") kB" \
    "against $(anon "$floor_status") kB $([[ $(anon "$status") == "$(anon "$floor_status")" ]] &&
      echo met || echo "NOT met")"
done
for row in "ocena-100MB $ocena $data/empty_lines_100MB" \
           "C-132-byte-reads-100MB $dir/floor_read $data/empty_lines_100MB"; do
  read -r name program input <<<"$row"
  echo "$name: $(peak_memory "$program" "$input")"
done
echo "-- heap growth after start-up (brk/mmap calls after the first write or read)"
for program in "$truthtab" "$ocena"; do
  strace -qq -e trace=brk,mmap,munmap,write,read -o "$dir/strace.heap" "$program" \
    <"$data/input85" >/dev/null
  echo "$(basename "$program"): $(awk '/^(write|read)/{io=1} io && /^(brk|mmap|munmap)/{n++} END{print n+0}' \
    "$dir/strace.heap")"
done

echo
echo "== ocena's reader on redirected empty lines followed by the value 85," \
  "$reader_runs interleaved runs of each"
small="$data/empty_lines_10MB"
large="$data/empty_lines_100MB"
"$dir/runner" "$reader_runs" 1 /dev/null ocena-10MB="$ocena@$small" \
  C-132-byte-reads-10MB="$dir/floor_read@$small" ocena-100MB="$ocena@$large" \
  C-132-byte-reads-100MB="$dir/floor_read@$large" | tee "$dir/reader.out"
read -r small_ratio large_ratio growth floor_growth < <(awk '$1 ~ /MB$/ { median[$1] = $2 }
  END {
    printf "%.3f %.3f %.2f %.2f\n",
      median["ocena-10MB"] / median["C-132-byte-reads-10MB"],
      median["ocena-100MB"] / median["C-132-byte-reads-100MB"],
      median["ocena-100MB"] / median["ocena-10MB"],
      median["C-132-byte-reads-100MB"] / median["C-132-byte-reads-10MB"]
  }' "$dir/reader.out")
echo "reader against its floor: $small_ratio at 10 MB, $large_ratio at 100 MB"
echo "100 MB against 10 MB: ocena ${growth}x, C floor ${floor_growth}x"
# At 10 MB a run takes some 35 ms, which the machine's load moves by tens of per cent: the goal
# is judged on 100 MB. Linear: growing from 10 MB to 100 MB at most 10 % more than the floor.
goal "Linux x86-64, ocena's reader on 100 MB within 10 % of its floor: $large_ratio" \
  "$(verdict "$large_ratio" 1.10)"
goal "Linux x86-64, ocena's reader linear in the input: 100 MB against 10 MB ${growth}x," \
  "C floor ${floor_growth}x $(verdict "$(ratio "$growth" "$floor_growth")" 1.10)"

# The Windows programs under Wine, each against a static C .exe making the same WriteFile and
# ReadFile calls. Under Wine the process is mostly Wine's own: start-up takes tens of
# milliseconds, and the resident size is Wine's; the text size and the calls and allocations
# the .exe itself makes are its own.
windows_figures() { # target: x86_64 or x86
  local preset=bench-target name="windows-$1" wdir="build/bench-windows-$1" compiler triple
  targets_export "$name"
  echo
  echo "== $name, preset $preset, under $(wine --version)"
  if ! cmake --preset "$preset" >"$wdir.configure.log" 2>&1; then
    echo "skipped: the build does not configure (its cross compiler missing?), see $wdir.configure.log"
    return
  fi
  quiet_step "building the programs in $wdir" cmake --build --preset "$preset"
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
    "$wdir"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
  triple=$(basename "$compiler" | sed -E 's/-g\+\+(-posix|-win32)?$//')
  # Two floors each: with mingw's C run-time, and with none (the system calls the floor's own
  # entry, as it calls the programs'), which imports KERNEL32 alone as the programs do.
  local c_compiler="${compiler%g++*}gcc${compiler##*g++}"
  for floor in floor_truthtab floor_ocena; do
    quiet_step "building the C floor $floor.exe" \
      "$c_compiler" -O2 -Wall -static -o "$wdir/$floor.exe" "bench/${floor}_win32.c"
    quiet_step "building the C floor ${floor}_kernel32.exe, with no C run-time" \
      "$c_compiler" -O2 -Wall -DFLOOR_OWN_ENTRY -nostdlib -nostartfiles -Wl,--entry=floorEntry \
      -o "$wdir/${floor}_kernel32.exe" "bench/${floor}_win32.c" -lkernel32
  done
  local -A exe=([ocena]="$wdir/ocena/ocena.exe" [truthtab]="$wdir/truthtab/truthtab.exe")
  local -A input=([ocena]="$data/input85" [truthtab]=/dev/null)
  local program text floor_text startup relay
  echo "-- text size (size -A .text), in bytes"
  for program in ocena truthtab; do
    text=$(section_size "$triple-size" .text "${exe[$program]}")
    floor_text=$(section_size "$triple-size" .text "$wdir/floor_$program.exe")
    echo "$program.exe: .text $text, C floor $floor_text, ratio $(ratio "$text" "$floor_text")"
    goal "$name, $program.exe text within 15 % of the C floor's: $(ratio "$text" "$floor_text")" \
      "$(verdict "$(ratio "$text" "$floor_text")" 1.15)"
  done
  echo "-- size stripped and imports (objdump -p), in bytes"
  local file stripped imports
  for program in ocena truthtab; do
    for file in "${exe[$program]}" "$wdir/floor_$program.exe" "$wdir/floor_${program}_kernel32.exe"; do
      "$triple-strip" -o "$wdir/stripped.exe" "$file"
      stripped=$(stat -c %s "$wdir/stripped.exe")
      imports=$("$triple-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p' | paste -sd ' ')
      echo "$(basename "$file"): $stripped, imports $imports"
      if [[ $file == "${exe[$program]}" ]]; then
        goal "$name, $program.exe at most 64 KiB stripped: $stripped" \
          "$( ((stripped <= 65536)) && echo met || echo "NOT met")"
        goal "$name, $program.exe imports KERNEL32 alone: $imports" \
          "$([[ $imports == KERNEL32.dll ]] && echo met || echo "NOT met")"
      fi
    done
  done
  rm -f "$wdir/stripped.exe"
  echo "C++ run-time symbols ($triple-nm): ocena.exe" \
    "$("$triple-nm" "${exe[ocena]}" | grep -Ec "$cxx_runtime"), truthtab.exe" \
    "$("$triple-nm" "${exe[truthtab]}" | grep -Ec "$cxx_runtime")"
  echo "-- calls into KERNEL32 and ntdll, and heap allocations (malloc, HeapAlloc and the like)," \
    "made by the .exe itself in one run, from Wine's relay trace"
  local before after floor_before program_before program_after
  for program in ocena truthtab; do
    for file in "${exe[$program]}" "$wdir/floor_$program.exe" "$wdir/floor_${program}_kernel32.exe"; do
      WINEDEBUG=+pid,+loaddll,+relay wine "$file" <"${input[$program]}" >/dev/null 2>"$wdir/relay.out"
      relay=$(python3 bench/wine_calls.py "$file" "$wdir/relay.out")
      echo "$(basename "$file"): $relay"
      read -r before after <<<"$(sed -E 's/^allocations before main ([0-9]+), after main ([0-9]+);.*/\1 \2/' <<<"$relay")"
      if [[ $file == "${exe[$program]}" ]]; then
        program_before=$before program_after=$after
      elif [[ $file == "$wdir/floor_${program}_kernel32.exe" ]]; then
        floor_before=$before
      fi
    done
    goal "$name, $program.exe allocations: before main $program_before (C floor with no C" \
      "run-time $floor_before), after main $program_after" \
      "$([[ $program_before == "$floor_before" && $program_after == 0 ]] && echo met || echo "NOT met")"
  done
  echo "-- whole-process time under Wine, $wine_runs interleaved runs each (20 warm-up rounds)," \
    "standard output /dev/null"
  for program in truthtab ocena; do
    startup=$(RUNNER_EMULATOR=wine "$dir/runner" "$wine_runs" 20 "${input[$program]}" \
      "$program.exe=${exe[$program]}" "C-floor.exe=$wdir/floor_$program.exe" \
      "C-floor-kernel32.exe=$wdir/floor_${program}_kernel32.exe")
    echo "$startup"
    goal "$name, $program.exe start-up under Wine within 2 % of the C floor's with no C" \
      "run-time (median): $(runner_ratio "$startup" "$program.exe")" \
      "$(verdict "$(runner_ratio "$startup" "$program.exe")" 1.02)"
    local against_runtime_floor
    against_runtime_floor=$(ratio "$(runner_ratio "$startup" "$program.exe")" \
      "$(runner_ratio "$startup" C-floor.exe)")
    goal "$name, $program.exe start-up under Wine no slower than the C floor's with mingw's C" \
      "run-time (median): $against_runtime_floor $(verdict "$against_runtime_floor" 1.00)"
    goal "$name, $program.exe peak anonymous memory: not separable from Wine's own; peak" \
      "resident size of the whole Wine process $(awk -v n="$program.exe" '$1 == n {print $9}' \
        <<<"$startup") kB, C floor $(awk '$1 == "C-floor.exe" {print $9}' <<<"$startup") kB"
  done
}

if command -v wine >/dev/null && command -v wineserver >/dev/null; then
  # A prefix of the benchmark's own, booted once and served throughout, as for the tests.
  export WINEPREFIX="$PWD/build/bench-wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX"
  trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine wineboot -i </dev/null >/dev/null 2>&1
  for target in $windows_targets; do
    if [[ $(target_field "windows-$target" emulator 2>/dev/null) == wine ]]; then
      windows_figures "$target"
    else
      echo && echo "== Windows $target skipped: no such target ($(target_names emulator=wine | xargs))"
    fi
  done
else
  echo
  echo "== Windows skipped: Wine is not installed (bash scripts/install-deps.sh --windows)"
fi

echo
echo "== goals"
printf '%s\n' "${goals[@]}"
