/* Added to the linker's default script: the layer's large static records (its format items,
   the values and characters of a write statement) after .bss, so that the small static data
   of the layer and of the C library lie together on few pages
   (console/src/large_static_record.h). A -T script is read before the default one, so this
   statement takes those sections before .bss's own .bss.* does. */
SECTIONS
{
  .bss.console_large_records : { *(.bss.console_large_records) }
}
INSERT AFTER .bss;
