#pragma once

#include "engine/EngineRecords.h"
#include "theme/LayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace Orvane
{
class OrvaneAudioProcessor;
} // namespace Orvane

struct SpectralAnalyzerViewTestAccess;

namespace Orvane::Ui
{
namespace AnalyzerPaint
{
struct ColumnBands;
}

// One fading resonance marker of the graph, filled from the detector's peaks.
struct DetectorMarker
{
    bool active = false;
    float freqHz = 0.0f;
    float levelDb = -90.0f;
    float strength = 0.0f;
    float lifeSec = 0.0f;
};

// The interactive spectrum graph: input and output spectra, peak trace, suppression curtain,
// detector markers and the EQ target curve with the twelve node handles, which it edits by
// mouse. Message thread only. It starts no timer: the editor's frame calls tickDisplayMotion.
class SpectralAnalyzerView : public juce::Component
{
public:
    // What the pointer is on, for hit tests, hover, cursor and gestures.
    enum NodePart : int
    {
        partNone = 0,
        partDot = 1,
        partLeftHandle = 2,
        partRightHandle = 3,
        partSolo = 4,
        partBypass = 5,
        partDelete = 6
    };

    static constexpr int kNumMarkers = 12;

    explicit SpectralAnalyzerView (OrvaneAudioProcessor&);
    ~SpectralAnalyzerView() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The per-frame motion step: measures its time step on the high-resolution clock, copies
    // the engine's front snapshot while the lights are on and moves the display toward it.
    void tickDisplayMotion();
    // The same at the frame's own clock reading, which the editor's frame hands on.
    void tickDisplayMotion (double nowMs);
    // The same step with the snapshot and the clock reading given, so the editor (or a test)
    // can drive it; hand it latestSnapshot again when no fresh copy could be taken. The
    // snapshot is only taken while the lights are on. Returns whether the step asked for a
    // repaint. Allocates nothing.
    bool tickDisplayMotion (const UiSnapshot& frontSnapshot, double nowMs);

    // Hover help (title, body) for a point in view coordinates; an empty title means none.
    std::pair<juce::String, juce::String> getHoverInfoAt (juce::Point<int> p) const;

    static juce::String getNodeLabel (int slot, const Orvane::EqTargetNode& node);
    static juce::String formatFreqShort (float hz);

    // The mini-bar button or width handle of a node under the point (never partDot).
    int findNodeSubPartAt (juce::Point<float> p, int slot, juce::Rectangle<float> plot) const;

    // The plot rectangle for the view's current size.
    juce::Rectangle<float> getPlotBounds() const noexcept;

    // The part of the view (its own coordinates) whose every pixel the panel paints opaque:
    // all but the rounded corners, or nothing while the theme's well is translucent. What lies
    // beneath it need not be drawn.
    juce::RectangleList<int> getOpaqueArea() const;

    std::function<void()> onNodeEditCommitted;

    // The worker that draws the backdrop once the view shows one: a new look, size or scale
    // shows the last backdrop (stretched to the view) until the new one comes in. Without one
    // a backdrop is drawn in the paint that needs it. The pool must outlive the view's use.
    void setBackdropBuilder (juce::ThreadPool* pool) noexcept { backdropBuilder = pool; }
    // The frame's step for the backdrop: repaints when a backdrop drawn off the message thread
    // has come in, and once a resize has settled asks for the one with the lights the other way
    // (while the size changes, only the backdrop shown is asked for).
    // Returns whether the whole view was asked to repaint.
    bool keepBackdropUpToDate (bool resizeSettling);
    // A new look (theme, glow, settings): the corners repaint at once, which asks for the
    // backdrop, while the rest shows the last frame until that backdrop is in (the next frame
    // when it is kept or drawn at once); then the whole view repaints. So the window's own
    // repaint and the graph's fall in different frames.
    void showNewLook();
    // Waits for the backdrops being drawn off the message thread and takes them in (tests and
    // benchmarks, which need the finished view now); returns whether the one shown came in.
    bool finishBackdropBuilds();

    // The least time between two frames that draw the moving spectra, peak trace and curtain:
    // a 60 Hz frame clock draws them on every frame, a 100-144 Hz one on every other (the eye
    // follows them no better), at most about eighty frames a second. The window's meters keep
    // the same pace.
    static constexpr double kMinLiveFrameGapMs = 12.0;

private:
    friend struct ::SpectralAnalyzerViewTestAccess;

    OrvaneAudioProcessor& processor;

    // View state.
    UiSnapshot latestSnapshot {};
    UiSnapshot displaySnapshot {};
    std::array<float, kUiDisplayPoints> peakTrace {};
    std::array<float, kUiDisplayPoints> peakHoldSec {};
    std::array<float, kUiDisplayPoints> inFallVel {};
    std::array<float, kUiDisplayPoints> outFallVel {};
    std::array<float, kUiDisplayPoints> redFallVel {};
    std::array<float, kUiDisplayPoints> peakFallVel {};
    float animPhase = 0.0f;
    std::array<DetectorMarker, kNumMarkers> markers {};
    double lastMotionMs = 0.0;
    juce::TextButton detectButton { "DETECT" };
    juce::TextButton freezeButton { "FREEZE" };
    juce::Point<float> mousePos { -1.0f, -1.0f };
    bool mouseInPlot = false;
    int selectedNode = -1;
    int dragNode = -1;
    int hoverNode = -1;
    int dragPart = partNone;
    int hoverPart = partNone;
    float dragStartQ = 1.2f;
    bool dragMoved = false;

    // A press of the current click sequence landed on a mini-bar button: the double-click
    // that ends it belongs to that button, not to the plot beneath.
    bool clicksOnMiniBar = false;
    // When the mandala alone last repainted.
    double lastMandalaFrameMs = 0.0;
    // When the live layers last repainted, and whether they moved since.
    double lastLiveFrameMs = 0.0;
    bool liveMoved = false;

    // Motion (AnalyzerMotion.cpp).
    bool decayToSilence (float dt);
    bool moveDisplayToward (const UiSnapshot& target, float dt);
    bool updateMarkers (float dt);
    void freezeClicked();

    // Editing (AnalyzerEditing.cpp).
    int findNearestNode (juce::Point<float> p, float radius) const;
    void commitEdit();
    void clearNode (int slot);

    // Drawing (AnalyzerPlotPainter.cpp, AnalyzerNodePainter.cpp).
    struct PaintContext;
    PaintContext makePaintContext() const;
    void paintBackdrop (juce::Graphics&, const PaintContext&, bool mandala);
    void paintGrid (juce::Graphics&, const PaintContext&) const;
    // The grid's text, over its lines; it reads the shared look's fonts (message thread only).
    static void paintGridLabels (juce::Graphics&, juce::Rectangle<float> plot, bool lit);
    void paintSpectra (juce::Graphics&, const PaintContext&) const;
    void paintSub500Zone (juce::Graphics&, const PaintContext&) const;
    void paintCeilingLine (juce::Graphics&, const PaintContext&) const;
    void paintSoloBand (juce::Graphics&, const PaintContext&) const;
    void paintCurtain (juce::Graphics&, const PaintContext&) const;
    void paintMarkers (juce::Graphics&, const PaintContext&) const;
    void paintEqCurve (juce::Graphics&, const PaintContext&);
    // The layers between the grid and the nodes: live layers, markers, the EQ curve, the cursor readout.
    void paintForeground (juce::Graphics&, const PaintContext&);
    // The three wide glows under the mandala over the plot, at the glow amount and phase given;
    // the rest of it moves every frame and is drawn by paintMandala.
    static void paintMandalaGlows (juce::Graphics&, juce::Rectangle<float> plot, float glow, float phase);
    void paintMandala (juce::Graphics&, const PaintContext&) const;
    // The square the mandala moves in, in view coordinates.
    juce::Rectangle<int> getMandalaArea() const;
    // The phase the mandala's wide glows are kept at for a phase of the mandala.
    static float holdMandalaGlowPhase (float phase) noexcept;
    void paintCursorReadout (juce::Graphics&, const PaintContext&) const;
    void paintNodes (juce::Graphics&, const PaintContext&) const;
    void paintNodeControls (juce::Graphics&, int slot, const Orvane::EqTargetNode&, juce::Colour, const PaintContext&) const;
    static juce::Colour nodeColour (int slot, const Orvane::EqTargetNode&, const PaintContext&);
    void paintTitle (juce::Graphics&, const PaintContext&);
    void paintStatusPill (juce::Graphics&, const PaintContext&);
    struct StatusLine
    {
        juce::String text;
        juce::Colour colour;
    };
    StatusLine makeStatusLine (const PaintContext&) const;
    juce::String describeStatusNode (int slot, const PaintContext&) const;

    // The panel, title strip, glow wash and (unless the animated backdrop must go between
    // them) the grid change only with the size, the look state and the display scale, so
    // they are drawn once into an image at the screen's pixel scale and reused.
    struct BackdropKey
    {
        int width = 0, height = 0;
        float pixelScale = 0.0f;
        int themeIndex = -1;
        juce::uint32 glowArgb = 0;
        bool lightsOn = false;
        float glowAmount = -1.0f;
        int fontIndex = -1;
        float textScale = 0.0f;
        bool withGrid = false;
        float mandalaPhase = -1.0f; // the phase of the mandala's wide glows; below 0 without them

        auto tie() const noexcept
        {
            return std::tie (width, height, pixelScale, themeIndex, glowArgb, lightsOn, glowAmount, fontIndex, textScale, withGrid,
                             mandalaPhase);
        }
        bool operator== (const BackdropKey&) const noexcept;
        // The same look state with the lights the other way.
        BackdropKey withLightsSwitched() const noexcept;
    };
    // The backdrop's layers but the grid's text, which reads the shared look's fonts: they read
    // nothing but the key (palettes are a fixed table), so they may be drawn on any thread.
    static void paintBackdropLayers (juce::Graphics&, const BackdropKey&);
    // Without alpha where the theme's panel is opaque.
    struct BackdropBuilds;
    static juce::Image drawBackdropLayers (const BackdropKey&, BackdropBuilds&);
    // The grid's text drawn into an image of the key's layers, which completes it.
    static void finishBackdrop (juce::Image&, const BackdropKey&);
    static void paintPanel (juce::Graphics&, const BackdropKey&);
    static void paintGridLines (juce::Graphics&, juce::Rectangle<float> plot, bool lit);
    // The backdrop of one look state. Where the panel is opaque the image holds no alpha (it is
    // copied, not blended, every frame) and the rounded corners come from small kept images.
    struct BackdropImage
    {
        BackdropKey key;
        juce::Image image;
        std::array<OrvaneTheme::LayerCache, 4> corners;
        std::uint64_t lastUse = 0;
    };
    // Lit and unlit backdrops are kept apart, so switching BYPASS swaps images.
    std::array<BackdropImage, 2> backdrops;
    std::uint64_t backdropClock = 0;
    // The kept backdrop for the key, taken in or drawn now when there is none to show meanwhile
    // (or no worker); else the one last shown, while the key's is drawn off the thread.
    BackdropImage& findBackdrop (const BackdropKey&);
    // Kept in the place of the one with the same lights, so that one of each stays.
    BackdropImage& keepBackdrop (const BackdropKey&, juce::Image);
    // Asks the worker for the key's backdrop, and for the one with the lights the other way.
    void requestBackdrop (const BackdropKey&);
    // Repaints the view's corners, whose paint asks for the backdrop of the look now.
    void repaintCorners();
    // Takes in the finished backdrops that belong to the look last painted; returns whether the
    // one it wanted came in.
    bool takeBuiltBackdrops();

    // What the worker and the view share: the backdrops the view wants drawn (its look's and
    // the one with the lights the other way) and those finished for them. Shared, so a drawing
    // that ends after the view has gone harms nothing.
    struct BackdropBuilds
    {
        struct Finished
        {
            BackdropKey key;
            juce::Image image;
        };
        std::mutex lock;
        std::array<BackdropKey, 2> wanted;
        std::vector<Finished> finished;
        // The backdrop under the mandala's glows, kept while only their phase steps on.
        BackdropKey underGlowsKey;
        juce::Image underGlows;

        bool isWanted (const BackdropKey&) const noexcept;
    };
    std::shared_ptr<BackdropBuilds> backdropBuilds = std::make_shared<BackdropBuilds>();
    juce::ThreadPool* backdropBuilder = nullptr;
    // What the last paint wanted, and whether it was shown another backdrop meanwhile.
    BackdropKey paintedKey;
    bool backdropAwaited = false;
    // A new look waits for its first paint and its backdrop before the whole view repaints; the
    // live layers do not repaint meanwhile.
    bool newLookAwaited = false;
    int newLookFrames = 0;
    static constexpr int kMostNewLookFrames = 30;
    // Whether the window's size was settled at the last frame, and the size it had then.
    bool resizeSettling = false;
    juce::Point<int> frameSize;
    // A backdrop that has come in is shown over two frames, half the view in each, and not in a
    // frame that has repainted the live layers already unless it has waited one: the whole
    // view's repaint at a large size and display scale is more than one frame can carry beside
    // the rest of the window. The halves still to show (2, 1 or 0), and whether the last frame
    // waited.
    int backdropPartsToShow = 0;
    bool backdropPartWaited = false;
    // Shows the next half when this frame may carry it; returns whether one is still to show.
    bool showBackdropPart();

    // The EQ target curve moves only with the nodes, the smoothing knob, the size and the look,
    // so its lit glow strokes are kept in an image of the area they cover, and its outline with the
    // strips that image is copied through are kept with the key they were worked out for.
    struct EqCurveOutline
    {
        bool valid = false;
        std::uint64_t key = 0;
        juce::Path path;
        juce::Rectangle<int> area;
        juce::RectangleList<int> strips;
    };
    EqCurveOutline eqCurveOutline;
    OrvaneTheme::LayerCache eqCurveCache;
    // A new look (theme, glow) or view size for the same curve is drawn on the backdrop's worker
    // while the kept image is shown; the frame takes it in and repaints the curve. The curve's
    // key (nodes, smoothing), its shape key (that placed in the view), area and pixel scale an
    // image was drawn for.
    struct KeptEqGlow
    {
        std::uint64_t curveKey = 0;
        std::uint64_t shapeKey = 0;
        juce::Rectangle<int> area;
        float scale = 0.0f;

        bool operator== (const KeptEqGlow& other) const noexcept
        {
            return curveKey == other.curveKey && shapeKey == other.shapeKey && area == other.area && scale == other.scale;
        }
    };
    struct EqGlowBuilds
    {
        std::mutex lock;
        std::uint64_t wanted = 0;
        bool hasFinished = false;
        std::uint64_t finishedKey = 0;
        juce::Image finished;
        KeptEqGlow finishedFor;
    };
    std::shared_ptr<EqGlowBuilds> eqGlowBuilds = std::make_shared<EqGlowBuilds>();
    KeptEqGlow keptEqGlow;
    // The curve the last paint wanted: a drawing from the worker is taken in only for it.
    KeptEqGlow wantedEqGlow;
    // Takes in a drawing of the curve's glow that has come in for the look and shape of now, and
    // asks for the curve to repaint unless told the view repaints anyway; returns whether one
    // came in.
    bool takeBuiltEqGlow (bool repaintCurve = true);
    // The title and the status pill: text, laid out and drawn only when it changes.
    OrvaneTheme::LayerCache titleCache, statusPillCache;

    // A frame of the mandala alone repaints its square, over which the layers between the grid and
    // the nodes (at silence they stand still) would be drawn anew each time: they are kept in an
    // image of the square once they have held for a frame, and copied only where it holds
    // anything. The nodes are drawn directly: their opaque discs and strokes laid over a
    // transparent image and then over the mandala would differ at their edges by a dozen levels.
    struct KeptForeground
    {
        juce::Image image;
        std::uint64_t key = 0;
        juce::Rectangle<int> area;
        float scale = 0.0f;
        OrvaneTheme::KeptImageCover cover;
    };
    KeptForeground keptForeground;
    std::uint64_t lastForegroundKey = 0;
    // A hash of everything paintForeground reads.
    std::uint64_t foregroundKey (const PaintContext&) const;
    // Draws those layers from the kept image when the paint reaches no further than
    // the mandala's square and they have not changed since the last paint; returns whether it did.
    bool paintKeptForeground (juce::Graphics&, const PaintContext&);

    // The soft glow at the mandala's centre pulses and shifts its hue as slowly as the wide glows:
    // it is kept in an image at their held phase and only laid over the square each frame (its
    // radial gradient costs several times a copy).
    struct KeptCentreGlow
    {
        juce::Image image;
        float phase = -1.0f, intensity = 0.0f, scale = 0.0f;
        juce::Rectangle<float> plot;
        juce::Rectangle<int> area; // view coordinates
    };
    mutable KeptCentreGlow keptCentreGlow;
    // Off, the glow is drawn at the mandala's own phase each time and every shape of the mandala
    // within the whole clip (tests compare the two).
    bool mandalaShortcuts = true;
    void paintMandalaCentreGlow (juce::Graphics&, juce::Rectangle<float> plot, float intensity) const;

    // The live layers (spectra, peak trace, curtain) in pixels, as a frame last asked to have
    // them shown. Below a spectrum its fill depends on the row alone, above the curtain's edge
    // likewise, so a frame repaints only the rows between where each curve was and where it
    // goes (widened by its strokes), column band by column band, never the whole graph.
    struct LiveCurves
    {
        bool valid = false;
        std::uint64_t key = 0; // what places and draws them: plot, smoothing, layers shown, glow, load
        std::array<float, kUiDisplayPoints> input {}, output {}, trace {}, curtain {};
        float curtainIntensity = 0.0f; // 0 while the curtain is not drawn
    };
    LiveCurves shownLive;
    // At most this many column bands, each with at most one area per live layer: the renderer
    // cuts every layer it draws to each area, so many narrow areas cost more than they save.
    static constexpr int kMaxLiveBands = 8;
    static constexpr int kLiveLayers = 4;
    std::array<juce::Rectangle<int>, (kMaxLiveBands + 2) * kLiveLayers> liveAreas;

    LiveCurves makeLiveCurves() const;
    // The column bands that hold everything the live layers can draw, for the view's size, glow
    // and load.
    AnalyzerPaint::ColumnBands liveBands() const;
    // The areas where two states of the live layers differ, into liveAreas; returns their count,
    // or -1 when they do not fit.
    int findLiveChanges (const LiveCurves& from, const LiveCurves& to);
    // Repaints where the live layers moved since they were last asked to be shown (the whole
    // view when what places them changed), and takes the new state as shown.
    void repaintLiveLayers();
    // A repaint of the whole view shows the live layers as they are now. The second form
    // repaints the part given now and leaves the rest to its caller.
    void repaintWholeView() { repaintWholeView (getLocalBounds()); }
    void repaintWholeView (juce::Rectangle<int> partNow);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralAnalyzerView)
};
} // namespace Orvane::Ui
