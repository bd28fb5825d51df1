#include "editor/DiagnosticReportExport.h"

#include "diagnostics/DiagnosticsEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace Orvane::Ui
{
namespace
{
constexpr float kPercent = 100.0f;
constexpr int kCeilingDecimals = 1;

juce::String onOff (bool on)
{
    return on ? "ON" : "OFF";
}
} // namespace

juce::String makePluginStateBlock (OrvaneAudioProcessor& processor)
{
    // One moment of the state: a host call on another thread waits until the block is made.
    const auto stateLock = processor.lockState();
    int activeNodes = 0;
    for (const auto& node : processor.getEqNodes())
        if (node.active)
            ++activeNodes;

    const auto glowPercent = std::lround (kPercent * processor.getLook().getGlowIntensity());

    juce::StringArray lines;
    lines.add ("Theme Index:   " + juce::String (processor.getLook().getThemeIndex()));
    lines.add ("Glow Level:    " + juce::String (static_cast<juce::int64> (glowPercent)) + "%");
    lines.add ("Active Nodes:  " + juce::String (activeNodes) + " / " + juce::String (Orvane::kNumEqNodes));
    const auto settings = processor.getSettings();
    const auto undoPosition = processor.getUndoPosition();
    lines.add ("Sub500 Focus:  " + onOff (settings.sub500AdaptiveFocus));
    lines.add ("Ceiling dB:    " + juce::String (settings.adaptiveCeilingDb, kCeilingDecimals) + " dB");
    lines.add ("Undo History:  " + juce::String (undoPosition.index) + " / " + juce::String (undoPosition.numEntries));
    // Power is the inverse of the host's bypass switch.
    lines.add ("Host Power:    " + onOff (! processor.isSwitchOn (Orvane::Param::hostBypass))
               + " | Bypass: " + onOff (processor.isSwitchOn (Orvane::Param::bypass)));
    return lines.joinIntoString ("\n");
}

juce::String makeDiagnosticReportFileName (juce::Time localTime)
{
    return "Orvane_Diagnostic_" + localTime.formatted ("%Y%m%d_%H%M%S") + ".txt";
}

bool exportDiagnosticReport (OrvaneAudioProcessor& processor)
{
    auto& diagnostics = DiagnosticsEngine::getInstance();

    // Built once, so the file and the clipboard hold the same report.
    const auto report = diagnostics.generateDiagnosticReport (makePluginStateBlock (processor));
    // Without a usable home there is no folder, and only the clipboard gets the report.
    const auto folder = diagnostics.getDiagnosticsDirectory();
    const auto file = folder.getChildFile (makeDiagnosticReportFileName (juce::Time::getCurrentTime()));
    const auto written = folder != juce::File() && file.replaceWithText (report, false, false, "\r\n");

    juce::SystemClipboard::copyTextToClipboard (report);
    return written;
}
} // namespace Orvane::Ui
