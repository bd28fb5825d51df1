#pragma once

#include "theme/LayerCache.h"
#include "theme/LedMeterDrawing.h"
#include "theme/LedMeterGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>

struct VerticalLedMeterTestAccess;

namespace OrvaneTheme
{
namespace LedMeter
{
struct Ballistics;
}

// A 120-segment LED bar: two columns lit from the bottom up for stereo levels (IN, OUT), or one
// column lit from the top down for gain reduction (GR). The meter starts no timer: its owner's
// display frame hands it the peaks and the glass phase step. A click resets the peak markers and
// flashes the rim. Message thread only.
class VerticalLedMeter : public juce::Component
{
public:
    using Mode = LedMeter::Mode;

    static constexpr int numSegments = LedMeter::kSegments;

    using ChannelPair = std::array<float, 2>; // left, right

    VerticalLedMeter (Mode meterMode, juce::String meterLabel);
    ~VerticalLedMeter() override;

    // Linear peak magnitude to the displayed level 0…1: -60 dBFS and below show nothing, 0 dBFS
    // and above fill the column.
    static float levelForPeak (float magnitude);

    // The seconds since the previous update by the given clock reading (high-resolution
    // milliseconds), kept within 1…60 ms; 1/60 s for the first update. Stores the reading.
    float takeTimeStep (double nowMs);

    // One stereo-level frame with linear peak magnitudes. The first form measures its own time
    // step on the high-resolution clock; the second is given it. Both return whether the meter
    // asked for a repaint.
    bool pushStereoPeaks (float left, float right);
    bool pushStereoPeaks (float left, float right, float deltaSeconds);

    // One gain-reduction frame: the reduction in dB (18 dB fills the column) with its own,
    // faster ballistics on the one column drawn. Returns whether the meter asked for a repaint.
    bool pushGainReduction (float reductionDb);
    bool pushGainReduction (float reductionDb, float deltaSeconds);

    // Advances the glass sheen and fades the click flash by the caller's phase step. Returns
    // whether the meter asked for a repaint.
    bool tickGlassAnimation (float phaseStep);

    // While held, frames move the meter but ask for no repaint of what moved (the lights and a
    // click's flash still repaint at once); the first frame after asks for all that changed
    // meanwhile. The window holds its meters on the frames a fast frame clock adds beyond the
    // graph's live frames.
    void holdRepaints (bool held) noexcept { repaintsHeld = held; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The worker that draws the glows of the fully lit columns once the meter shows some: a new
    // size, pixel scale or look shows the last ones until the new ones come in. Without one they
    // are drawn in the paint that needs them. The pool must outlive the meter's use.
    void setGlowBuilder (juce::ThreadPool* pool) noexcept { glowBuilder = pool; }
    // The frame's step: takes in the glows drawn off the message thread and repaints the meter;
    // returns whether any came in.
    bool takeBuiltGlows();

private:
    friend struct ::VerticalLedMeterTestAccess;

    // The motion state, moved only by the pushes, the glass step and a click.
    Mode mode;
    juce::String label;
    ChannelPair level { 0.0f, 0.0f };
    ChannelPair releaseVelocity { 0.0f, 0.0f }; // level units per second
    ChannelPair peak { 0.0f, 0.0f };
    ChannelPair peakHold { 0.0f, 0.0f }; // seconds the marker still holds
    ChannelPair peakFallVelocity { 0.0f, 0.0f };
    double lastUpdateMs = 0.0; // 0 = no update yet
    bool lastLightsOn = true;
    float glassPhase = 0.0f;
    float clickFlash = 0.0f;

    // The gain-reduction meter draws, and is decided by, its left channel only.
    int drawnChannels() const;
    bool isStillLit() const;
    bool update (const ChannelPair& targets, float deltaSeconds, const LedMeter::Ballistics& ballistics);

    // What a paint of the present state shows that can change from frame to frame: the lit
    // segments, the peak markers, the glass band's step, the sheen's sway and the level glow.
    struct ShownLook
    {
        std::array<int, 2> litCount { 0, 0 };
        std::array<int, 2> peakIndex { -1, -1 };
        int bandStep = 0;
        float sway = 0.0f;
        float glowLevel = 0.0f;
    };
    ShownLook lookNow() const;
    // The level the glow on the glass follows, or 0 where none shows.
    float shownGlowLevel() const;
    // Repaints the rows whose look differs from the last one asked for; returns whether any did.
    bool repaintWhatChanged();
    void repaintAll();
    void paintLitSegments (juce::Graphics&, const LedMeter::Geometry&, juce::Colour reductionColour, float glowAmount);

    // What does not move between frames (body, unlit segments, label), lit and unlit kept side
    // by side so that the lights swap images; and the glow images.
    LayerCachePool<2> backgrounds;
    LayerCache sheen, rim;
    // The pixels sheen keeps (the same shared image), redrawn in place when the sway steps.
    juce::Image sheenPixels;
    std::array<LayerCache, 2> litColumns;
    std::array<LayerCache, 2> litGlows;
    LedMeter::GlowSprites glowSprites;

    // Asks the worker for a column's glows, drawn by the painter (which reads nothing but what
    // it holds) at the meter's size and the pixel scale.
    void requestGlows (size_t column, std::uint64_t key, float scale, const LayerCache::Painter& painter);
    // What the worker and the meter share: per column, the glows wanted and those finished.
    // Shared, so a drawing that ends after the meter has gone harms nothing.
    struct GlowBuilds
    {
        struct Drawing
        {
            std::uint64_t key = 0;
            juce::Point<int> size;
            float scale = 0.0f;

            bool operator== (const Drawing& other) const noexcept { return key == other.key && size == other.size && scale == other.scale; }
        };
        std::mutex lock;
        std::array<Drawing, 2> wanted;
        std::array<Drawing, 2> finishedFor;
        std::array<juce::Image, 2> finished;
    };
    std::shared_ptr<GlowBuilds> glowBuilds = std::make_shared<GlowBuilds>();
    juce::ThreadPool* glowBuilder = nullptr;

    // The look the last repaint asked for (none before the first paint).
    std::optional<ShownLook> shown;
    bool repaintsHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalLedMeter)
};
} // namespace OrvaneTheme
