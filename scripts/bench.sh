#!/usr/bin/env bash
# Benchmarks: prints the figures of the programs' cost against the floor of the system calls
# they must make. Nothing here is a test; it only measures.
#   bash scripts/bench.sh     (BENCH_RUNS=3000 start-up runs, BENCH_READER_RUNS=11 reader runs)
# Figures: whole-process time of truthtab and of ocena on the input 85 against static C
# programs making the same writes and reads (interleaved runs, median and ratio), system-call
# counts, heap allocations after main, peak memory, and ocena's reader on 10 MB and 100 MB of
# redirected empty lines followed by a value against a C loop reading 132-byte blocks.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${BENCH_RUNS:-3000}"
reader_runs="${BENCH_READER_RUNS:-11}"
bash scripts/install-deps.sh >&2
command -v gdb >/dev/null || { apt-get update -q && apt-get install -y -q gdb; } >&2

dir=build/bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DCONSOLE_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target ocena truthtab >/dev/null
# BENCH_PROGRAMS=<build dir> measures the programs of another build (a change under trial).
programs="${BENCH_PROGRAMS:-$dir}"
ocena="$programs/ocena/ocena"
truthtab="$programs/truthtab/truthtab"
gcc -O2 -Wall -o "$dir/runner" bench/runner.c
for floor in floor_truthtab floor_ocena floor_read; do
  gcc -O2 -Wall -static -o "$dir/$floor" "bench/$floor.c"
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
echo "binary sizes (bytes): ocena $(stat -c %s "$ocena"), truthtab $(stat -c %s "$truthtab")," \
  "C floors $(stat -c %s "$dir/floor_ocena"), $(stat -c %s "$dir/floor_truthtab")"

echo
echo "== whole-process time, $runs interleaved runs each, standard output /dev/null"
echo "-- truthtab (standard input /dev/null)"
"$dir/runner" "$runs" 100 /dev/null truthtab="$truthtab" C-floor="$dir/floor_truthtab"
echo "-- ocena, input 85 from a file"
"$dir/runner" "$runs" 100 "$data/input85" ocena="$ocena" C-floor="$dir/floor_ocena"

echo
echo "== system calls (strace -f), standard output /dev/null"
count_calls() { # program input
  strace -f -qq -o "$dir/strace.out" "$1" <"$2" >/dev/null
  local total writes
  total=$(grep -vc '^+++\|^---' "$dir/strace.out")
  writes=$(grep -c 'write(' "$dir/strace.out")
  echo "$total $writes"
}
for row in "truthtab $truthtab $dir/floor_truthtab /dev/null" \
           "ocena $ocena $dir/floor_ocena $data/input85"; do
  read -r name program floor input <<<"$row"
  read -r total writes <<<"$(count_calls "$program" "$input")"
  read -r floor_total floor_writes <<<"$(count_calls "$floor" "$input")"
  echo "$name: $total calls ($writes writes), C floor $floor_total calls ($floor_writes writes)," \
    "difference $((total - floor_total))"
done
echo "-- the calls truthtab makes beyond its C floor"
strace -f -qq -o "$dir/strace.layer" "$truthtab" </dev/null >/dev/null
strace -f -qq -o "$dir/strace.floor" "$dir/floor_truthtab" </dev/null >/dev/null
diff <(sed -E 's/^[0-9]+ +//; s/\(.*//' "$dir/strace.layer") <(sed -E 's/^[0-9]+ +//; s/\(.*//' "$dir/strace.floor") | grep '^[<>]' || true

echo
echo "== heap allocations (gdb breakpoints on malloc, calloc, realloc, aligned_alloc," \
  "posix_memalign, memalign)"
for row in "truthtab $truthtab /dev/null" "ocena $ocena $data/input85" \
           "ocena-400-digits $ocena $data/long_value" \
           "C-floor-ocena $dir/floor_ocena $data/input85"; do
  read -r name program input <<<"$row"
  result=$(gdb -batch -nx -x bench/count_allocations.gdb \
    -ex "run <$input >/dev/null" \
    -ex 'printf "before main %d, after main %d\n", $before, $after' --args "$program" 2>&1 |
    grep -E '^(before main|#)' || true)
  echo "$name: $result"
done
echo "-- peak memory: /proc/PID/status at exit_group (gdb catch syscall), in kB"
for row in "truthtab $truthtab /dev/null" "C-floor-truthtab $dir/floor_truthtab /dev/null" \
           "ocena $ocena $data/input85" "C-floor-ocena $dir/floor_ocena $data/input85" \
           "ocena-100MB $ocena $data/empty_lines_100MB" \
           "C-132-byte-reads-100MB $dir/floor_read $data/empty_lines_100MB"; do
  read -r name program input <<<"$row"
  status=$(gdb -batch -nx -ex 'catch syscall exit_group' -ex "run <$input >/dev/null" \
    -ex 'info proc status' --args "$program" 2>&1 |
    awk '/^(VmHWM|RssAnon|RssFile):/{printf "%s %s  ", $1, $2}')
  echo "$name: $status"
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
awk '$1 ~ /MB$/ { median[$1] = $2 }
     END {
       printf "reader against its floor: %.3f at 10 MB, %.3f at 100 MB\n",
         median["ocena-10MB"] / median["C-132-byte-reads-10MB"],
         median["ocena-100MB"] / median["C-132-byte-reads-100MB"]
       printf "100 MB against 10 MB: ocena %.2fx, C floor %.2fx\n",
         median["ocena-100MB"] / median["ocena-10MB"],
         median["C-132-byte-reads-100MB"] / median["C-132-byte-reads-10MB"]
     }' "$dir/reader.out"
