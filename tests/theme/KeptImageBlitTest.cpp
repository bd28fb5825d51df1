/*
 * Checks OrvaneTheme's image helpers byte for byte against JUCE's own image drawing. noiseImage
 * builds seeded premultiplied noise in runs of opaque, clear and translucent pixels. setUp applies
 * a placement's scale, resampling quality and opacity, plus one of five clip kinds. drawn renders
 * onto a copy of a shared target, so every variant starts from the same bytes. blitImage reports
 * whether it copied the pixels itself, and must leave the target untouched when it did not, while
 * drawImageTransformed must always match JUCE. KeptImageCover, worked out for an image, must give
 * the same bytes and must forget an image once anything is drawn into it.
 */
#include "theme/KeptImageBlit.h"

#include "support/ImageBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace
{
// Odd widths leave a few pixels at the end of each row that a vector lane of 4 or 8 cannot cover,
// so the scalar row ends run.
constexpr int kTargetWidth = 61, kTargetHeight = 47;
constexpr int kSourceWidth = 37, kSourceHeight = 29;
// Pixels come in short runs of one kind, so that both the vector lanes' shortcuts (opaque,
// all clear) and their blend meet them, and the scalar ends of rows too.
constexpr int kRunOfKind = 5;

// Each channel is drawn from 0 to alpha, so none exceeds alpha as premultiplied pixels need; at
// alpha 0 every channel is 0.
juce::PixelARGB premultiplied (juce::Random& random, int alpha)
{
    const auto channel = [&] { return (juce::uint8) random.nextInt (alpha + 1); };
    return juce::PixelARGB ((juce::uint8) alpha, channel(), channel(), channel());
}

// Noise with opaque, wholly clear and partly transparent runs (premultiplied, as images are).
juce::Image noiseImage (juce::Image::PixelFormat format, int width, int height, juce::int64 seed, int runOfKind = kRunOfKind)
{
    // The image is not cleared, since the loop writes every pixel.
    juce::Image image (format, width, height, false, juce::SoftwareImageType());
    juce::Random random (seed);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        int kind = 0;
        for (int x = 0; x < width; ++x)
        {
            // A new kind is chosen every runOfKind pixels and again at the start of each row; at
            // width 37 with runs of 5 the last run is 2 pixels long.
            if (x % runOfKind == 0)
                kind = random.nextInt (3);
            // Kind 0 is opaque and kind 1 fully clear; kind 2 takes an alpha of 1 to 254, since
            // nextInt (254) gives 0 to 253.
            const int alpha = kind == 0 ? 255 : kind == 1 ? 0
                                                          : 1 + random.nextInt (254);
            const auto pixel = premultiplied (random, alpha);
            // RGB images have no alpha, so they get a fresh opaque pixel instead.
            if (format == juce::Image::ARGB)
                reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->set (pixel);
            else
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->set (premultiplied (random, 255));
        }
    }
    return image;
}

// whole leaves the clip alone, rectangles clips to a list of rectangles, and excluded cuts one
// hole out of the clip.
enum class Clip
{
    whole,
    rectangles,
    excluded,
    strips, // a path of whole-pixel rectangles: an edge table of full cover
    shape   // an ellipse: an edge table with partly covered pixels
};

struct Placement
{
    const char* name;
    // This scale is added to the context before the placement's transform and the clip.
    float contextScale;
    juce::AffineTransform transform;
    bool lowQuality;
    bool direct; // whether JUCE copies it untransformed, and so the direct copy takes it
};

// In the context's own units: at scale 2 the image (kept at device resolution) is placed with
// a 1/2 scale, at whole device pixels.
const std::vector<Placement> placements {
    { "inside", 1.0f, juce::AffineTransform::translation (9.0f, 6.0f), false, true },
    { "past the left and bottom", 1.0f, juce::AffineTransform::translation (-7.0f, 30.0f), false, true },
    { "past the right and top", 1.0f, juce::AffineTransform::translation (40.0f, -5.0f), false, true },
    { "nearly whole, rounded", 1.0f, juce::AffineTransform::translation (3.05f, 2.0f), false, true },
    { "scale 2 at device pixels", 2.0f, juce::AffineTransform::scale (0.5f).translated (3.5f, 2.0f), false, true },
    { "scale 2 past the edges", 2.0f, juce::AffineTransform::scale (0.5f).translated (-4.0f, 12.5f), false, true },
    { "half a pixel", 1.0f, juce::AffineTransform::translation (3.5f, 2.0f), false, false },
    { "half a pixel at low quality", 1.0f, juce::AffineTransform::translation (3.5f, 2.0f), true, true },
    { "scaled", 1.0f, juce::AffineTransform::scale (1.5f).translated (2.0f, 2.0f), false, false },
    { "scale 2 unscaled image", 2.0f, juce::AffineTransform::translation (3.0f, 2.0f), false, false },
};

void setUp (juce::Graphics& g, const Placement& placement, Clip clip, float opacity)
{
    // Adding the scale first means the clip coordinates below are scaled too; at scale 2 the
    // strips stay on whole device pixels.
    g.addTransform (juce::AffineTransform::scale (placement.contextScale));
    if (placement.lowQuality)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (opacity);
    if (clip == Clip::rectangles)
    {
        // Some touch side by side: at an opacity below 1 where runs begin shows.
        juce::RectangleList<int> list;
        // The first three rectangles touch edge to edge at x = 12 and x = 20, and
        // addWithoutMerging keeps them as separate rectangles.
        list.addWithoutMerging ({ 2, 3, 10, 9 });
        list.addWithoutMerging ({ 12, 3, 8, 12 });
        list.addWithoutMerging ({ 20, 1, 5, 20 });
        list.addWithoutMerging ({ 4, 16, 6, 9 });
        list.addWithoutMerging ({ 27, 17, 30, 24 });
        g.reduceClipRegion (list);
    }
    else if (clip == Clip::excluded)
    {
        // A hole in the middle splits rows into two stretches.
        g.excludeClipRegion ({ 10, 8, 9, 7 });
    }
    else if (clip == Clip::strips)
    {
        juce::Path strips;
        // The first two strips meet at x = 14, and the third stands apart with a gap before it.
        strips.addRectangle (0.0f, 2.0f, 14.0f, 30.0f);
        strips.addRectangle (14.0f, 5.0f, 14.0f, 12.0f);
        strips.addRectangle (42.0f, 0.0f, 14.0f, 40.0f);
        g.reduceClipRegion (strips);
    }
    else if (clip == Clip::shape)
    {
        juce::Path ellipse;
        // Fractional bounds make the edge pixels partly covered, so the copy must weight them.
        ellipse.addEllipse (1.5f, 2.25f, 55.0f, 38.5f);
        g.reduceClipRegion (ellipse);
    }
}

// Each draw works on its own copy, so the shared target stays as it was for later comparisons.
juce::Image drawn (const juce::Image& target, const std::function<void (juce::Graphics&)>& draw)
{
    auto copy = target.createCopy();
    juce::Graphics g (copy);
    draw (g);
    return copy;
}

// 2 target formats x 2 source formats x 3 opacities x 5 clips x 10 placements give 600 cases.
TEST (KeptImageBlit, WritesTheBytesJuceWritesOrLeavesTheDrawToJuce)
{
    const juce::Image::PixelFormat formats[] = { juce::Image::ARGB, juce::Image::RGB };
    // 254/255 is just below full opacity, so any shortcut meant only for opacity 1 would show
    // here.
    const float opacities[] = { 1.0f, 0.5f, 254.0f / 255.0f };
    const Clip clips[] = { Clip::whole, Clip::rectangles, Clip::excluded, Clip::strips, Clip::shape };

    for (auto targetFormat : formats)
        for (auto sourceFormat : formats)
        {
            // Fixed seeds keep the noise the same from run to run, so a failing case can be
            // repeated.
            const auto target = noiseImage (targetFormat, kTargetWidth, kTargetHeight, 11);
            const auto source = noiseImage (sourceFormat, kSourceWidth, kSourceHeight, 23);
            for (auto opacity : opacities)
                for (auto clip : clips)
                    for (const auto& placement : placements)
                    {
                        SCOPED_TRACE (testing::Message() << "target " << (targetFormat == juce::Image::ARGB ? "ARGB" : "RGB") << ", source "
                                                         << (sourceFormat == juce::Image::ARGB ? "ARGB" : "RGB") << ", opacity " << opacity
                                                         << ", clip " << (int) clip << ", " << placement.name);
                        const auto byJuce = drawn (target, [&] (juce::Graphics& g) {
                            setUp (g, placement, clip, opacity);
                            g.drawImageTransformed (source, placement.transform);
                        });
                        const auto byHelper = drawn (target, [&] (juce::Graphics& g) {
                            setUp (g, placement, clip, opacity);
                            OrvaneTheme::drawImageTransformed (g, source, placement.transform);
                        });
                        EXPECT_TRUE (sameBytes (byJuce, byHelper));
                        EXPECT_FALSE (sameBytes (byJuce, target)); // every case draws something

                        // blitImage returns true only when it drew the image itself; when it
                        // returns false nothing may be drawn, so the result must equal the
                        // untouched target.
                        bool direct = false;
                        const auto directOnly = drawn (target, [&] (juce::Graphics& g) {
                            setUp (g, placement, clip, opacity);
                            direct = OrvaneTheme::blitImage (g, source, placement.transform);
                        });
                        EXPECT_EQ (direct, placement.direct);
                        EXPECT_TRUE (sameBytes (directOnly, direct ? byJuce : target));
                    }
        }
}

// The copy with the image's cover skips what is wholly clear and writes what is wholly opaque as
// it stands: the bytes are still JUCE's, whatever the image holds, wherever the clip or the
// image's edges cut its stretches, at any opacity.
TEST (KeptImageBlit, CopyWithTheCoverWritesTheBytesJuceWrites)
{
    const juce::Image::PixelFormat formats[] = { juce::Image::ARGB, juce::Image::RGB };
    const float opacities[] = { 1.0f, 0.5f, 254.0f / 255.0f };
    const Clip clips[] = { Clip::whole, Clip::rectangles, Clip::excluded, Clip::strips, Clip::shape };

    // A uniform image makes every stretch of one kind, from all skipped to all blended.
    const auto filled = [] (juce::Colour colour) {
        juce::Image image (juce::Image::ARGB, kSourceWidth, kSourceHeight, true, juce::SoftwareImageType());
        image.clear (image.getBounds(), colour);
        return image;
    };
    struct Source
    {
        const char* name;
        juce::Image image;
    };
    // Runs of 13 pixels make stretches of every kind, some cut where a run of another begins;
    // runs of 5 make nearly every stretch a mixed one.
    const Source sources[] = { { "long runs", noiseImage (juce::Image::ARGB, kSourceWidth, kSourceHeight, 31, 13) },
                               { "short runs", noiseImage (juce::Image::ARGB, kSourceWidth, kSourceHeight, 37) },
                               { "all clear", filled (juce::Colours::transparentBlack) },
                               { "all opaque", filled (juce::Colour (0xff336699)) },
                               { "all translucent", filled (juce::Colour (0x80204060)) } };

    for (auto targetFormat : formats)
    {
        const auto target = noiseImage (targetFormat, kTargetWidth, kTargetHeight, 11);
        for (const auto& source : sources)
        {
            // The cover is worked out once per source and reused across every opacity, clip and
            // placement.
            OrvaneTheme::KeptImageCover cover;
            cover.workOut (source.image);
            ASSERT_TRUE (cover.knows (source.image));
            for (auto opacity : opacities)
                for (auto clip : clips)
                    for (const auto& placement : placements)
                    {
                        SCOPED_TRACE (testing::Message() << "target " << (targetFormat == juce::Image::ARGB ? "ARGB" : "RGB") << ", source "
                                                         << source.name << ", opacity " << opacity << ", clip " << (int) clip << ", "
                                                         << placement.name);
                        const auto byJuce = drawn (target, [&] (juce::Graphics& g) {
                            setUp (g, placement, clip, opacity);
                            g.drawImageTransformed (source.image, placement.transform);
                        });
                        bool direct = false;
                        const auto withCover = drawn (target, [&] (juce::Graphics& g) {
                            setUp (g, placement, clip, opacity);
                            direct = OrvaneTheme::blitImage (g, source.image, placement.transform, &cover);
                        });
                        // The cover changes no decision: the same placements are taken directly,
                        // with JUCE's bytes.
                        EXPECT_EQ (direct, placement.direct);
                        EXPECT_TRUE (sameBytes (withCover, direct ? byJuce : target));
                    }
        }
    }
}

// The cover is worked out at the second copy with nothing drawn into the image since the first,
// and forgotten when anything is: each copy shows what the image holds at the time.
TEST (KeptImageBlit, CoverFollowsWhatIsDrawnIntoTheImage)
{
    const auto target = noiseImage (juce::Image::ARGB, kTargetWidth, kTargetHeight, 5);
    auto image = noiseImage (juce::Image::ARGB, kSourceWidth, kSourceHeight, 41, 13);
    OrvaneTheme::KeptImageCover cover;
    const auto at = juce::AffineTransform::translation (4.0f, 3.0f);
    const auto expectJucesBytes = [&] (const char* when) {
        const auto byJuce = drawn (target, [&] (juce::Graphics& g) { g.drawImageTransformed (image, at); });
        const auto withCover = drawn (target, [&] (juce::Graphics& g) { cover.drawImageTransformed (g, image, at); });
        EXPECT_TRUE (sameBytes (byJuce, withCover)) << when;
    };

    // The first copy only takes note of the image, the second works out the cover, and the third
    // draws with it.
    expectJucesBytes ("first copy");
    EXPECT_FALSE (cover.knows (image));
    expectJucesBytes ("second copy");
    EXPECT_TRUE (cover.knows (image));
    expectJucesBytes ("with the cover");

    using Change = std::function<void()>;
    // Each way of writing into the image, and replacing it with one of another size, must make the
    // cover forget it.
    const std::pair<const char*, Change> changes[] = {
        { "drawn into", [&] { juce::Graphics (image).fillEllipse (2.0f, 2.0f, 20.0f, 14.0f); } },
        { "cleared", [&] { image.clear ({ 0, 0, 30, 20 }); } },
        { "written pixel by pixel", [&] { image.setPixelAt (3, 3, juce::Colours::white); } },
        { "another image", [&] { image = noiseImage (juce::Image::ARGB, kSourceWidth + 3, kSourceHeight - 2, 43, 13); } },
    };
    // After each change, two copies are needed again before the cover knows the image.
    for (const auto& [name, change] : changes)
    {
        change();
        EXPECT_FALSE (cover.knows (image)) << name;
        expectJucesBytes (name);
        expectJucesBytes (name);
        EXPECT_TRUE (cover.knows (image)) << name;
        expectJucesBytes (name);
    }

    // A copy of the cover knows nothing of the image; the image may go before the cover.
    const OrvaneTheme::KeptImageCover copied (cover);
    EXPECT_FALSE (copied.knows (image));
    // After the image is released, the cover must report that it does not know the empty image in
    // its place.
    image = {};
    EXPECT_FALSE (cover.knows (image));
}

// A negative y puts the source's top rows above the target, so the clipped integer placement is
// checked too.
TEST (KeptImageBlit, DrawImageAtIsTheTranslatedDraw)
{
    const auto target = noiseImage (juce::Image::ARGB, kTargetWidth, kTargetHeight, 5);
    const auto source = noiseImage (juce::Image::ARGB, kSourceWidth, kSourceHeight, 7);
    const auto byJuce = drawn (target, [&] (juce::Graphics& g) { g.drawImageAt (source, 30, -4); });
    const auto byHelper = drawn (target, [&] (juce::Graphics& g) { OrvaneTheme::drawImageAt (g, source, 30, -4); });
    EXPECT_TRUE (sameBytes (byJuce, byHelper));
}

TEST (KeptImageBlit, DrawsNothingWhereJuceDrawsNothing)
{
    const auto target = noiseImage (juce::Image::ARGB, kTargetWidth, kTargetHeight, 5);
    const auto source = noiseImage (juce::Image::ARGB, kSourceWidth, kSourceHeight, 7);
    // blitImage must return true even when nothing is drawn, because it handled the draw itself;
    // the target bytes must be unchanged.
    const auto untouched = [&] (const std::function<void (juce::Graphics&)>& setUpContext, juce::Point<int> at) {
        return sameBytes (target, drawn (target, [&] (juce::Graphics& g) {
                              setUpContext (g);
                              EXPECT_TRUE (OrvaneTheme::blitImage (g, source, juce::AffineTransform::translation (at.toFloat())));
                          }));
    };
    // The four cases are zero opacity, an empty clip, an image placed past the right edge, and a
    // clip at (50, 40) beyond the image's 37 x 29 area at the origin.
    EXPECT_TRUE (untouched ([] (juce::Graphics& g) { g.setOpacity (0.0f); }, { 3, 3 }));
    EXPECT_TRUE (untouched ([] (juce::Graphics& g) { g.reduceClipRegion (0, 0, 0, 0); }, { 3, 3 }));
    EXPECT_TRUE (untouched ([] (juce::Graphics&) {}, { kTargetWidth + 2, 3 }));
    EXPECT_TRUE (untouched ([] (juce::Graphics& g) { g.reduceClipRegion (50, 40, 5, 5); }, { 0, 0 }));
}

// A context derived from the software renderer may record or redirect what it is asked to draw:
// it is asked.
class DrawCounter : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // Counts each image draw the context is asked for, then draws it as the base renderer would.
    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
    {
        ++draws;
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
    }

    int draws = 0;
};

// With a derived renderer the helper must call its drawImage exactly once rather than write the
// pixels itself.
TEST (KeptImageBlit, LeavesDerivedContextsTheirOwnDraw)
{
    auto target = noiseImage (juce::Image::ARGB, kTargetWidth, kTargetHeight, 5);
    const auto source = noiseImage (juce::Image::ARGB, kSourceWidth, kSourceHeight, 7);
    DrawCounter counter (target);
    juce::Graphics g (counter);
    OrvaneTheme::drawImageAt (g, source, 3, 4);
    EXPECT_EQ (counter.draws, 1);
}
} // namespace
