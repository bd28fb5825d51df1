/*
 * Gives tests and galleries references straight to the overlays' private controls, so a case
 * clicks or measures the very objects the overlay lays out. The references are bound at
 * construction, so an access object must not outlive the overlay it was made from.
 */
#pragma once

#include "overlays/ManualAboutOverlay.h"
#include "overlays/SettingsOverlay.h"

using namespace Orvane::Ui;

// Test-only windows on the two overlays' controls, named as the overlays name them, to click
// one or check where the layout put it. Shared by the tests and the galleries.
struct SettingsOverlayTestAccess
{
    using Panel = SettingsOverlay;
    using Toggle = Panel::MoltenGlassToggle;
    using ChoiceToggles = std::array<Toggle, Panel::numChoices>;
    using FlagToggles = std::array<Toggle, Panel::numFlagRows>;

    explicit SettingsOverlayTestAccess (Panel& p) : self (p) {}

    Panel& self;
    juce::TextButton& closeButton = self.closeButton;
    // Both arrays hold Panel::numFlagRows toggles, one per flag row.
    FlagToggles& onToggles = self.onToggles;
    FlagToggles& offToggles = self.offToggles;
    // Each choice group holds Panel::numChoices toggles.
    ChoiceToggles& blendToggles = self.blendToggles;
    ChoiceToggles& ballisticsToggles = self.ballisticsToggles;
    ChoiceToggles& visualLoadToggles = self.visualLoadToggles;
    ChoiceToggles& overdriveToggles = self.overdriveToggles;
    ChoiceToggles& telemetryToggles = self.telemetryToggles;
    juce::ComboBox& ceilingCombo = self.ceilingCombo;
    juce::ComboBox& typefaceCombo = self.typefaceCombo;
    Toggle& copyReportButton = self.copyReportButton;
    Toggle& openLogsButton = self.openLogsButton;
};

struct ManualAboutOverlayTestAccess
{
    using Overlay = ManualAboutOverlay;

    explicit ManualAboutOverlayTestAccess (Overlay& o) : self (o) {}

    Overlay& self;
    Overlay::Tab& currentTab = self.currentTab;
    juce::TextButton& closeButton = self.closeButton;
    std::array<Overlay::GlassTabButton, Overlay::numTabs>& tabButtons = self.tabButtons;
    juce::Viewport& viewport = self.viewport;
    // A reference to the owning pointer itself, so a read finds whichever canvas the overlay holds
    // at that moment, or null.
    std::unique_ptr<Overlay::ContentCanvas>& canvas = self.canvas;
};

using PanelAccess = SettingsOverlayTestAccess;
using ManualAccess = ManualAboutOverlayTestAccess;
