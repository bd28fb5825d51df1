#pragma once

#include "processor/UserSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <utility>

struct SettingsOverlayTestAccess;

namespace Orvane::Ui
{
// The settings panel: a glass card over the dimmed window that edits a working copy of the
// user settings, reports every edit at once to its owner, shows a one-line diagnostics status
// and offers COPY REPORT and OPEN LOGS. The editor owns it, opens it, reloads its settings at
// every opening and feeds it the frame rate it displays. Message thread only.
class SettingsOverlay : public juce::Component
{
public:
    // A pill button of the panel. It never changes its own state on a click: the panel lights
    // it from the settings it shows.
    class MoltenGlassToggle : public juce::Button
    {
    public:
        MoltenGlassToggle();

        juce::String label;
        bool lit = false;

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    struct StatusLine
    {
        juce::String text;
        juce::Colour colour;
    };

    static constexpr int numRows = 14;
    static constexpr int numFlagRows = 7;
    static constexpr int numChoices = 3;
    static constexpr int numCeilingChoices = 5;

    SettingsOverlay();
    ~SettingsOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Re-derives every control's drawn state from `settings`; sends no change notifications.
    void syncVisualStates();

    // The card in the panel's own coordinates, sized by the panel and the look's text scale.
    juce::Rectangle<int> getCardBounds() const;

    // (title, body) of the help at a point in panel coordinates; both empty where none applies.
    std::pair<juce::String, juce::String> getHoverInfoAt (juce::Point<int>) const;

    // The text and colour of the status line as it would be painted now.
    StatusLine getStatusLine() const;

    std::function<void (const Orvane::Settings&)> onSettingsChanged;
    // Returns whether the report was saved: the panel claims success only then.
    std::function<bool()> onCopyDiagnostics;
    // How OPEN LOGS shows the diagnostics folder: the desktop's file manager unless replaced.
    std::function<void (const juce::File&)> revealFolder;

    Orvane::Settings settings;
    int uiRefreshHz = 45;
    juce::String statusMessage;

private:
    friend struct ::SettingsOverlayTestAccess;

    juce::TextButton closeButton;
    std::array<MoltenGlassToggle, numFlagRows> onToggles;
    std::array<MoltenGlassToggle, numFlagRows> offToggles;
    std::array<MoltenGlassToggle, numChoices> blendToggles;
    std::array<MoltenGlassToggle, numChoices> ballisticsToggles;
    std::array<MoltenGlassToggle, numChoices> visualLoadToggles;
    std::array<MoltenGlassToggle, numChoices> overdriveToggles;
    std::array<MoltenGlassToggle, numChoices> telemetryToggles;
    juce::ComboBox ceilingCombo;
    juce::ComboBox typefaceCombo;
    MoltenGlassToggle copyReportButton;
    MoltenGlassToggle openLogsButton;

    // The card and the row grid every layout, paint and hit test works from.
    struct CardGrid
    {
        juce::Rectangle<int> card;
        int rowHeight = 0;
        int columnWidth = 0;

        int rowTop (int row) const noexcept;
    };

    // A three-choice row: its row index, its toggles and the settings field it writes.
    struct ChoiceRow
    {
        int row;
        std::array<MoltenGlassToggle, numChoices>* toggles;
        int Orvane::Settings::*field;
    };

    std::array<ChoiceRow, 5> getChoiceRows();
    CardGrid getGrid() const;
    void setupToggleBtn (MoltenGlassToggle& toggle, const juce::String& text, std::function<void()> action);
    // Every settings edit ends here: redraw the controls, then report the whole record.
    void settingsEdited();
    void paintRows (juce::Graphics&, const CardGrid&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};
} // namespace Orvane::Ui
