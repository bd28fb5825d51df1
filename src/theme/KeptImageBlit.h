#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <utility>
#include <vector>

namespace OrvaneTheme
{
// g.drawImageTransformed (image, transform) for the window's kept images, which are copied
// whole every frame. Where JUCE's software renderer would copy the image without resampling
// (the transforms together put it at a whole device pixel), the pixels are written here: the
// very bytes JUCE writes, with the context's opacity, blended on vector lanes. Into a clip that
// is a list of rectangles they are written rectangle by rectangle, without the edge table JUCE
// builds and clips for the image's area at every draw; into a path's clip, over the pixels
// JUCE's edge table covers. Any other draw is left to g.
void drawImageTransformed (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);

// g.drawImageAt (image, x, y), the same way.
void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y);

class KeptImageCover;

// Where JUCE's software renderer copies an image of the given format and size without
// resampling under the given transform: the target, the device pixel the image's top-left
// lands on, the image's pixels within the target (empty where nothing is drawn: an empty clip,
// an opacity of 0), the clip, and the context's alpha. None where the draw is not one JUCE copies
// untransformed, or the context is not the software renderer.
struct DirectCopy
{
    juce::Image target;
    juce::Point<int> origin;
    juce::Rectangle<int> area;
    const juce::RectangleList<int>* rectangles = nullptr; // the clip, where it is a list of rectangles
    const juce::EdgeTable* shape = nullptr;               // or a path's
    int alpha = 0;
};
std::optional<DirectCopy> findDirectCopy (juce::Graphics& g, juce::Image::PixelFormat format, int width, int height,
                                          const juce::AffineTransform& transform);

// The extra alphas the copy blends a row's pixels at, at a context's alpha: the first pixel of
// each run of covered pixels at the one, the rest at the other (the same at full opacity).
struct RunAlphas
{
    juce::uint32 first, rest;
};
RunAlphas runAlphasFor (int contextAlpha) noexcept;

// A run of covered pixels [x, x + count) handed to blend (x, count, extra) in the parts the copy
// blends at one extra alpha each: its first pixel at the run's own, the rest at the other.
template <typename Blend>
void blendInRunParts (int x, int count, RunAlphas alphas, Blend&& blend)
{
    if (alphas.first == alphas.rest)
    {
        blend (x, count, alphas.rest);
        return;
    }
    blend (x, 1, alphas.first);
    if (count > 1)
        blend (x + 1, count - 1, alphas.rest);
}

// Premultiplied ARGB pixels laid over a row of an ARGB or RGB target at an extra alpha, to the
// very bytes the copy writes for them.
void blendArgbPixels (const juce::Image::BitmapData& target, int x, int y, const juce::PixelARGB* pixels, int count,
                      juce::uint32 extra) noexcept;

// The direct copy alone: returns false, having drawn nothing, where the draw is not one JUCE
// copies untransformed, or the context is not the software renderer. With the image's cover,
// where it is known, the stretches that are wholly clear are not read at all.
bool blitImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform, const KeptImageCover* cover = nullptr);

// Where a kept ARGB image holds anything, row by row: the stretches that are wholly clear, which
// a copy skips without reading them (a clear pixel leaves the target as it is at any opacity),
// and of the rest those wholly opaque, which a copy at full opacity writes as they stand. Most
// of a foreground layer (grid, labels, curves) is clear.
// It is worked out at the second copy of an image that nothing was drawn into since the first
// (one drawn anew for every copy never pays for it), and forgotten the moment anything is drawn
// into the image, so that it never stands for pixels the image no longer holds.
class KeptImageCover : private juce::ImagePixelData::Listener
{
public:
    // A stretch [start, end) of a row that is not wholly clear.
    struct Run
    {
        int start, end;
        bool opaque;
    };

    KeptImageCover() = default;
    // A copy starts with nothing known: it would watch another's image.
    KeptImageCover (const KeptImageCover&) noexcept {}
    KeptImageCover& operator= (const KeptImageCover&) noexcept;
    ~KeptImageCover() override;

    // OrvaneTheme::drawImageTransformed, with what is known of the image.
    void drawImageTransformed (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform);

    // Whether this holds the cover of the image as it is now.
    bool knows (const juce::Image& image) const noexcept;
    // The stretches of a row of the image that are not wholly clear, left to right.
    std::pair<const Run*, const Run*> runsOfRow (int row) const noexcept;

    // Worked out now, for an image of the pixel format the cover describes (ARGB).
    void workOut (const juce::Image& image);

private:
    void watch (juce::ImagePixelData* pixels);
    void imageDataChanged (juce::ImagePixelData*) override;
    void imageDataBeingDeleted (juce::ImagePixelData*) override;

    juce::ImagePixelData* watched = nullptr;
    int unchangedCopies = 0;
    bool known = false;
    std::vector<Run> runs;
    std::vector<int> rowStarts; // the first run of each row, and one past the last row's last
};
} // namespace OrvaneTheme
