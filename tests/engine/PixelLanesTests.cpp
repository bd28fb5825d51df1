#include "simd/PixelLanes.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// The pixel steps against the plain forms they stand in for, whichever form this build takes
// (the x86-64 one, or the generic one under ORVANE_SIMD_GENERIC): the pixels a step says it did
// are exactly what the plain form gives, and it touches none past them.
namespace
{
namespace PixelLanes = Orvane::Simd::PixelLanes;

// Runs of pixels long enough for whole vectors and a remainder, and too short for any.
constexpr int kRunLengths[] { 0, 1, 3, 4, 7, 8, 11, 12, 19, 64, 67 };
constexpr std::uint8_t kUntouched = 0x5a;
} // namespace

TEST (PixelLanes, LaidColourEqualsJuceBlendAtEveryAlpha)
{
    std::mt19937 random (11);
    std::uniform_int_distribution<int> byte (0, 255);

    for (const int alpha : { 1, 2, 127, 128, 200, 254, 255 })
        for (const int length : kRunLengths)
        {
            // A premultiplied colour: no channel above its alpha.
            const juce::PixelARGB colour ((juce::uint8) alpha, (juce::uint8) (byte (random) * alpha / 255),
                                          (juce::uint8) (byte (random) * alpha / 255), (juce::uint8) (byte (random) * alpha / 255));
            std::vector<juce::PixelARGB> expected ((size_t) length + 1), laid;
            for (auto& p : expected)
                p.setARGB ((juce::uint8) byte (random), (juce::uint8) byte (random), (juce::uint8) byte (random), (juce::uint8) byte (random));
            laid = expected;
            for (int i = 0; i < length; ++i)
                expected[(size_t) i].blend (colour);

            const int done = PixelLanes::layColourOver (reinterpret_cast<juce::uint8*> (laid.data()), length, colour.getNativeARGB(),
                                                        256 - colour.getAlpha());
            ASSERT_GE (done, 0);
            ASSERT_LE (done, length);
            for (int i = done; i < length; ++i)
                laid[(size_t) i].blend (colour);
            for (size_t i = 0; i < laid.size(); ++i)
                ASSERT_EQ (laid[i].getNativeARGB(), expected[i].getNativeARGB()) << "alpha " << alpha << ", run " << length << ", pixel " << i;
        }
}

TEST (PixelLanes, SpreadRgbSetsTheAlphaAndKeepsTheChannels)
{
    std::mt19937 random (3);
    std::uniform_int_distribution<int> byte (0, 255);

    for (const int length : kRunLengths)
    {
        std::vector<std::uint8_t> rgb ((size_t) length * 3);
        for (auto& b : rgb)
            b = (std::uint8_t) byte (random);
        std::vector<std::uint8_t> argb ((size_t) length * 4 + 4, kUntouched);

        const int done = PixelLanes::spreadRgbToArgb (argb.data(), rgb.data(), length);
        ASSERT_GE (done, 0);
        ASSERT_LE (done, length);
        for (int i = 0; i < done; ++i)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ (argb[(size_t) (i * 4 + c)], c < 3 ? rgb[(size_t) (i * 3 + c)] : 0xff) << "run " << length << ", pixel " << i;
        for (size_t b = (size_t) done * 4; b < argb.size(); ++b)
            ASSERT_EQ (argb[b], kUntouched) << "run " << length << ", byte " << b;
    }
}

TEST (PixelLanes, SquareRootsAreStdSqrtIncludingZeroAndInfinity)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> squared (0.0f, 1.0e4f);

    for (const int length : kRunLengths)
    {
        std::vector<float> values ((size_t) length);
        for (auto& v : values)
            v = squared (random);
        if (length > 2)
        {
            values[0] = 0.0f;
            values[1] = std::numeric_limits<float>::infinity();
            values[2] = std::numeric_limits<float>::denorm_min();
        }
        auto roots = values;
        PixelLanes::squareRoots (roots.data(), length);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ (roots[i], std::sqrt (values[i])) << "run " << length << ", value " << i;
    }
}
