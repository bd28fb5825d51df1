/*
 * Keeps a drawing as an image at the context's physical pixel scale and copies it back each frame,
 * repainting only when the key, the logical size or the scale changes. draw turns an area into a
 * placed key and a shifted painter, then hands it to drawAt. drawAt compares against the kept key,
 * size and scale, repaints through redrawImage when any of them differs, and then copies the image
 * with drawKeptAt.
 */
#include "theme/LayerCache.h"

#include "theme/KeptImageBlit.h"

#include <cmath>
#include <cstring>

namespace OrvaneTheme
{
namespace
{
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
} // namespace

LayerKey& LayerKey::add (std::uint64_t value) noexcept
{
    // Folds the value in one byte at a time, lowest byte first, with an xor and then a multiply,
    // so the same bytes in another order give a different hash.
    for (int byte = 0; byte < 8; ++byte)
    {
        hash ^= (value >> (8 * byte)) & 0xff;
        hash *= kFnvPrime;
    }
    return *this;
}

LayerKey& LayerKey::add (float value) noexcept
{
    std::uint32_t bits = 0;
    // The float is hashed by its bits, so 0.0f and -0.0f give different keys.
    std::memcpy (&bits, &value, sizeof (bits));
    return add ((std::uint64_t) bits);
}

void LayerCache::draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t newKey, const Painter& painter)
{
    // The image holds the drawing of this very area, so where it lies is part of what it shows.
    const auto placedKey = LayerKey().add (newKey).add (area.getX()).add (area.getY()).get();
    const auto origin = area.getPosition();

    // The image's top-left is at the area's position, so shifting the painter by -origin puts the
    // area's pixels at the image's (0, 0).
    drawAt (g, origin, { area.getWidth(), area.getHeight() }, placedKey, [&painter, origin] (juce::Graphics& ig) {
        ig.setOrigin (-origin);
        painter (ig);
    });
}

void LayerCache::drawAt (juce::Graphics& g, juce::Point<int> topLeft, juce::Point<int> newSize, std::uint64_t newKey,
                         const Painter& painter)
{
    // With an empty size nothing is drawn, and the image kept from before stays as it was.
    if (newSize.x <= 0 || newSize.y <= 0)
        return;

    const auto newScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! holds (newKey, newSize, newScale))
    {
        redrawImage (image, newSize, newScale, painter);
        key = newKey;
        size = newSize;
        scale = newScale;
    }

    drawKeptAt (g, topLeft);
}

juce::Image LayerCache::drawImage (juce::Point<int> imageSize, float imageScale, const Painter& painter)
{
    // Each side is ceil(logical size × scale), and at least 1: a width of 101 at scale 1.5 gives
    // ceil(151.5) = 152 pixels.
    juce::Image drawn (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) imageSize.x * imageScale)),
                       juce::jmax (1, (int) std::ceil ((float) imageSize.y * imageScale)), true, juce::SoftwareImageType());
    juce::Graphics ig (drawn);
    ig.addTransform (juce::AffineTransform::scale (imageScale));
    painter (ig);
    return drawn;
}

void LayerCache::redrawImage (juce::Image& image, juce::Point<int> imageSize, float imageScale, const Painter& painter)
{
    const auto pixelWidth = juce::jmax (1, (int) std::ceil ((float) imageSize.x * imageScale));
    const auto pixelHeight = juce::jmax (1, (int) std::ceil ((float) imageSize.y * imageScale));

    if (! (image.isValid() && image.getWidth() == pixelWidth && image.getHeight() == pixelHeight))
    {
        image = drawImage (imageSize, imageScale, painter);
        return;
    }

    // The painter draws over the old pixels, so they are cleared first.
    image.clear (image.getBounds());
    juce::Graphics ig (image);
    ig.addTransform (juce::AffineTransform::scale (imageScale));
    painter (ig);
}

bool LayerCache::holds (std::uint64_t wantedKey, juce::Point<int> wantedSize, float wantedScale) const noexcept
{
    // The scale is compared exactly, so any change in the physical scale factor forces a repaint.
    return image.isValid() && key == wantedKey && size == wantedSize && scale == wantedScale;
}

void LayerCache::keep (juce::Image drawn, std::uint64_t newKey, juce::Point<int> newSize, float newScale)
{
    image = std::move (drawn);
    key = newKey;
    size = newSize;
    scale = newScale;
}

void LayerCache::drawKeptAt (juce::Graphics& g, juce::Point<int> topLeft) const
{
    if (image.isNull())
        return;

    // Images are copied with the opacity of the current colour: whatever the caller last set
    // must not fade the copy.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);

    const auto at = topLeft.toFloat();
    // Undoes the pixel scale: at scale 1.5, a 152-pixel image is copied over 152 / 1.5 ≈ 101.3
    // logical units.
    cover.drawImageTransformed (g, image, scale == 1.0f ? juce::AffineTransform::translation (at) : juce::AffineTransform::scale (1.0f / scale).translated (at));
}
} // namespace OrvaneTheme
