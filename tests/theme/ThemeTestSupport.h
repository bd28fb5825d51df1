#pragma once

#include "theme/HardwareLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace OrvaneThemeTest
{
// A transparent software image the size of the area, drawn into by the painter.
inline juce::Image renderImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        paint (g);
    }
    return image;
}

// The component painted as it would be on screen (clipped to its bounds, children included).
inline juce::Image renderComponent (juce::Component& component)
{
    return renderImage (component.getWidth(), component.getHeight(),
                        [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

// Largest difference of the colour channels (alpha included).
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    const auto d = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y); };
    return juce::jmax (juce::jmax (d (a.getAlpha(), b.getAlpha()), d (a.getRed(), b.getRed())),
                       juce::jmax (d (a.getGreen(), b.getGreen()), d (a.getBlue(), b.getBlue())));
}

inline int maximumAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int result = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());

    return result;
}

inline int maximumAlpha (const juce::Image& image)
{
    return maximumAlpha (image, image.getBounds());
}

// Strongest alpha in the four corner squares of an image of a rounded widget: a glow or halo
// cut by the widget's bounds shows there as a square corner.
inline int cornerAlpha (const juce::Image& image, int side = 2)
{
    const auto w = image.getWidth(), h = image.getHeight();
    return juce::jmax (juce::jmax (maximumAlpha (image, { 0, 0, side, side }), maximumAlpha (image, { w - side, 0, side, side })),
                       juce::jmax (maximumAlpha (image, { 0, h - side, side, side }), maximumAlpha (image, { w - side, h - side, side, side })));
}

// Strongest alpha in the band of the given width around an area of an image: what a painter
// drew past a component's bounds, which the component's clip would cut off.
inline int alphaAround (const juce::Image& image, juce::Rectangle<int> area, int band, bool withBottom = true)
{
    const auto outer = area.expanded (band);
    auto result = juce::jmax (maximumAlpha (image, outer.withBottom (area.getY())),
                              maximumAlpha (image, { outer.getX(), area.getY(), band, area.getHeight() }),
                              maximumAlpha (image, { area.getRight(), area.getY(), band, area.getHeight() }));
    if (withBottom)
        result = juce::jmax (result, maximumAlpha (image, outer.withTop (area.getBottom())));
    return result;
}

// Number of opaque pixels whose colour lies within the tolerance of the colour.
inline int countPixelsNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                ++count;

    return count;
}

inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Puts the shared look state back as it was when the test began, so tests that dim the lights
// or change the theme leave nothing behind for the next one.
class ScopedLookState
{
public:
    ScopedLookState()
        : lf (OrvaneTheme::getSharedLookAndFeel()),
          themeIndex (lf.themeIndex), glowColour (lf.glowColour), lightsOn (lf.lightsOn),
          glowAmount (lf.glowAmount), fontIndex (lf.fontIndex), uiTextScale (lf.uiTextScale)
    {
    }

    ~ScopedLookState()
    {
        lf.applyTheme (themeIndex, glowColour);
        lf.lightsOn = lightsOn;
        lf.glowAmount = glowAmount;
        lf.fontIndex = fontIndex;
        lf.uiTextScale = uiTextScale;
    }

    OrvaneTheme::HardwareLookAndFeel& lf;

private:
    int themeIndex;
    juce::Colour glowColour;
    bool lightsOn;
    float glowAmount;
    int fontIndex;
    float uiTextScale;
};

// A mouse event on the component at a local position with the given buttons and keys held.
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

// A software renderer that notes the centre of every radial gradient it is asked to fill with
// (each soft glow drawn directly is one) and of every image it is asked to copy (each glow
// copied from a kept image is one), with the image's size.
class DrawRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct ImageDraw
    {
        juce::Point<float> centre;
        int width, height;
    };

    explicit DrawRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void setFill (const juce::FillType& fill) override
    {
        if (fill.isGradient() && fill.gradient->isRadial)
            radialCentres.push_back (fill.gradient->point1);

        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override
    {
        imageDraws.push_back ({ juce::Point<float> ((float) image.getWidth() / 2.0f, (float) image.getHeight() / 2.0f).transformedBy (transform),
                                image.getWidth(), image.getHeight() });
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
    }

    std::vector<juce::Point<float>> radialCentres;
    std::vector<ImageDraw> imageDraws;
};

// What a painter draws into a transparent image of the given size, as the recorder saw it.
inline std::unique_ptr<DrawRecorder> recordDrawing (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true, juce::SoftwareImageType());
    auto recorder = std::make_unique<DrawRecorder> (image);
    {
        juce::Graphics g (*recorder);
        paint (g);
    }
    return recorder;
}

// The centres of the radial glows a painter draws directly.
inline std::vector<juce::Point<float>> recordRadialGlows (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    return recordDrawing (width, height, paint)->radialCentres;
}
} // namespace OrvaneThemeTest
