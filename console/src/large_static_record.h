// Where the layer's large static records lie. On ELF they go to a section of their own, which
// the musl link places after every other static datum of the program, the C library's too
// (cmake/static-program-layout.ld): the small records that start-up writes then share their
// pages with the C library's, and a page of a large record that a run never reaches is never
// mapped. Elsewhere the section is part of .bss, as before. Only a zero-initialised record may
// go there: the compilers reject any other initialiser in a .bss section.
#pragma once

#if defined(__ELF__)
#define CONSOLE_LARGE_STATIC_RECORD [[gnu::section(".bss.console_large_records")]]
#else
#define CONSOLE_LARGE_STATIC_RECORD
#endif
