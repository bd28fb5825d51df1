/*
 * Answers once, from a cached static, whether the processor has both AVX2 and POPCNT; other builds
 * always answer false.
 */
#include "simd/CpuFeatures.h"

#include "simd/Platform.h"

namespace Orvane::Simd
{
bool hasWideLanes() noexcept
{
#if ORVANE_SIMD_X86_64
    static const bool wide = [] {
        // Fills in the feature data that __builtin_cpu_supports reads, which matters when this
        // first runs during static initialization.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("popcnt") != 0;
    }();
    return wide;
#else
    return false;
#endif
}
} // namespace Orvane::Simd
