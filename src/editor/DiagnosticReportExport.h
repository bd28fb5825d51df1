#pragma once

#include "processor/PluginProcessor.h"

#include <juce_core/juce_core.h>

// COPY REPORT: the diagnostic report with a block describing the plug-in's state, saved as a
// time-stamped text file in the diagnostics folder and put on the clipboard. Message thread.
namespace Orvane::Ui
{
// The plug-in state block handed to the report builder: seven lines, the last without a line end.
juce::String makePluginStateBlock (OrvaneAudioProcessor& processor);

// "Orvane_Diagnostic_YYYYMMDD_HHMMSS.txt" in local time.
juce::String makeDiagnosticReportFileName (juce::Time localTime);

// Builds the report once, writes it to the diagnostics folder (UTF-8, no byte-order mark,
// "\r\n" line ends; a report of the same second is replaced) and puts the same text on the
// clipboard with its "\n" line ends. The clipboard copy happens even when the file cannot be
// written; the result says whether the file was, so the caller never claims a save that failed.
bool exportDiagnosticReport (OrvaneAudioProcessor& processor);
} // namespace Orvane::Ui
