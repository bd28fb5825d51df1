#include "simd/LaneLists.h"

#include "simd/CpuFeatures.h"
#include "simd/Platform.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if ORVANE_SIMD_X86_64
#include <immintrin.h>
#endif

namespace Orvane::LaneLists
{
namespace
{
constexpr int kLanes = 8;
constexpr int kPatterns = 1 << kLanes;

// For each pattern of eight set or clear lanes, the set lanes' numbers in ascending order
// (the rest of the row is unused).
struct LaneOrder
{
    std::array<std::array<std::uint8_t, kLanes>, kPatterns> rows {};

    constexpr LaneOrder()
    {
        for (int pattern = 0; pattern < kPatterns; ++pattern)
        {
            int n = 0;
            for (int lane = 0; lane < kLanes; ++lane)
                if ((pattern >> lane & 1) != 0)
                    rows[static_cast<size_t> (pattern)][static_cast<size_t> (n++)] = static_cast<std::uint8_t> (lane);
        }
    }
};
constexpr LaneOrder kLaneOrder;

int listRemainder (const int* mask, int from, int end, int* list, int listed) noexcept
{
    for (int k = from; k < end; ++k)
    {
        list[listed] = k;
        listed -= mask[k];
    }
    return listed;
}

#if ORVANE_SIMD_X86_64
// Eight lanes at a time: the set lanes' bin numbers moved to the front by one permutation
// and stored whole; the count moves on by the number of set lanes.
ORVANE_WIDE_LANES int listSetLanesWide (const int* mask, int first, int count, int* list) noexcept
{
    const int end = first + count;
    const __m256i laneNumbers = _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7);
    int listed = 0;
    int k = first;
    for (; k + kLanes <= end; k += kLanes)
    {
        const auto pattern = static_cast<unsigned> (_mm256_movemask_ps (_mm256_castsi256_ps (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (mask + k)))));
        const __m256i order = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (kLaneOrder.rows[pattern].data())));
        const __m256i bins = _mm256_add_epi32 (laneNumbers, _mm256_set1_epi32 (k));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (list + listed), _mm256_permutevar8x32_epi32 (bins, order));
        listed += __builtin_popcount (pattern);
    }
    return listRemainder (mask, k, end, list, listed);
}

// Decided once at load time, so a call costs no check of the processor.
const bool kWideLists = Simd::hasWideLanes();
#endif
} // namespace

int listSetLanes (const int* mask, int first, int count, int* list) noexcept
{
#if ORVANE_SIMD_X86_64
    if (kWideLists)
        return listSetLanesWide (mask, first, count, list);
#endif
    return listRemainder (mask, first, first + count, list, 0);
}
} // namespace Orvane::LaneLists
