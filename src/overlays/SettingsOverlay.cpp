/*
 * Builds, lays out and drives the settings panel. The constructor creates each control and binds
 * its click to a write into the working copy `settings`. Every such write ends in settingsEdited,
 * which relights pills and reselects combos from the record, lays out again and repaints, and only
 * then passes the whole record to onSettingsChanged. Layout, painting and hover help all start
 * from getGrid, which sizes the card from the panel size and the look's text scale, so the three
 * always agree on where each row is. The status line reads the diagnostics singleton fresh on
 * every call.
 */
#include "overlays/SettingsOverlay.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "theme/DrawingHelpers.h"
#include "overlays/SettingsOverlayTables.h"
#include "theme/FontCatalogue.h"
#include "theme/HardwareLookAndFeel.h"

#include <cmath>

namespace Orvane::Ui
{
namespace
{
using namespace SettingsOverlayTables;

// Card size limits grow with the text scale from 1 (smallest) to 4 (largest).
constexpr float kMinTextScale = 1.0f;
// t = (textScale - 1) / 3, clamped to 0..1. A text scale of 2.5 gives t = 0.5, so the card may
// grow to at most 710 x 596.
constexpr float kTextScaleSpan = 3.0f;
constexpr double kCardBaseWidth = 590.0, kCardWidthGrowth = 240.0;
constexpr double kCardBaseHeight = 536.0, kCardHeightGrowth = 120.0;
constexpr int kHorizontalMargin = 28, kVerticalMargin = 16;
// A panel narrower than 389 or shorter than 397 gets the fixed small card (360 x 380, still capped
// by the scale limits) instead of the panel minus its margins.
constexpr int kMinPanelWidth = 389, kMinPanelHeight = 397;
constexpr int kSmallCardWidth = 360, kSmallCardHeight = 380;

// Rows begin 50 px below the card top. 96 px of card height is held back for the title and footer
// before the remaining height is split among the 14 rows.
constexpr int kRowsTop = 50;
constexpr int kRowsReservedHeight = 96;
constexpr int kMinRowHeight = 22;
constexpr int kRowControlInset = 4;
constexpr int kMaxColumnWidth = 310;
constexpr int kColumnRightMargin = 22;
constexpr int kColumnLeftOutset = 2;

constexpr int kCloseButtonSize = 26, kCloseButtonRight = 38, kCloseButtonTop = 10;
constexpr int kActionHeight = 24, kActionBottom = 38;
constexpr int kOpenLogsWidth = 82, kOpenLogsRight = 102;
constexpr int kCopyReportWidth = 100, kCopyReportStep = 106;

constexpr juce::uint32 kComboBackground = 0x28ffffff;
constexpr juce::uint8 kComboOutlineAlpha = 0x8c;

const juce::Colour kHealthGrey { 0xff94a3b8 };

// Returns a combo item id from 1 to 5, matching the ids assigned in the constructor, ordered from
// the highest ceiling down. For example, -6 dB fails > -4.5, passes > -8 and gives 2.
int ceilingItemFor (float ceilingDb) noexcept
{
    // Thresholds halfway between the offered values, so a stored value between two of them
    // shows the nearer; a NaN fails every test and lands on the last item.
    if (ceilingDb > -4.5f)
        return 1;
    if (ceilingDb > -8.0f)
        return 2;
    if (ceilingDb > -12.0f)
        return 3;
    if (ceilingDb > -16.0f)
        return 4;
    return 5;
}
} // namespace

// The Button gets an empty name; the visible text comes from `label`, which paintButton draws
// itself.
SettingsOverlay::MoltenGlassToggle::MoltenGlassToggle() : juce::Button ({})
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int SettingsOverlay::CardGrid::rowTop (int row) const noexcept
{
    // Example: with rowHeight 31, row 3 starts at card top + 50 + 93 = 143.
    return card.getY() + kRowsTop + row * rowHeight;
}

SettingsOverlay::SettingsOverlay()
{
    revealFolder = [] (const juce::File& folder) { folder.revealToUser(); };

    closeButton.setButtonText ("X");
    // Closing only hides the panel; it keeps its controls and its working settings.
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    // Each flag row gets an ON and an OFF pill that write true or false into the bool member
    // chosen by the pointer-to-member in kFlagFields. The field is captured by value, so the click
    // does not read the table again later.
    for (int i = 0; i < numFlagRows; ++i)
    {
        const auto field = kFlagFields[(size_t) i];
        setupToggleBtn (onToggles[(size_t) i], "ON", [this, field] { settings.*field = true; settingsEdited(); });
        setupToggleBtn (offToggles[(size_t) i], "OFF", [this, field] { settings.*field = false; settingsEdited(); });
    }

    const auto choiceRows = getChoiceRows();
    // Each of a row's three pills writes its own index k (0, 1 or 2) into the row's int field. The
    // pill labels come from choiceLabelsFor for that row.
    const auto setupChoiceRow = [this] (const ChoiceRow& choiceRow) {
        for (int k = 0; k < numChoices; ++k)
        {
            const auto field = choiceRow.field;
            setupToggleBtn ((*choiceRow.toggles)[(size_t) k], choiceLabelsFor (choiceRow.row)[(size_t) k],
                            [this, field, k] { settings.*field = k; settingsEdited(); });
        }
    };

    // Rows 7, 8 and 9 come before the two combo boxes, rows 12 and 13 after them.
    for (size_t c = 0; c < 3; ++c)
        setupChoiceRow (choiceRows[c]);

    // Ids start at 1 because JUCE combo item ids must be non-zero. Item id - 1 indexes both
    // kCeilingItems and kCeilingValues.
    for (int id = 1; id <= numCeilingChoices; ++id)
        ceilingCombo.addItem (kCeilingItems[(size_t) id - 1], id);
    ceilingCombo.onChange = [this] {
        // getSelectedId is 0 when nothing is selected, which would give index -1. jlimit clamps it
        // into 0..4.
        const auto index = juce::jlimit (0, numCeilingChoices - 1, ceilingCombo.getSelectedId() - 1);
        settings.adaptiveCeilingDb = kCeilingValues[(size_t) index];
        settingsEdited();
    };
    addAndMakeVisible (ceilingCombo);

    const auto& fonts = OrvaneFonts::getAllFonts();
    for (int i = 0; i < OrvaneFonts::numFonts; ++i)
        typefaceCombo.addItem (fonts[(size_t) i].displayName, i + 1);
    typefaceCombo.onChange = [this] {
        // Same scheme for fonts: item id i + 1 maps to font index i, clamped to 0..kMaxFontIndex.
        settings.fontIndex = juce::jlimit (0, Orvane::kMaxFontIndex, typefaceCombo.getSelectedId() - 1);
        settingsEdited();
    };
    addAndMakeVisible (typefaceCombo);

    // Choice rows 3 and 4 are set up after the two combos, continuing the child order started
    // above.
    for (size_t c = 3; c < choiceRows.size(); ++c)
        setupChoiceRow (choiceRows[c]);

    setupToggleBtn (copyReportButton, "COPY REPORT", [this] {
        // An unset callback counts as a failure through the short-circuit &&. A failed copy clears
        // any earlier success message instead of leaving it on screen.
        const auto saved = onCopyDiagnostics && onCopyDiagnostics();
        statusMessage = saved ? juce::String (kCopiedMessage) : juce::String();
        repaint();
    });
    setupToggleBtn (openLogsButton, "OPEN LOGS", [this] {
        // The folder is asked for at each click, so the button follows whatever directory the
        // diagnostics engine reports at that moment.
        const auto folder = Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory();
        if (revealFolder)
            revealFolder (folder);
    });

    // The panel starts hidden and, once shown, stays above its sibling components.
    setVisible (false);
    setAlwaysOnTop (true);
}

SettingsOverlay::~SettingsOverlay() = default;

// Rebuilt on each call from member addresses. The order of the entries fixes the constructor's
// split into the first three rows and the last two.
std::array<SettingsOverlay::ChoiceRow, 5> SettingsOverlay::getChoiceRows()
{
    return { { { kBlendRow, &blendToggles, &Orvane::Settings::auditionBlend },
               { kBallisticsRow, &ballisticsToggles, &Orvane::Settings::ballistics },
               { kVisualLoadRow, &visualLoadToggles, &Orvane::Settings::visualLoad },
               { kOverdriveRow, &overdriveToggles, &Orvane::Settings::depthOverdrive },
               { kTelemetryRow, &telemetryToggles, &Orvane::Settings::mixTelemetry } } };
}

void SettingsOverlay::setupToggleBtn (MoltenGlassToggle& toggle, const juce::String& text, std::function<void()> action)
{
    // The label is set before the repaint, so the pill redraws with its new text.
    toggle.label = text;
    toggle.repaint();
    toggle.onClick = std::move (action);
    addAndMakeVisible (toggle);
}

void SettingsOverlay::settingsEdited()
{
    // Relighting runs before the owner is told, so the owner's callback already sees a panel that
    // matches `settings`.
    syncVisualStates();
    if (onSettingsChanged)
        onSettingsChanged (settings);
}

void SettingsOverlay::syncVisualStates()
{
    for (int i = 0; i < numFlagRows; ++i)
    {
        const bool on = settings.*kFlagFields[(size_t) i];
        onToggles[(size_t) i].lit = on;
        offToggles[(size_t) i].lit = ! on;
    }

    for (const auto& choiceRow : getChoiceRows())
    {
        // A stored value outside 0..2 leaves all three pills of that row unlit.
        const int value = settings.*(choiceRow.field);
        for (int k = 0; k < numChoices; ++k)
            (*choiceRow.toggles)[(size_t) k].lit = value == k;
    }

    // dontSendNotification keeps the combos from firing onChange here. That would call
    // settingsEdited again and report an edit the user never made.
    ceilingCombo.setSelectedId (ceilingItemFor (settings.adaptiveCeilingDb), juce::dontSendNotification);
    typefaceCombo.setSelectedId (juce::jlimit (0, Orvane::kMaxFontIndex, settings.fontIndex) + 1,
                                 juce::dontSendNotification);

    // The combo outline takes the current glow colour, so the combos show a theme change only
    // after this method runs again.
    const auto outline = OrvaneTheme::getSharedLookAndFeel().glowColour.withAlpha (kComboOutlineAlpha);
    for (auto* combo : { &ceilingCombo, &typefaceCombo })
    {
        combo->setColour (juce::ComboBox::backgroundColourId, juce::Colour (kComboBackground));
        combo->setColour (juce::ComboBox::textColourId, juce::Colours::white);
        combo->setColour (juce::ComboBox::outlineColourId, outline);
    }

    // Layout runs again because the card size depends on the look's text scale, which can change
    // without the panel itself being resized.
    resized();
    // The panel's repaint covers every pill on it.
    repaint();
}

juce::Rectangle<int> SettingsOverlay::getCardBounds() const
{
    const auto scale = OrvaneTheme::getSharedLookAndFeel().uiTextScale;
    // A text scale of 4 gives t = 1, so at most 830 x 656. A scale below 1 clamps t to 0, giving
    // 590 x 536.
    const auto t = (double) juce::jlimit (0.0f, 1.0f, (scale - kMinTextScale) / kTextScaleSpan);
    // std::lround rounds halves away from zero.
    const auto maxW = (int) std::lround (kCardBaseWidth + kCardWidthGrowth * t);
    const auto maxH = (int) std::lround (kCardBaseHeight + kCardHeightGrowth * t);

    const auto w = getWidth(), h = getHeight();
    // Example: a 900 px wide panel allows 872 px, so at t = 0 the card is 590 wide.
    const auto cw = w >= kMinPanelWidth ? juce::jmin (w - kHorizontalMargin, maxW) : juce::jmin (kSmallCardWidth, maxW);
    const auto ch = h >= kMinPanelHeight ? juce::jmin (h - kVerticalMargin, maxH) : juce::jmin (kSmallCardHeight, maxH);
    // The card is centred. When the small card is wider than the panel (say w = 300, cw = 360),
    // the offset goes negative (-30) and the card overhangs both sides equally.
    return { (w - cw) / 2, (h - ch) / 2, cw, ch };
}

SettingsOverlay::CardGrid SettingsOverlay::getGrid() const
{
    CardGrid grid;
    grid.card = getCardBounds();
    // Integer division with a 22 px floor: a 536 px card gives (536 - 96) / 14 = 31, and a 380 px
    // card gives 20, which is raised to 22.
    grid.rowHeight = juce::jmax (kMinRowHeight, (grid.card.getHeight() - kRowsReservedHeight) / numRows);
    grid.columnWidth = juce::jmin (grid.card.getWidth() / 2, kMaxColumnWidth);
    return grid;
}

void SettingsOverlay::resized()
{
    const auto grid = getGrid();
    const auto right = grid.card.getRight();
    const auto bottom = grid.card.getBottom();
    const auto colW = grid.columnWidth;
    // usable is the column width less 20 px, split into halves for ON/OFF and into thirds for the
    // choice pills.
    const auto usable = colW - 20;
    const auto xL = right - colW - kColumnLeftOutset;
    const auto controlHeight = grid.rowHeight - kRowControlInset;

    closeButton.setBounds (right - kCloseButtonRight, grid.card.getY() + kCloseButtonTop, kCloseButtonSize, kCloseButtonSize);

    for (int i = 0; i < numFlagRows; ++i)
    {
        const auto y = grid.rowTop (i);
        const auto half = usable / 2;
        // Example: colW 295 gives usable 275 and half 137. ON starts at xL and is 135 wide; OFF
        // starts 137 px into the column and is 295 - 137 - 22 = 136 wide.
        onToggles[(size_t) i].setBounds (xL, y, half - 2, controlHeight);
        offToggles[(size_t) i].setBounds (right - colW + half, y, colW - half - kColumnRightMargin, controlHeight);
    }

    for (const auto& choiceRow : getChoiceRows())
    {
        const auto y = grid.rowTop (choiceRow.row);
        // The last pill takes whatever the column has left after two thirds and the right margin,
        // which absorbs the rounding of the integer division.
        const auto third = usable / 3;
        auto& toggles = *choiceRow.toggles;
        toggles[0].setBounds (xL, y, third - 2, controlHeight);
        toggles[1].setBounds (right - colW + third - 1, y, third - 2, controlHeight);
        toggles[2].setBounds (right - colW + 2 * third, y, colW - 2 * third - kColumnRightMargin, controlHeight);
    }

    ceilingCombo.setBounds (xL, grid.rowTop (kCeilingRow), usable, controlHeight);
    typefaceCombo.setBounds (xL, grid.rowTop (kTypefaceRow), usable, controlHeight);

    // The action buttons are anchored to the card's bottom right: OPEN LOGS sits 102 px from the
    // right edge, and COPY REPORT sits 106 px further left.
    openLogsButton.setBounds (right - kOpenLogsRight, bottom - kActionBottom, kOpenLogsWidth, kActionHeight);
    copyReportButton.setBounds (openLogsButton.getX() - kCopyReportStep, bottom - kActionBottom, kCopyReportWidth, kActionHeight);
}

void SettingsOverlay::mouseDown (const juce::MouseEvent& event)
{
    // Only clicks on the panel's own area outside the card close it. Clicks on child controls go
    // to those controls.
    if (! getCardBounds().contains (event.getPosition()))
        setVisible (false);
}

std::pair<juce::String, juce::String> SettingsOverlay::getHoverInfoAt (juce::Point<int> p) const
{
    // The buttons are checked first because they lie inside the card, and their points would
    // otherwise map to a row's help.
    if (copyReportButton.getBounds().contains (p))
        return { kCopyReportHelp.first, kCopyReportHelp.second };

    if (openLogsButton.getBounds().contains (p))
    {
        const auto folder = Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory().getFullPathName();
        // The folder path is read at each call, so the help text shows the current diagnostics
        // directory.
        return { kOpenLogsHelpTitle, "REVEALS " + OrvaneTheme::keepTextCase (folder) + kOpenLogsHelpTail };
    }

    const auto grid = getGrid();
    if (! grid.card.contains (p))
        return {};

    // Truncation toward zero: a point just above the first row still counts as row 0.
    const auto row = (p.y - grid.card.getY() - kRowsTop) / grid.rowHeight;
    // Points in the footer area past the last row get no help.
    if (row < 0 || row >= numRows)
        return {};

    return { kRowHelp[(size_t) row].first, kRowHelp[(size_t) row].second };
}

SettingsOverlay::StatusLine SettingsOverlay::getStatusLine() const
{
    // A pending message, set only by a successful copy, wins over the diagnostics summary until a
    // later copy fails and clears it.
    if (statusMessage.isNotEmpty())
        return { statusMessage.toUpperCase(), OrvaneTheme::accentEmerald };

    const auto& diagnostics = Orvane::DiagnosticsEngine::getInstance();
    const auto crashFound = diagnostics.hasPreviousCrashReport();
    const std::int64_t runtimeErrors = diagnostics.runtimeErrors;
    const std::int64_t nanInfFixes = diagnostics.nanInfFixes.load (std::memory_order_relaxed);

    // A crash report or any non-zero counter turns the line ruby. For example, 3 runtime errors
    // and 2 repairs give "DIAGNOSTICS: 5 EVENTS".
    if (crashFound || runtimeErrors != 0 || nanInfFixes != 0)
    {
        // Summed in 64 bits: the repair counter alone can exceed an int over a long session.
        const auto events = runtimeErrors + nanInfFixes;
        return { juce::String ("DIAGNOSTICS: ") + (crashFound ? "CRASH LOG FOUND | " : "") + juce::String (events) + " EVENTS",
                 OrvaneTheme::accentRuby };
    }

    const auto peak = diagnostics.peakDspMicros.load (std::memory_order_relaxed);
    // With nothing to report, the line shows the frame rate the editor feeds in and the peak DSP
    // time in microseconds.
    return { "HEALTH: OK  |  " + juce::String (uiRefreshHz) + " HZ  |  PEAK DSP: " + juce::String (peak) + " US",
             kHealthGrey };
}
} // namespace Orvane::Ui
