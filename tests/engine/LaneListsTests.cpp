#include "simd/LaneLists.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
std::vector<int> plainList (const std::vector<int>& mask, int first, int count)
{
    std::vector<int> list;
    for (int k = first; k < first + count; ++k)
        if (mask[static_cast<size_t> (k)] != 0)
            list.push_back (k);
    return list;
}
} // namespace

// The listed bins are exactly the set ones in ascending order, for ranges that start anywhere
// within a group of eight and end with or without a partial group, at several densities.
TEST (LaneLists, ListsExactlyTheSetLanesInOrder)
{
    struct Range
    {
        int first, count;
    };
    const Range ranges[] { { 0, 0 }, { 1, 5 }, { 1, 1023 }, { 4, 1016 }, { 10, 998 }, { 3, 8 }, { 7, 17 } };
    std::mt19937 random (5);

    for (const double density : { 0.0, 0.1, 0.5, 0.9, 1.0 })
        for (const auto& range : ranges)
        {
            std::bernoulli_distribution set (density);
            std::vector<int> mask (1024);
            for (auto& lane : mask)
                lane = set (random) ? -1 : 0;

            std::vector<int> list (static_cast<size_t> (range.count) + 1, -7);
            const int listed = Orvane::LaneLists::listSetLanes (mask.data(), range.first, range.count, list.data());
            const auto expected = plainList (mask, range.first, range.count);

            SCOPED_TRACE (::testing::Message() << "density " << density << ", first " << range.first << ", count " << range.count);
            ASSERT_EQ (listed, static_cast<int> (expected.size()));
            EXPECT_EQ (std::vector<int> (list.begin(), list.begin() + listed), expected);
            EXPECT_EQ (list.back(), -7) << "wrote beyond the room for count entries";
        }
}
