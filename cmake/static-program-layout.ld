/* Added to the linker's default script for the static programs, so that start-up touches
   few pages (each mapping a program touches costs a page fault, each page of its .bss one):

   - The read-only data, and the unwinding tables beside them, join the ELF headers in the
     first read-only segment rather than a segment of their own after the code. The C
     library's start-up reads the program headers, so that page is touched anyway, and the
     kernel maps its neighbours of the same mapping with it. The code still has a segment
     of its own, and the data stay out of it.
   - The layer's large static records (its format items, the values and characters of a
     write statement; console/src/large_static_record.h) go after .bss, so that the small
     static data of the layer and of the C library lie together on few pages.

   A -T script is read before the default one, so these statements take their sections
   before the default's own .rodata, .eh_frame and .bss.* do; those then stay empty. */
SECTIONS
{
  .rodata : { *(.rodata .rodata.* .gnu.linkonce.r.*) }
  .eh_frame : { KEEP (*(.eh_frame)) *(.eh_frame.*) }
}
INSERT AFTER .rela.plt;

SECTIONS
{
  .bss.console_large_records : { *(.bss.console_large_records) }
}
INSERT AFTER .bss;
