# Counts heap allocations of a program before and after its main routine starts: static
# glibc allocates during its own start-up, the program and the layer should never.
# Usage: gdb -batch -x count_allocations.gdb --args PROGRAM (standard input and output are
# given by the `run` line, through $bench_input set with -ex).
set pagination off
set confirm off
set $inMain = 0
set $before = 0
set $after = 0
break main
commands
  silent
  set $inMain = 1
  continue
end
break malloc
break calloc
break realloc
break aligned_alloc
break posix_memalign
break memalign
commands 2-7
  silent
  if $inMain
    set $after = $after + 1
    bt 6
  else
    set $before = $before + 1
  end
  continue
end
