#!/usr/bin/env python3
"""Counts what a Windows program asks of the system, from a Wine relay trace of one run
(WINEDEBUG=+pid,+loaddll,+relay): the calls the .exe itself makes into system DLLs, and among them the heap
allocations, split at the first GetStdHandle. Neither the programs' layer nor the C floors call
anything before main but through the C run-time's start-up, and both call GetStdHandle first in
main, so the split is the start-up's allocations against the program's own. Only the process that
loaded the .exe counts: Wine starts processes of its own in the same run (start.exe, which
launches a program given by a Unix path, and at times its services), and their images may lie
at the same address.

    wine_calls.py PROGRAM.exe RELAY-TRACE
"""
import collections
import re
import struct
import sys

ALLOCATIONS = {
    "malloc", "calloc", "realloc", "_aligned_malloc", "_aligned_realloc", "_recalloc", "_strdup",
    "_wcsdup", "HeapAlloc", "HeapReAlloc", "RtlAllocateHeap", "RtlReAllocateHeap", "LocalAlloc",
    "GlobalAlloc", "VirtualAlloc", "NtAllocateVirtualMemory",
}
LOADED = re.compile(r'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\S+ Loaded L"(.*)" at ')
CALL = re.compile(
    r"^([0-9a-f]+):[0-9a-f]+:Call ([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)\(.*\) ret=([0-9a-f]+)$")


def image_range(path):
    """The addresses the .exe is mapped at: ImageBase to ImageBase + SizeOfImage."""
    with open(path, "rb") as exe:
        data = exe.read(4096)
    header = struct.unpack_from("<I", data, 0x3C)[0]
    optional = header + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic == 0x20B:  # PE32+
        base = struct.unpack_from("<Q", data, optional + 24)[0]
    else:
        base = struct.unpack_from("<I", data, optional + 28)[0]
    size = struct.unpack_from("<I", data, optional + 56)[0]
    return base, base + size


def main():
    low, high = image_range(sys.argv[1])
    name = sys.argv[1].replace("\\", "/").rsplit("/", 1)[-1].lower()
    calls = collections.Counter()
    before = after = 0
    in_main = False
    process = None
    with open(sys.argv[2], errors="replace") as trace:
        for line in trace:
            loaded = LOADED.match(line)
            if loaded and loaded.group(2).replace("\\\\", "\\").lower().endswith("\\" + name):
                process = loaded.group(1)
            match = CALL.match(line.rstrip("\n"))
            if not match or match.group(1) != process or not low <= int(match.group(4), 16) < high:
                continue
            dll, function = match.group(2), match.group(3)
            if function == "GetStdHandle":
                in_main = True
            if function in ALLOCATIONS:
                if in_main:
                    after += 1
                else:
                    before += 1
            if dll.upper() in ("KERNEL32", "NTDLL", "KERNELBASE"):
                calls[function] += 1
    listed = ", ".join(f"{function} {count}" for function, count in sorted(calls.items()))
    print(f"allocations before main {before}, after main {after}; "
          f"{sum(calls.values())} calls into KERNEL32 and ntdll ({listed})")


if __name__ == "__main__":
    main()
