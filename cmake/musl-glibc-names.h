/* Read before everything the C++ compiler compiles against musl (cmake/linux-musl-common.cmake).
   The compiler's C++ headers were configured for glibc and use two of its names that musl
   does not have: __GLIBC_PREREQ, the version test of glibc's <features.h> (to them musl is no
   glibc, of any version), and __locale_t, glibc's name of the type musl calls locale_t. */
#ifndef __GLIBC_PREREQ
#define __GLIBC_PREREQ(major, minor) 0
#endif
typedef struct __locale_struct* __locale_t;
