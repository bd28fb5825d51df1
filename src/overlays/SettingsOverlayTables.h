/*
 * Holds the settings panel's fixed data. Row labels and help pairs are indexed by row 0–13, and
 * the non-flag rows have their row numbers here. Rows 0–6 map to the boolean fields of
 * Orvane::Settings through member pointers. The file also holds the three-choice labels and the
 * ceiling menu's texts with their dB values. Every table uses the same row order, so a row added
 * or moved has to change in each of them together.
 */
#pragma once

#include "processor/UserSettings.h"

#include <array>
#include <utility>

// The settings panel's fixed texts and the mapping of its rows onto the settings record.
namespace Orvane::Ui::SettingsOverlayTables
{
// Rows 7–13 follow the seven flag rows; each constant is also the index of that row's entry in
// kRowLabels and kRowHelp.
inline constexpr int kBlendRow = 7;
inline constexpr int kBallisticsRow = 8;
inline constexpr int kVisualLoadRow = 9;
inline constexpr int kCeilingRow = 10;
inline constexpr int kTypefaceRow = 11;
inline constexpr int kOverdriveRow = 12;
inline constexpr int kTelemetryRow = 13;

// Indexed by row, so its size of 14 matches kRowHelp and the row constants above.
inline constexpr std::array<const char*, 14> kRowLabels {
    "OUTPUT PEAK TRACE",
    "LIVE INPUT SPECTRUM",
    "PROCESSED OUTPUT SPECTRUM",
    "SUPPRESSION CURTAIN",
    "SUB-500 HZ ADAPTIVE FOCUS",
    "NOTCH AUDITION INVERT",
    "PRECISION SCROLL Q",
    "AUDITION BLEND",
    "ANALYZER BALLISTICS",
    "VISUAL ENGINE LOAD",
    "ADAPTIVE CEILING",
    "INTERFACE TYPEFACE (100)",
    "DEPTH OVERDRIVE (0-200%)",
    "MIX METER & DELTA",
};

// Rows 0–6 edit the record's flags after hoverGuidancePopouts, which the editor's TIPS
// button owns and the panel carries through untouched.
inline constexpr std::array<bool Orvane::Settings::*, 7> kFlagFields {
    &Orvane::Settings::outputPeakTrace,
    &Orvane::Settings::liveInputSpectrum,
    &Orvane::Settings::processedOutputSpectrum,
    &Orvane::Settings::suppressionCurtain,
    &Orvane::Settings::sub500AdaptiveFocus,
    &Orvane::Settings::notchAuditionInvert,
    &Orvane::Settings::precisionScrollQ,
};

using ChoiceLabels = std::array<const char*, 3>;

// The three labels of a three-choice row.
inline const ChoiceLabels& choiceLabelsFor (int row)
{
    // These are function-local statics, so the reference handed back stays valid after the call
    // returns.
    static const ChoiceLabels blend { "SUBTLE", "BALANCED", "FULL" };
    static const ChoiceLabels ballistics { "SILKY", "MUSICAL", "SNAPPY" };
    static const ChoiceLabels load { "ECO", "ULTRA", "ADAPTIVE" };
    static const ChoiceLabels overdrive { "2X UNLOCK", "CEILING CAP", "EARLY 2X" };
    static const ChoiceLabels telemetry { "GR + DELTA", "GR ONLY", "AUDIO ONLY" };

    // Only the blend, ballistics, visual-load and overdrive rows are matched. Every other row,
    // including the ceiling and typeface rows, falls through to the telemetry labels, so callers
    // pass only the five three-choice rows.
    switch (row)
    {
        case kBlendRow: return blend;
        case kBallisticsRow: return ballistics;
        case kVisualLoadRow: return load;
        case kOverdriveRow: return overdrive;
        default: return telemetry;
    }
}

// Menu texts of the ceiling row. Item id k shows kCeilingItems[k − 1] and maps to kCeilingValues[k
// − 1], so both arrays keep the same order and length; for example, id 3 shows "-10 DB (BALANCED
// TAMING)" and sets -10 dB.
inline constexpr std::array<const char*, 5> kCeilingItems {
    "-3 DB (MASTERING POLISH)",
    "-6 DB (GENTLE CONTROL)",
    "-10 DB (BALANCED TAMING)",
    "-14 DB (STUDIO PRECISION)",
    "-18 DB (MAXIMUM SURGICAL)",
};

// Adaptive ceiling in dB for each ceiling item, by item id − 1.
inline constexpr std::array<float, 5> kCeilingValues { -3.0f, -6.0f, -10.0f, -14.0f, -18.0f };

inline constexpr const char* kCopiedMessage = "COPIED & SAVED DIAGNOSTIC REPORT!";

using HelpText = std::pair<const char*, const char*>;

// A title and body pair, the same shape as each kRowHelp entry.
inline constexpr HelpText kCopyReportHelp {
    "COPY DIAGNOSTIC REPORT",
    "GENERATES A FULL DSP HEALTH & CRASH TELEMETRY REPORT, SAVES IT TO DISK, AND COPIES IT TO YOUR CLIPBOARD."
};

// The OPEN LOGS help names the real folder between these two parts.
inline constexpr const char* kOpenLogsHelpTitle = "OPEN DIAGNOSTIC LOGS FOLDER";
// Begins with a space so that it reads on directly after the folder path placed before it.
inline constexpr const char* kOpenLogsHelpTail = " IN FILE MANAGER WHERE CRASH TRACES AND REPORTS ARE STORED.";

// Holds one title–body pair per row, in row order. Rows 7–13 carry longer titles than their
// kRowLabels entries, adding the choices, range or a fuller name.
inline constexpr std::array<HelpText, 14> kRowHelp { {
    { "OUTPUT PEAK TRACE",
      "DISPLAYS A SLOWLY DECAYING PEAK-HOLD OUTLINE OF YOUR PROCESSED OUTPUT SPECTRUM TO SPOT MAXIMUM ENERGY SPIKES." },
    { "LIVE INPUT SPECTRUM",
      "DRAWS THE REAL-TIME PRE-SUPPRESSION INPUT FREQUENCY SPECTRUM BEHIND THE EQ CURVE TO SHOW INCOMING RESONANCES." },
    { "PROCESSED OUTPUT SPECTRUM",
      "OVERLAYS THE LIVE POST-SUPPRESSION AUDIO SPECTRUM SO YOU CAN VISUALLY COMPARE BEFORE AND AFTER CONTROL." },
    { "SUPPRESSION CURTAIN",
      "SHOWS THE LIVE TOP-DOWN DYNAMIC ATTENUATION CURTAIN CARVING AWAY HARSH RESONANCES IN REAL TIME." },
    { "SUB-500 HZ ADAPTIVE FOCUS",
      "ON ALLOWS ORVANE TO TAME MUDDY LOW-MID ROOM BUILDUP BELOW 500 HZ; OFF PROTECTS EVERYTHING UNDER 500 HZ." },
    { "NOTCH AUDITION INVERT",
      "WHEN SOLOING AN EQ NODE (S), OFF ISOLATES ONLY THE RINGING RESONANCE; ON INVERTS TO A NOTCH TO HEAR THE MIX WITHOUT IT." },
    { "PRECISION SCROLL Q",
      "SLOWS MOUSE-WHEEL / TRACKPAD Q BANDWIDTH ADJUSTMENTS BY 3X FOR SURGICAL FINE-TUNING OF NARROW NOTCHES." },
    { "AUDITION BLEND (SUBTLE / BALANCED / FULL)",
      "CONTROLS HOW STRONGLY A SOLOED NODE'S SWEEP FILTER BLENDS WITH YOUR DRY MIX (45%, 75%, OR 100%)." },
    { "ANALYZER BALLISTICS (SILKY / MUSICAL / SNAPPY)",
      "CONTROLS HOW FAST THE GRAPHIC EQ SPECTRUM AND PEAK TRACES FALL BACK DOWN AFTER TRANSIENTS." },
    { "VISUAL ENGINE LOAD (ECO / ULTRA / ADAPTIVE)",
      "TRADES WINDOW SMOOTHNESS FOR CPU: ECO DRAWS AT MOST 60 FRAMES A SECOND WITHOUT THE GRAPH'S GLOWS; ADAPTIVE FOLLOWS THE DISPLAY'S REFRESH WITH LIGHTER GLOWS; ULTRA FOLLOWS IT WITH EVERY GLOW." },
    { "ADAPTIVE CEILING (-3 DB TO -18 DB)",
      "SETS MAXIMUM ADAPTIVE ATTENUATION CAP (-3 TO -18 DB). DRAGGING A NODE TO -12 DB FLOOR STILL ENGAGES TOTAL KILL." },
    { "INTERFACE TYPEFACE (100 FUTURISTIC FONTS)",
      "SWITCH INSTANTLY ACROSS 100 CURATED MODERN TECHY SANS & COMPUTER TERMINAL FONTS IN SHARP ALL-CAPS." },
    { "DEPTH 0-200% OVERDRIVE MODE",
      "2X UNLOCK = SILKY 0-100% + UP TO 2X CEILING (-36 DB) ABOVE 100% | CEILING CAP = HARDER DRIVE CAPPED AT ADAPTIVE CEILING | EARLY 2X = AGGRESSIVE CURVE ACROSS FULL 0-200%." },
    { "MIX METER & DELTA BEHAVIOR",
      "GR + DELTA = MIX SCALES BOTH GR METER & DELTA OUTPUT | GR ONLY = MIX SCALES GR METER, DELTA ALWAYS 100% WET | AUDIO ONLY = FULL DETECTOR METER & DELTA, MIX BLENDS AUDIO ONLY." },
} };
} // namespace Orvane::Ui::SettingsOverlayTables
