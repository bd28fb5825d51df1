#pragma once

#include "analyzer/SpectralAnalyzerView.h"
#include "engine/EngineRecords.h"
#include "processor/UserSettings.h"
#include "theme/DrawingHelpers.h"
#include "theme/HardwareLookAndFeel.h"
#include "theme/ThemePalettes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Orvane::Ui
{
// Everything one paint reads, gathered once at its start so that every layer draws from the
// same look state, settings and node set.
struct SpectralAnalyzerView::PaintContext
{
    const OrvaneTheme::HardwareLookAndFeel& look;
    const OrvaneTheme::ThemePalette& palette;
    Orvane::Settings settings;
    Orvane::Parameters parameters;
    bool lightsOn;
    float glow; // the glow amount g, 0…2
    juce::Colour accent;
    juce::Colour secondaryAccent;
    float smooth; // the smoothing knob, 0…1
    bool powerBypass;
    float width, height;
    juce::Rectangle<float> plot;
};

namespace AnalyzerPaint
{
using Values = std::array<float, kUiDisplayPoints>;
using Points = std::array<juce::Point<float>, kUiDisplayPoints>;

// The audition colour of an inverted (notch) solo.
inline constexpr juce::uint32 kInvertCyanArgb = 0xff00e5ff;

// A colour with a fractional alpha, converted as JUCE does but without its range assertion.
juce::Colour withAlphaFraction (juce::Colour colour, float alpha) noexcept;

using OrvaneTheme::withAlphaByte;

// Full three-tap smoothing passes, floor (10·amount) of them, then a partial one.
void applySmoothingPasses (Values& values, float amount) noexcept;

// The points joined by quadratic segments whose corners are rounded off by t (0…1), or by
// straight lines when t is negligible.
juce::Path joinSmoothed (const Points& points, float t);
// The piece of that path from the point first to the point last: between the point after first
// and the point before last it runs exactly as the whole path does.
juce::Path joinSmoothed (const Points& points, float t, int first, int last);
// The points (first, last) whose pieces of a curve, widened by pad, can reach into the columns
// x0 to x1 of the plot.
std::pair<int, int> pointsReaching (juce::Rectangle<float> plot, float x0, float x1, float pad) noexcept;

// Whether a theme's panel covers every whole pixel outside its rounded corners opaquely: its
// gradient runs between two opaque colours, and whatever is drawn over an opaque pixel leaves
// it opaque.
bool isPanelOpaque (const OrvaneTheme::ThemePalette& palette) noexcept;

// The points of a spectrum curve (input, output or peak trace): the values smoothed by the knob,
// at least lightly, and placed on the plot.
Points spectrumPoints (const Values& values, float amount, juce::Rectangle<float> plot);

// The suppression curtain's points and its intensity (0 when it is too quiet to be drawn).
struct CurtainShape
{
    Points points;
    float intensity = 0.0f;
};
CurtainShape curtainShape (const Values& reductionDb, float smooth, juce::Rectangle<float> plot);

// The widest stroke of a glow line, for the area it can touch.
float glowLineWidest (float glow, Orvane::VisualLoadMode mode, float width) noexcept;

// Stroke widths of the live curves.
inline constexpr float kInputLineWidth = 1.25f;
inline constexpr float kOutputLineWidth = 1.45f;
inline constexpr float kTraceLineWidth = 1.35f;
inline constexpr float kCurtainEdgeWidth = 1.85f;

// How far a spectrum's strokes reach beyond its path: a mitred joint at most three and a half
// stroke widths, an antialiased edge the pixel beyond.
inline constexpr float kAntialiasPad = 2.0f;
inline constexpr float kSpectrumLineReach = 3.5f * kOutputLineWidth + kAntialiasPad;
// How far the curtain's edge, with its glow at the strength given, reaches beyond its path.
float curtainEdgeReach (float glow, Orvane::VisualLoadMode mode) noexcept;

// Column bands of the view, from left to right at most width wide: live frames repaint within
// them and the live layers are drawn band by band.
struct ColumnBands
{
    int left = 0, right = 0, width = 1;
};

// A kept image of an area of the view (view coordinates) at a pixel scale: cleared, or made anew
// when its size changes, and drawn into by draw through a Graphics placed as the view's own.
template <typename Draw>
void redrawKeptImage (juce::Image& image, juce::Rectangle<int> area, float scale, const Draw& draw)
{
    const int width = std::max (1, static_cast<int> (std::ceil (static_cast<float> (area.getWidth()) * scale)));
    const int height = std::max (1, static_cast<int> (std::ceil (static_cast<float> (area.getHeight()) * scale)));
    if (image.isValid() && image.getWidth() == width && image.getHeight() == height)
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setOrigin (-area.getPosition());
    draw (g);
}

// Text drawn in a box given in fractional pixels, which the fitted-text helper takes whole.
void drawFittedLabel (juce::Graphics& g, const juce::String& text, float x, float y, float w, float h,
                      float size, juce::Justification justification);
} // namespace AnalyzerPaint
} // namespace Orvane::Ui
