// Speed of copying a kept image into a window-sized ARGB target (as the window's own image is on
// Linux): JUCE's drawImageAt beside the direct copy (OrvaneTheme::drawImageAt), for an opaque RGB
// image, an opaque ARGB one and a mostly clear ARGB one (a foreground layer), at full opacity and
// at half, at the window's default size and at 1920x1200; the ARGB ones also with their cover
// (what of them is wholly clear or opaque, worked out once). Milliseconds per copy, the best of
// several rounds so that a shared machine's interruptions do not count.
// Usage: kept_image_blit_bench [rounds]   (9 rounds)

#include "theme/KeptImageBlit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
constexpr int kCopiesPerRound = 40;

struct Source
{
    const char* name;
    juce::Image::PixelFormat format;
    float clearShare; // of pixels wholly clear; the rest opaque but an edge of translucent ones
};

juce::Image makeSource (const Source& source, int width, int height)
{
    juce::Image image (source.format, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff203040));
    if (source.clearShare > 0.0f)
    {
        image.clear (image.getBounds());
        // Translucent curves over a mostly clear image, as a foreground layer holds.
        for (int i = 0; i < 12; ++i)
        {
            juce::Path p;
            p.startNewSubPath (0.0f, (float) height * (0.1f + 0.07f * (float) i));
            for (int x = 0; x <= width; x += 40)
                p.lineTo ((float) x, (float) height * (0.1f + 0.07f * (float) i) + 20.0f * std::sin ((float) x * 0.01f + (float) i));
            g.setColour (juce::Colour (0x80ffa040));
            g.strokePath (p, juce::PathStrokeType (3.0f));
        }
    }
    return image;
}

double bestMillisPerCopy (int rounds, const std::function<void()>& copy)
{
    double best = 1.0e30;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopiesPerRound; ++i)
            copy();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min (best, elapsed.count() / kCopiesPerRound);
    }
    return best;
}
} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 9;
    const Source sources[] = { { "opaque RGB", juce::Image::RGB, 0.0f },
                               { "opaque ARGB", juce::Image::ARGB, 0.0f },
                               { "mostly clear ARGB", juce::Image::ARGB, 1.0f } };
    const juce::Point<int> sizes[] = { { 1140, 660 }, { 1920, 1200 } };

    std::printf ("Kept image copied into an ARGB target: ms per copy, JUCE's drawImageAt / the direct copy\n");
    for (const auto size : sizes)
    {
        juce::Image target (juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
        for (const auto& source : sources)
        {
            const auto image = makeSource (source, size.x, size.y);
            for (const float opacity : { 1.0f, 0.5f })
            {
                OrvaneTheme::KeptImageCover cover;
                cover.workOut (image);
                const auto copyWith = [&] (bool direct, bool withCover) {
                    return bestMillisPerCopy (rounds, [&] {
                        juce::Graphics g (target);
                        g.setOpacity (opacity);
                        if (withCover)
                            OrvaneTheme::blitImage (g, image, juce::AffineTransform(), &cover);
                        else if (direct)
                            OrvaneTheme::drawImageAt (g, image, 0, 0);
                        else
                            g.drawImageAt (image, 0, 0);
                    });
                };
                const auto byJuce = copyWith (false, false), direct = copyWith (true, false);
                std::printf ("  %4dx%-4d %-18s opacity %.1f   %7.3f ms   %7.3f ms   (%.1fx)", size.x, size.y, source.name, opacity, byJuce, direct,
                             byJuce / direct);
                if (cover.knows (image))
                {
                    const auto covered = copyWith (true, true);
                    std::printf ("   with its cover %7.3f ms   (%.1fx)", covered, byJuce / covered);
                }
                std::printf ("\n");
            }
        }
    }
    return 0;
}
