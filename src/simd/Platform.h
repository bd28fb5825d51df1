#pragma once

// Where the engine and the window may use x86-64 vector instructions, which only the files in
// this folder name. Everywhere else every lane step has a generic form (the compiler's vector
// extension or plain loops), so the code builds and gives the same results on any processor;
// ORVANE_SIMD_GENERIC (the CMake option of that name) forces those forms here too.
#if (defined(__x86_64__) || defined(_M_X64)) && ! defined(ORVANE_SIMD_GENERIC)
#define ORVANE_SIMD_X86_64 1
#else
#define ORVANE_SIMD_X86_64 0
#endif

#if ORVANE_SIMD_X86_64
// A function compiled twice, for AVX2 and for the baseline, the copy picked at load time.
#define ORVANE_LANE_CLONES __attribute__ ((target_clones ("avx2", "default")))
// A function written for the wide lanes only: called where Simd::hasWideLanes() holds.
#define ORVANE_WIDE_LANES __attribute__ ((target ("avx2,popcnt")))
#else
#define ORVANE_LANE_CLONES
#define ORVANE_WIDE_LANES
#endif
