/*
 * Lays out the editor's children from its width, its height and the shared look-and-feel's text
 * scale, and keeps a standalone window within the display's usable area. resized places the two
 * brand marks at fixed spots, builds the first row right to left from the right edge, and then
 * decides from the room that is left whether undo and redo go in that row or drop to the second.
 * It then sizes the analyzer and meters from the knob strip's height and spreads the knobs across
 * the strip. The strip and label heights grow with getTextScaleShare. In the standalone wrapper,
 * parentHierarchyChanged measures the window's chrome and passes it to fitWindowToWorkArea, which
 * caps the resize limits.
 */
#include "editor/PluginEditor.h"

#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
constexpr int kRowTop = 16;
constexpr int kRowHeight = 26;
constexpr int kSecondRowTop = 52;
constexpr int kSecondRowHeight = 23;
constexpr int kGlowSliderTop = 12;
constexpr int kGlowSliderHeight = 35;

const juce::Rectangle<int> kWordmarkBounds { 38, 12, 122, 35 };
const juce::Rectangle<int> kLogoBounds { 166, 15, 138, 28 };
// The first row's controls keep at least this distance from the logo.
constexpr int kLogoClearance = 1;
constexpr int kThemeWidth = 152;
constexpr int kHistoryWidth = 42;
constexpr int kThemeGap = 5;
constexpr int kRedoGap = 5;
constexpr int kUndoGap = 3;
constexpr int kHistoryManualGap = 5;

constexpr int kViewLeft = 30;
constexpr int kViewTop = 90;
constexpr int kMeterTop = 118;
constexpr int kMinMiddleBottom = 197;

constexpr int kReadoutInsetRight = 178;
constexpr int kReadoutTop = 90;
constexpr int kReadoutWidth = 148;
constexpr int kReadoutHeight = 22;
constexpr int kReadoutRepaintInsetRight = 184;
constexpr int kReadoutRepaintTop = 86;
constexpr int kReadoutRepaintWidth = 158;
constexpr int kReadoutRepaintHeight = 30;

constexpr int kKnobStripTop = 170;
constexpr int kKnobStripSide = 26;
constexpr int kKnobHoverSide = 4;
constexpr int kKnobHoverBottomInset = 14;

// std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway (float value)
{
    return (int) std::round (value);
}
} // namespace

// Maps a text scale of 1..4 onto 0..1 and clamps anything outside that range: a scale of 1 gives
// 0, 2.5 gives 0.5 and 4 gives 1.
float OrvaneAudioProcessorEditor::getTextScaleShare()
{
    return juce::jlimit (0.0f, 1.0f, (OrvaneTheme::getSharedLookAndFeel().uiTextScale - 1.0f) / 3.0f);
}

int OrvaneAudioProcessorEditor::getKnobStripHeight() const
{
    // A share of 0 gives 152 px and a share of 1 gives 178; a share of 0.5 gives 152 + 13 = 165.
    return roundHalfAway (152.0f + 26.0f * getTextScaleShare());
}

juce::Rectangle<int> OrvaneAudioProcessorEditor::getKnobStripArea() const
{
    // The top sits 170 px above the bottom edge, or at 0 on a shorter editor. The bottom stops 4
    // px above the edge, so the strip is 166 px tall whenever the editor is at least 170 tall.
    const auto y = juce::jmax (getHeight() - kKnobStripTop, 0);
    return { kKnobStripSide, y, getWidth() - 2 * kKnobStripSide, (getHeight() - 4) - y };
}

juce::Rectangle<int> OrvaneAudioProcessorEditor::getGainReadoutArea() const
{
    return { getWidth() - kReadoutInsetRight, kReadoutTop, kReadoutWidth, kReadoutHeight };
}

juce::Rectangle<int> OrvaneAudioProcessorEditor::getGainReadoutRepaintArea() const
{
    // Surrounds the readout box with a margin: 6 px on the left, 4 px on the right, and 4 px above
    // and below.
    return { getWidth() - kReadoutRepaintInsetRight, kReadoutRepaintTop, kReadoutRepaintWidth, kReadoutRepaintHeight };
}

juce::Rectangle<int> OrvaneAudioProcessorEditor::getKnobHoverArea (int knobIndex) const
{
    // knobIndex must lie within knobs. The knob is widened by 4 px each side and reaches down to
    // 14 px above the bottom edge. If the knob starts below that line, the top is clamped to it
    // and the height is 0.
    const auto knob = knobs[(size_t) knobIndex].getBounds().expanded (kKnobHoverSide, 0);
    const auto bottom = getHeight() - kKnobHoverBottomInset;
    const auto top = juce::jmin (knob.getY(), bottom);
    return { knob.getX(), top, knob.getWidth(), bottom - top };
}

void OrvaneAudioProcessorEditor::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();

    // The marks' components reach past the marks so that their glows can fade out.
    wordmark.setBounds (QuenmarkBrand::kWordmarkGlowRoom.addedTo (kWordmarkBounds));
    logoButton.setBounds (QuenmarkBrand::kLogoGlowRoom.addedTo (kLogoBounds));

    // First row, right to left.
    bypassButton.setBounds (W - 88, kRowTop, 54, kRowHeight);
    autoButton.setBounds (bypassButton.getX() - 46, kRowTop, 42, kRowHeight);
    deltaButton.setBounds (autoButton.getX() - 62, kRowTop, 58, kRowHeight);
    hardButton.setBounds (deltaButton.getX() - 44, kRowTop, 40, kRowHeight);
    glowSlider.setBounds (hardButton.getX() - 74, kGlowSliderTop, 70, kGlowSliderHeight);
    glowButton.setBounds (glowSlider.getX() - 56, kRowTop, 54, kRowHeight);
    // Space left between the logo (plus its clearance) and the glow button once the theme gap and
    // both history buttons with their gaps are taken out. The glow button sits at W - 370, so at W
    // = 1000 this is 630 - 5 - 47 - 45 - 305 = 228. The history buttons therefore stay in the
    // first row from W = 924 up.
    const auto themeRoom = glowButton.getX() - kThemeGap - (kHistoryWidth + kRedoGap) - (kHistoryWidth + kUndoGap)
                         - (kLogoBounds.getRight() + kLogoClearance);
    // Where the row has no room for undo and redo beside a theme menu wide enough for every
    // theme's name, they move down to the second row: narrower, their text would be too small
    // to show.
    const auto historyInFirstRow = themeRoom >= kThemeWidth;
    // The box narrows on its own rule, at widths under 798, whether or not the history buttons
    // share its row.
    const auto themeWidth = W < 798 ? 114 : kThemeWidth;
    themeBox.setBounds (glowButton.getX() - themeWidth - kThemeGap, kRowTop, themeWidth, kRowHeight);
    if (historyInFirstRow)
    {
        redoButton.setBounds (themeBox.getX() - kHistoryWidth - kRedoGap, kRowTop, kHistoryWidth, kRowHeight);
        undoButton.setBounds (redoButton.getX() - kHistoryWidth - kUndoGap, kRowTop, kHistoryWidth, kRowHeight);
    }

    // Second row.
    initButton.setBounds (38, kSecondRowTop, 50, kSecondRowHeight);
    settingsButton.setBounds (W - 112, kSecondRowTop, 74, kSecondRowHeight);
    tipsButton.setBounds (settingsButton.getX() - 53, kSecondRowTop, 48, kSecondRowHeight);
    manualButton.setBounds (tipsButton.getX() - 71, kSecondRowTop, 66, kSecondRowHeight);
    // At W = 1000 the manual button is at 764 and init ends at 88, so room is 579 and the preset
    // box takes the cap of 250. A narrow editor never goes below 130.
    const auto room = (manualButton.getX() - 97) - initButton.getRight();
    const auto presetWidth = juce::jlimit (130, 250, room - 182);
    presetBox.setBounds (initButton.getRight() + 6, kSecondRowTop, presetWidth, kSecondRowHeight);
    saveButton.setBounds (presetBox.getRight() + 5, kSecondRowTop, 50, kSecondRowHeight);
    abButton.setBounds (saveButton.getRight() + 8, kSecondRowTop, 58, kSecondRowHeight);
    copyAbButton.setBounds (abButton.getRight() + 4, kSecondRowTop, 42, kSecondRowHeight);
    if (! historyInFirstRow)
    {
        redoButton.setBounds (manualButton.getX() - kHistoryWidth - kHistoryManualGap, kSecondRowTop, kHistoryWidth, kSecondRowHeight);
        undoButton.setBounds (redoButton.getX() - kHistoryWidth - kUndoGap, kSecondRowTop, kHistoryWidth, kSecondRowHeight);
    }

    // Middle: analyzer and meters.
    const auto stripHeight = getKnobStripHeight();
    const auto labelHeight = roundHalfAway (42.0f + 24.0f * getTextScaleShare());
    const auto stripTop = H - stripHeight;
    // Never above 197. The analyzer and the meters both end at middleBottom + 68, which is 22 px
    // above the strip top unless the floor applies. For example, H = 600 at share 0 gives a strip
    // top of 448 and a bottom of 426.
    const auto middleBottom = juce::jmax (stripTop - 90, kMinMiddleBottom);
    analyzerView.setBounds (kViewLeft, kViewTop, W - 218, middleBottom - 22);
    inMeter.setBounds (W - 157, kMeterTop, 28, middleBottom - 50);
    grMeter.setBounds (W - 108, kMeterTop, 26, middleBottom - 50);
    outMeter.setBounds (W - 78, kMeterTop, 28, middleBottom - 50);

    // Knob strip: the depth knob on its own at the left, nine equal cells after it.
    const auto room2 = juce::jmax (stripHeight - labelHeight, 68);
    // At W = 1000 with room2 = 110 this is min(104, 83) = 83, inside the 68..94 range.
    const auto depthSize = juce::jlimit (68, 94, juce::jmin (room2 - 6, W / 12));
    // Centred in room2, then raised 10 px.
    knobs[0].setBounds (44, stripTop + (room2 - depthSize) / 2 - 10, depthSize, depthSize);

    // At W = 1000 with a depth size of 83, cellsWidth is 819, so each cell is 91 and half a cell
    // is 45. Knob 1 is then centred at 58 + 83 + 45 = 186.
    const auto cellsWidth = W - depthSize - 98;
    const auto cell = cellsWidth / 9;
    const auto half = cellsWidth / 18;
    const auto knobSize = juce::jlimit (52, 78, juce::jmin (room2 - 8, cell - 6));
    for (int k = 1; k < kNumKnobs; ++k)
    {
        const auto cx = 58 + depthSize + half + (k - 1) * cell;
        knobs[(size_t) k].setBounds (cx - knobSize / 2, stripTop + (room2 - knobSize) / 2 - 10, knobSize, knobSize);
    }

    // Both overlays cover the whole editor, so whichever is shown sits over every other child.
    settingsOverlay.setBounds (getLocalBounds());
    manualOverlay.setBounds (getLocalBounds());
}

void OrvaneAudioProcessorEditor::fitWindowToWorkArea (juce::Rectangle<int> workArea, juce::BorderSize<int> windowChrome)
{
    // The work area minus the chrome is clamped into the min..max range, so the limits stay valid
    // even on a screen smaller than the minimum size.
    const auto maxWidth = juce::jlimit (kMinWidth, kMaxWidth, workArea.getWidth() - windowChrome.getLeftAndRight());
    const auto maxHeight = juce::jlimit (kMinHeight, kMaxHeight, workArea.getHeight() - windowChrome.getTopAndBottom());
    setResizeLimits (kMinWidth, kMinHeight, maxWidth, maxHeight);

    // Only ever shrinks the window to fit, never enlarges it.
    if (getWidth() > maxWidth || getHeight() > maxHeight)
        setSize (juce::jmin (getWidth(), maxWidth), juce::jmin (getHeight(), maxHeight));
}

void OrvaneAudioProcessorEditor::parentHierarchyChanged()
{
    if (audioProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());
    auto* holder = getParentComponent();
    // Does nothing until the editor sits in a resizable top-level window that has a native peer
    // and a display under it.
    if (window == nullptr || holder == nullptr || window->getPeer() == nullptr)
        return;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    if (display == nullptr)
        return;

    // The holder may carry a notice above the editor; the window adds its title bar and border,
    // the window manager its frame (when it reports one).
    auto chrome = window->getContentComponentBorder();
    // A holder taller than the editor, for example by 30 px, adds that much to the top chrome.
    chrome.setTop (chrome.getTop() + juce::jmax (holder->getHeight() - getHeight(), 0));
    if (const auto frame = window->getPeer()->getFrameSizeIfPresent())
        chrome = chrome.addedTo (*frame);

    fitWindowToWorkArea (display->userArea, chrome);
}
} // namespace Orvane::Ui
