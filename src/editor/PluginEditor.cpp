/*
 * Builds and drives the plugin's main window. The constructor creates every control, ties the
 * knobs and mode toggles to processor parameters through attachments, applies the stored theme and
 * settings, and starts a display-refresh callback. A user edit changes the processor first;
 * commitUndoAndRefresh then records an undo point and updates the undo and redo buttons. Undo,
 * redo, slot switches and the init preset come back to the controls through syncProgramControls.
 * The theme, glow and settings paths first write the processor's look or settings record and then
 * recolour or relayout the controls, so the constructor can read those records back.
 */
#include "editor/PluginEditor.h"

#include "editor/ControlState.h"
#include "editor/DiagnosticReportExport.h"
#include "editor/GlowPickerPopup.h"
#include "editor/PresetMenu.h"
#include "editor/SavePresetPopup.h"
#include "editor/UserPresetFiles.h"
#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
// knobWithAccent yields -1 when no row carries the depth accent. The assert then stops the build
// instead of letting knobs[-1] be used.
constexpr int kDepthKnob = knobWithAccent (KnobAccent::depth);
static_assert (kDepthKnob >= 0, "the strip has a depth knob");
// A double-click returns depth to 0, the value its help text names.
constexpr double kDepthDoubleClickValue = 0.0;

constexpr double kGlowSliderMax = 200.0;
constexpr double kGlowSliderDefault = 100.0;

constexpr juce::uint32 kBypassOnArgb = 0xffff4d2e;

// Eco visual load runs the timer at 60 Hz and any other load at 120 Hz. showSettings picks between
// them.
constexpr int kEcoTimerHz = 60;
constexpr int kFullTimerHz = 120;

// Depth and mix wear their own accents; every other knob the glow colour.
juce::Colour knobFill (int knobIndex, const KnobAccentColours& accents, juce::Colour glow)
{
    // Only the depth and mix rows take accent colours. Both glow variants fall through to the glow
    // colour, because their difference lies only in the label.
    switch (kKnobTable[(size_t) knobIndex].accent)
    {
        case KnobAccent::depth: return accents.depth;
        case KnobAccent::mix: return accents.mix;
        case KnobAccent::glow:
        case KnobAccent::glowPlainLabel: break;
    }
    return glow;
}

juce::String upperThemeName (int index)
{
    // Theme index i is the combo item with ID i + 1. This returns that theme's name in capitals.
    return juce::String (OrvaneTheme::getAllThemes()[(size_t) index].name).toUpperCase();
}
} // namespace

KnobAccentColours makeKnobAccentColours (juce::Colour glow, const OrvaneTheme::ThemePalette& palette)
{
    constexpr float kGreenHue = 0.17f;
    constexpr float kBlueHue = 0.70f;
    constexpr float kMixHueStep = 0.46f;

    const auto hasHue = glow.getSaturation() > 0.0f;
    const auto hue = glow.getHue();
    KnobAccentColours accents;

    if (hasHue && hue >= kGreenHue && hue <= kBlueHue)
        accents.depth = juce::Colour (palette.isLight ? 0xffdc2626 : 0xffff2e4c);
    else if (palette.renderMode == OrvaneTheme::mandalaRender)
        accents.depth = juce::Colour (0xff1eff6e);
    else
        accents.depth = juce::Colour (palette.isLight ? 0xff059669 : 0xff10e88a);

    // Mix sits kMixHueStep around the hue circle from the glow, wrapped into 0..1. For example,
    // hue 0.80 gives 1.26, whose fractional part 0.26 is used; a grey glow uses 0.46 itself.
    const auto mixHue = hasHue ? hue + kMixHueStep : kMixHueStep;
    accents.mix = juce::Colour::fromHSV (mixHue - std::floor (mixHue), 0.88f, 0.96f, 1.0f);
    return accents;
}

OrvaneAudioProcessorEditor::OrvaneAudioProcessorEditor (OrvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p), analyzerView (p)
{
    // This is paired with detachSnapshotReader, the first step of the destructor.
    audioProcessor.attachSnapshotReader();
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    setLookAndFeel (&look);

    setResizable (true, true);
    setResizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    setSize (kInitialWidth, kInitialHeight);

    const auto glow = juce::Colour (audioProcessor.getLook().getGlowArgb());

    // After a node edit in the analyzer, only the undo and redo buttons are refreshed; no undo
    // point is committed here.
    analyzerView.onNodeEditCommitted = [this] { refreshUndoRedoButtons(); };
    analyzerView.setBackdropBuilder (backgroundBuilder.get());
    for (auto* meter : { &inMeter, &grMeter, &outMeter })
        meter->setGlowBuilder (backgroundBuilder.get());
    addAndMakeVisible (analyzerView);

    wordmark.textColour = juce::Colour (audioProcessor.getLook().getOrvaTextArgb());
    wordmark.repaint();
    wordmark.onRightClick = [this] {
        // Each brand picker writes its colour to the processor's look record and to the component
        // together, since the picker reports every change as it happens.
        openBrandColorPicker (wordmark, "ORVANE TEXT COLOR", juce::Colour (audioProcessor.getLook().getOrvaTextArgb()), [this] (juce::Colour c) {
            audioProcessor.getLook().setOrvaTextArgb (c.getARGB());
            wordmark.textColour = c;
            wordmark.repaint();
        });
    };
    addAndMakeVisible (wordmark);

    // Any positive stored style maps to 1 and everything else to 0, both when reading here and in
    // onStyleChanged.
    logoButton.style = audioProcessor.getLook().getLogoStyle() > 0 ? 1 : 0;
    logoButton.logoColour = juce::Colour (audioProcessor.getLook().getLogoArgb());
    logoButton.repaint();
    logoButton.onStyleChanged = [this] (int style) { audioProcessor.getLook().setLogoStyle (style > 0 ? 1 : 0); };
    logoButton.onRightClick = [this] {
        openBrandColorPicker (logoButton, "QUENMARK LOGO COLOR", juce::Colour (audioProcessor.getLook().getLogoArgb()), [this] (juce::Colour c) {
            audioProcessor.getLook().setLogoArgb (c.getARGB());
            logoButton.logoColour = c;
            logoButton.repaint();
        });
    };
    addAndMakeVisible (logoButton);

    undoButton.onClick = [this] { undoStep(); };
    redoButton.onClick = [this] { redoStep(); };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);

    for (int i = 0; i < OrvaneTheme::numThemes; ++i)
        themeBox.addItem (upperThemeName (i), i + 1);
    // Combo IDs are theme index + 1 because a JUCE ComboBox treats ID 0 as no selection.
    // dontSendNotification keeps applyThemeFromMenu from running during construction.
    themeBox.setSelectedId (audioProcessor.getLook().getThemeIndex() + 1, juce::dontSendNotification);
    themeBox.onChange = [this] { applyThemeFromMenu(); };
    addAndMakeVisible (themeBox);

    glowButton.onClick = [this] { openGlowColorPicker(); };
    addAndMakeVisible (glowButton);

    glowSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    glowSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The slider shows glow intensity as whole percent from 0 to 200, so a stored 0.75 reads 75.
    // applyGlowIntensityFromSlider divides by 100 and clamps.
    glowSlider.setRange (0.0, kGlowSliderMax, 1.0);
    glowSlider.setDoubleClickReturnValue (true, kGlowSliderDefault);
    glowSlider.getProperties().set (OrvaneTheme::Roles::isGlowDimmer, true);
    glowSlider.setValue (std::round (100.0 * audioProcessor.getLook().getGlowIntensity()), juce::dontSendNotification);
    glowSlider.setColour (juce::Slider::rotarySliderFillColourId, glow);
    glowSlider.onValueChange = [this] { applyGlowIntensityFromSlider(); };
    addAndMakeVisible (glowSlider);

    initButton.setToggleState (false, juce::dontSendNotification);
    initButton.getProperties().set (OrvaneTheme::Roles::isMomentaryGlow, true);
    initButton.setColour (juce::TextButton::buttonOnColourId, glow);
    initButton.onClick = [this] { applyInitialPreset(); };
    addAndMakeVisible (initButton);

    presetBox.setTextWhenNothingSelected ("PRESETS");
    presetBox.setTextWhenNoChoicesAvailable ("PRESETS");
    presetBox.onChange = [this] { onPresetMenuChanged(); };
    addAndMakeVisible (presetBox);
    // The preset menu is filled first; the host change count and program are then captured, and
    // the current factory item is selected without a notification.
    refreshUserPresetCombo ({});
    lastHostChangeCount = audioProcessor.getHostChangeCount();
    lastProgram = audioProcessor.getCurrentProgram();
    setProgramSelection (lastProgram);

    saveButton.onClick = [this] { openSaveUserPresetPopup(); };
    addAndMakeVisible (saveButton);

    // The A/B button starts on slot A. switchComparisonSlot matches its state and text to the
    // processor's shown slot after each click.
    abButton.setClickingTogglesState (true);
    abButton.setButtonText ("SLOT A");
    abButton.setToggleState (false, juce::dontSendNotification);
    abButton.setColour (juce::TextButton::buttonOnColourId, OrvaneTheme::accentEmerald);
    abButton.onClick = [this] { switchComparisonSlot(); };
    addAndMakeVisible (abButton);

    copyAbButton.getProperties().set (OrvaneTheme::Roles::isMomentaryGlow, true);
    copyAbButton.setColour (juce::TextButton::buttonOnColourId, glow);
    copyAbButton.onClick = [this] { copyComparisonSlot(); };
    addAndMakeVisible (copyAbButton);

    manualButton.onClick = [this] { openManual(); };
    addAndMakeVisible (manualButton);

    tipsButton.setClickingTogglesState (true);
    tipsButton.setColour (juce::TextButton::buttonOnColourId, glow);
    tipsButton.setToggleState (audioProcessor.getSettings().hoverGuidancePopouts, juce::dontSendNotification);
    tipsButton.onClick = [this] { setHoverGuidanceFromTips(); };
    addAndMakeVisible (tipsButton);

    settingsButton.onClick = [this] { openSettings(); };
    addAndMakeVisible (settingsButton);

    deltaButton.getProperties().set (OrvaneTheme::Roles::isDeltaBtn, true);
    setupModeToggle (hardButton, glow);
    setupModeToggle (deltaButton, OrvaneTheme::accentRuby);
    setupModeToggle (autoButton, OrvaneTheme::accentEmerald);
    setupModeToggle (bypassButton, juce::Colour (kBypassOnArgb));
    // The toggles get their onClick filter in setupModeToggle before these attachments exist, so
    // the filter is already in place when a parameter drives a toggle.
    modeAttachments[0] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (audioProcessor.getValueTreeState(), Orvane::parameterId (Orvane::Param::hardMode), hardButton);
    modeAttachments[1] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (audioProcessor.getValueTreeState(), Orvane::parameterId (Orvane::Param::deltaListen), deltaButton);
    modeAttachments[2] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (audioProcessor.getValueTreeState(), Orvane::parameterId (Orvane::Param::autoGain), autoButton);
    modeAttachments[3] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (audioProcessor.getValueTreeState(), Orvane::parameterId (Orvane::Param::bypass), bypassButton);

    addAndMakeVisible (inMeter);
    addAndMakeVisible (grMeter);
    addAndMakeVisible (outMeter);

    const auto accents = makeKnobAccentColours (glow, look.getCurrentPalette());
    // The depth knob gets its role and double-click value before the shared setup. Only the mix
    // row is passed as isMix.
    knobs[kDepthKnob].getProperties().set (OrvaneTheme::Roles::isDepthKnob, true);
    knobs[kDepthKnob].setDoubleClickReturnValue (true, kDepthDoubleClickValue);
    for (int k = 0; k < kNumKnobs; ++k)
        setupKnob (knobs[(size_t) k], knobFill (k, accents, glow), kKnobTable[(size_t) k].accent == KnobAccent::mix);
    for (int k = 0; k < kNumKnobs; ++k)
        knobAttachments[(size_t) k] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            audioProcessor.getValueTreeState(), Orvane::parameterId (kKnobTable[(size_t) k].parameter), knobs[(size_t) k]);

    // The panel is filled from the processor and then added hidden. openSettings reloads it each
    // time it opens.
    loadSettingsPanel();
    settingsOverlay.onSettingsChanged = [this] (const Orvane::Settings& s) { applySettings (s); };
    settingsOverlay.onCopyDiagnostics = [this] { return exportDiagnostics(); };
    addChildComponent (settingsOverlay);
    addChildComponent (manualOverlay);

    addChildComponent (popover);

    // With the nested flag set, mouse events of every child component also reach the editor's own
    // mouse callbacks.
    addMouseListener (this, true);
    // Undo, redo and Escape arrive here whenever the window itself was clicked last, not
    // only while a button holds the focus.
    setWantsKeyboardFocus (true);

    // Each display refresh calls onDisplayRefresh with a high-resolution millisecond time.
    vblankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] {
        onDisplayRefresh (juce::Time::getMillisecondCounterHiRes());
    });

    // The stored theme and glow are applied only after every control they recolour exists.
    // applySettings then sets the font, timer rate and layout.
    applyVisualTheme (audioProcessor.getLook().getThemeIndex(), juce::Colour (audioProcessor.getLook().getGlowArgb()));
    applySettings (Orvane::Settings (audioProcessor.getSettings()));
    refreshUndoRedoButtons();
}

OrvaneAudioProcessorEditor::~OrvaneAudioProcessorEditor()
{
    // The display callback is dropped and the timer stopped before the members are destroyed, and
    // the look-and-feel reference is cleared last.
    audioProcessor.detachSnapshotReader();
    vblankAttachment.reset();
    stopTimer();
    removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void OrvaneAudioProcessorEditor::setupKnob (juce::Slider& slider, juce::Colour fill, bool isMix)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::rotarySliderFillColourId, fill);
    if (isMix)
        slider.getProperties().set (OrvaneTheme::Roles::isMixKnob, true);
    // The lambda holds a reference to a slider that lives as long as the editor. A drag commits
    // exactly one undo point, at its end.
    slider.onValueChange = [this, &slider] { onKnobValueChanged (slider); };
    slider.onDragEnd = [this] { commitUndoAndRefresh(); };
    addAndMakeVisible (slider);
}

void OrvaneAudioProcessorEditor::setupModeToggle (juce::Button& button, juce::Colour onColour)
{
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    // The parameter attachment reports host automation, presets and undo as clicks too;
    // only the user's own click is an edit to record.
    button.onClick = [this, &button] {
        if (isUserClick (button))
            commitUndoAndRefresh();
    };
    addAndMakeVisible (button);
}

// A click counts as the user's when it came from the control the editor recorded as pressed, or
// when the button has keyboard focus while Space or Return is down.
bool OrvaneAudioProcessorEditor::isUserClick (const juce::Button& button) const
{
    if (pressedControl == &button)
        return true;
    return button.hasKeyboardFocus (false)
        && (juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey) || juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey));
}

void OrvaneAudioProcessorEditor::commitUndoAndRefresh()
{
    audioProcessor.commitUndoPoint();
    refreshUndoRedoButtons();
}

void OrvaneAudioProcessorEditor::onKnobValueChanged (juce::Slider& knob)
{
    // The strip is repainted on every change, whatever its source, so the readouts follow
    // automation too.
    repaintClipped (getKnobStripArea());

    // A gesture commits once, at its end; a change with the pointer resting on the knob and no
    // button held (a wheel step) commits at once; host, preset and undo changes commit nothing.
    auto pointerRestsOnKnob = false;
    // A button held on any pointer over this knob means a drag is running, and its onDragEnd will
    // commit. A resting touch source does not count as a resting pointer.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (source.getComponentUnderMouse() != &knob)
            continue;
        if (source.getCurrentModifiers().isAnyMouseButtonDown())
            return;
        if (! source.isTouch())
            pointerRestsOnKnob = true;
    }

    if (pointerRestsOnKnob)
        commitUndoAndRefresh();
}

void OrvaneAudioProcessorEditor::repaintClipped (juce::Rectangle<int> area)
{
    // Parts outside the editor are dropped, and an empty intersection skips the repaint.
    const auto clipped = area.getIntersection (getLocalBounds());
    if (! clipped.isEmpty())
        repaint (clipped);
}

//==============================================================================
void OrvaneAudioProcessorEditor::applyVisualTheme (int themeIndex, juce::Colour glow)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    // The clamped index and the glow are stored in the processor's look record, which the
    // constructor reads back whenever an editor opens.
    audioProcessor.getLook().setThemeIndex (juce::jlimit (0, OrvaneTheme::numThemes - 1, themeIndex));
    audioProcessor.getLook().setGlowArgb (glow.getARGB());
    look.applyTheme (themeIndex, glow);
    // The glow amount comes from the stored intensity, limited to 0..kMaxGlowAmount.
    look.glowAmount = juce::jlimit (0.0f, kMaxGlowAmount, audioProcessor.getLook().getGlowIntensity());

    const auto accents = makeKnobAccentColours (glow, look.getCurrentPalette());
    glowButton.swatchColour = glow;
    glowSlider.setColour (juce::Slider::rotarySliderFillColourId, glow);
    // Only these four buttons show the glow when on. Delta, auto, bypass and A/B keep the colours
    // given at construction.
    for (auto* button : { &hardButton, &tipsButton, &initButton, &copyAbButton })
        button->setColour (juce::TextButton::buttonOnColourId, glow);

    for (int k = 0; k < kNumKnobs; ++k)
        knobs[(size_t) k].setColour (juce::Slider::rotarySliderFillColourId, knobFill (k, accents, glow));

    showNewLook();
}

void OrvaneAudioProcessorEditor::applySettings (const Orvane::Settings& newSettings)
{
    // The record may be the processor's own (the tips action passes a copy, the panel its own),
    // so it is copied before the processor replaces its record.
    const auto settings = newSettings;
    audioProcessor.setSettings (settings);
    showSettings (settings);
}

void OrvaneAudioProcessorEditor::showSettings (const Orvane::Settings& settings)
{
    auto& look = OrvaneTheme::getSharedLookAndFeel();
    look.fontIndex = juce::jlimit (0, Orvane::kMaxFontIndex, settings.fontIndex);
    // The text scale is fixed at 1.5, whatever the settings hold.
    look.uiTextScale = 1.5f;

    tipsButton.setToggleState (settings.hoverGuidancePopouts, juce::dontSendNotification);
    // Turning tips off also hides a bubble that is already showing.
    if (! settings.hoverGuidancePopouts)
        popover.hidePopover();

    // The chosen rate restarts the timer and is also handed to the settings panel.
    timerHz = settings.visualLoad == kEcoVisualLoad ? kEcoTimerHz : kFullTimerHz;
    startTimerHz (timerHz);
    settingsOverlay.uiRefreshHz = timerHz;

    // Layout runs again because the font and scale just set change text sizes.
    resized();
    showNewLook();
}

//==============================================================================
void OrvaneAudioProcessorEditor::refreshUndoRedoButtons()
{
    const auto history = audioProcessor.getUndoPosition();
    const auto canUndo = history.canUndo;
    const auto canRedo = history.canRedo;

    // Each button is enabled or dimmed according to the processor's history, then repainted.
    for (auto [button, enabled] : { std::pair<juce::TextButton*, bool> { &undoButton, canUndo }, { &redoButton, canRedo } })
    {
        Orvane::Ui::setControlUsable (*button, enabled);
        button->repaint();
    }
}

void OrvaneAudioProcessorEditor::setProgramSelection (int program)
{
    lastProgram = program;
    initButton.setToggleState (false, juce::dontSendNotification);
    // Factory programs map to their menu item IDs, and the init program clears the menu to ID 0.
    // Any other number leaves the menu as it is. The init button's toggle is cleared in every
    // case.
    if (program >= 0 && program < Orvane::Ui::kNumFactoryPresetItems)
        presetBox.setSelectedId (program + Orvane::Ui::kFirstFactoryPresetItemId, juce::dontSendNotification);
    else if (program == OrvaneAudioProcessor::kInitProgram)
        presetBox.setSelectedId (0, juce::dontSendNotification);
    initButton.repaint();
}

void OrvaneAudioProcessorEditor::syncProgramControls()
{
    setProgramSelection (audioProcessor.getCurrentProgram());
    analyzerView.repaint();
    repaint();
}

bool OrvaneAudioProcessorEditor::undoStep()
{
    // When the processor has nothing to undo, nothing is refreshed, and false tells keyPressed the
    // key went unused.
    if (! audioProcessor.undoStep())
        return false;

    refreshUndoRedoButtons();
    syncProgramControls();
    return true;
}

bool OrvaneAudioProcessorEditor::redoStep()
{
    if (! audioProcessor.redoStep())
        return false;

    refreshUndoRedoButtons();
    syncProgramControls();
    return true;
}

bool OrvaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    // Escape with no modifier closes one overlay per press, the manual before the settings. With a
    // modifier, or with no overlay open, the key is passed on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        const auto anyModifier = modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown()
                              || modifiers.isCommandDown();
        if (! anyModifier)
        {
            if (manualOverlay.isVisible())
            {
                manualOverlay.setVisible (false);
                return true;
            }
            if (settingsOverlay.isVisible())
            {
                settingsOverlay.setVisible (false);
                return true;
            }
        }
        return false;
    }

    const auto code = key.getKeyCode();
    // Command-Z undoes and Command-Shift-Z redoes; JUCE maps Command to Ctrl where there is no
    // Command key. The step's result becomes the return value.
    if (! modifiers.isCommandDown() || (code != 'Z' && code != 'z'))
        return false;

    return modifiers.isShiftDown() ? redoStep() : undoStep();
}

void OrvaneAudioProcessorEditor::switchComparisonSlot()
{
    audioProcessor.switchComparisonSlot();

    // Slot index 1 is B. A text is replaced only when it differs, so an unchanged button is not
    // repainted.
    const auto showingB = audioProcessor.getShownComparisonSlot() == 1;
    abButton.setToggleState (showingB, juce::dontSendNotification);
    for (auto [button, text] : { std::pair<juce::Button*, const char*> { &abButton, showingB ? "SLOT B" : "SLOT A" },
                                 { &copyAbButton, showingB ? "B>A" : "A>B" } })
    {
        if (button->getButtonText() != text)
        {
            button->setButtonText (text);
            button->repaint();
        }
    }

    // The undo state and the program controls are re-read from the processor after the switch.
    refreshUndoRedoButtons();
    syncProgramControls();
}

void OrvaneAudioProcessorEditor::copyComparisonSlot()
{
    // Copying records no undo point, and only the copy button is repainted.
    audioProcessor.copyToBothComparisonSlots();
    copyAbButton.repaint();
}

//==============================================================================
void OrvaneAudioProcessorEditor::openBrandColorPicker (juce::Component& anchor, const juce::String& title, juce::Colour current,
                                                       std::function<void (juce::Colour)> receiver)
{
    // The hover bubble is hidden before the picker opens, which is the step launchColourPicker
    // leaves to its caller.
    popover.hidePopover();
    Orvane::Ui::launchColourPicker (anchor, *this, title, current, std::move (receiver));
}

void OrvaneAudioProcessorEditor::openGlowColorPicker()
{
    openBrandColorPicker (glowButton, "TRON GLOW COLOR", juce::Colour (audioProcessor.getLook().getGlowArgb()), [this] (juce::Colour c) {
        // Each reported colour reapplies the whole visual theme with the current theme index, so
        // the knobs and buttons recolour live.
        applyVisualTheme (audioProcessor.getLook().getThemeIndex(), c);
    });
}

void OrvaneAudioProcessorEditor::applyGlowIntensityFromSlider()
{
    // A slider value of 150 gives 1.5 before the clamp. The same value goes to the processor
    // record and to the shared look-and-feel.
    const auto v = juce::jlimit (0.0f, kMaxGlowAmount, (float) (glowSlider.getValue() / 100.0));
    audioProcessor.getLook().setGlowIntensity (v);
    OrvaneTheme::getSharedLookAndFeel().glowAmount = v;
    repaint();
}

void OrvaneAudioProcessorEditor::applyInitialPreset()
{
    // The init preset becomes one undo point, and then the menu and init button follow the
    // processor's program.
    audioProcessor.applyInitPreset();
    commitUndoAndRefresh();
    syncProgramControls();
}

void OrvaneAudioProcessorEditor::applyThemeFromMenu()
{
    // Picking a theme replaces the glow with that theme's own c12 colour. The index is the item ID
    // minus 1, clamped into range.
    const auto index = juce::jlimit (0, OrvaneTheme::numThemes - 1, themeBox.getSelectedId() - 1);
    applyVisualTheme (index, OrvaneTheme::getAllThemes()[(size_t) index].c12);
}

void OrvaneAudioProcessorEditor::openManual()
{
    popover.hidePopover();
    // The manual and settings overlays exclude each other: opening one hides the other and covers
    // the whole editor.
    settingsOverlay.setVisible (false);
    manualOverlay.setBounds (getLocalBounds());
    manualOverlay.selectTab (ManualAboutOverlay::operatingManual);
    manualOverlay.setVisible (true);
    manualOverlay.toFront (true);
}

void OrvaneAudioProcessorEditor::loadSettingsPanel()
{
    settingsOverlay.settings = audioProcessor.getSettings();
    settingsOverlay.statusMessage.clear();
    settingsOverlay.syncVisualStates();
}

void OrvaneAudioProcessorEditor::openSettings()
{
    popover.hidePopover();
    manualOverlay.setVisible (false);
    loadSettingsPanel();
    settingsOverlay.setBounds (getLocalBounds());
    settingsOverlay.setVisible (true);
    settingsOverlay.toFront (true);
}

void OrvaneAudioProcessorEditor::setHoverGuidanceFromTips()
{
    // The tips toggle goes through the full settings path on a copy of the processor's record, so
    // it updates the processor and hides an open bubble just as a panel change does.
    auto s = audioProcessor.getSettings();
    s.hoverGuidancePopouts = tipsButton.getToggleState();
    applySettings (s);
}

bool OrvaneAudioProcessorEditor::exportDiagnostics()
{
    return Orvane::Ui::exportDiagnosticReport (audioProcessor);
}

//==============================================================================
void OrvaneAudioProcessorEditor::refreshUserPresetCombo (const juce::String& selectName)
{
    userPresetItems = Orvane::Ui::refreshUserPresetCombo (presetBox, audioProcessor, selectName);
}

void OrvaneAudioProcessorEditor::onPresetMenuChanged()
{
    // An empty result means no program was applied, so nothing is refreshed.
    const auto program = Orvane::Ui::runPresetMenuChoice (presetBox, audioProcessor, userPresetItems);
    if (! program.has_value())
        return;

    refreshUndoRedoButtons();
    lastProgram = *program;
    analyzerView.repaint();
    repaint();
}

void OrvaneAudioProcessorEditor::openSaveUserPresetPopup()
{
    popover.hidePopover();
    // DELETE removes the very file behind the selected item, also where another file's name
    // differs from it only in letter case.
    const auto selectedFile = Orvane::Ui::getSelectedUserPresetFile (presetBox, userPresetItems);
    Orvane::Ui::launchSavePresetPopup (
        saveButton, *this, Orvane::Ui::getSelectedUserPresetName (presetBox, userPresetItems),
        audioProcessor.getUserPresetsDirectory(),
        [this] (const juce::String& name) { saveUserPreset (name); },
        [this, selectedFile] (const juce::String&) { deleteUserPreset (selectedFile); });
}

void OrvaneAudioProcessorEditor::saveUserPreset (const juce::String& name)
{
    // A failed write leaves the menu and program untouched. On success the menu is rebuilt with
    // the new name selected, and lastProgram becomes -1.
    if (! Orvane::Ui::writeUserPresetFile (audioProcessor, name))
        return;

    refreshUserPresetCombo (name);
    lastProgram = -1;
    repaint();
}

void OrvaneAudioProcessorEditor::deleteUserPreset (const juce::File& file)
{
    // The menu is rebuilt with nothing selected, and only when the removal succeeded.
    if (Orvane::Ui::removeUserPresetFile (audioProcessor, file))
        refreshUserPresetCombo ({});
}
} // namespace Orvane::Ui
