/*
 * Checks the text of the diagnostic report and where the diagnostics folder sits. A fixture builds
 * a fresh engine per test and deletes its crash trace before and after, so no test sees another's
 * trace. Tests set the engine's counters and breadcrumbs directly and compare the whole report,
 * once `normalised` has masked its clock times. Other tests place various things at the trace's
 * path and check both `hasPreviousCrashReport` and the report's closing section. The last test
 * sets XDG_STATE_HOME to each case and asks the singleton for its folder.
 */
#include "DiagnosticsTestSupport.h"

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <optional>
#include <regex>
#include <string>

namespace
{
using Orvane::DiagnosticsEngine;
using Orvane::DiagnosticsEngineProbe;

// The rule line opens the report, follows its title, and closes it as the very last line.
const std::string kRule = "====================================================\n";

// The report with its two moving parts replaced by placeholders, after checking their form:
// the time stamp (JUCE's ISO 8601 with milliseconds and zone) and each breadcrumb's clock time.
std::string normalised (const juce::String& report)
{
    // If the stamp lacks milliseconds or a zone, it is not replaced, and the comparison with
    // `<time>` then fails.
    static const std::regex timestamp (R"(Timestamp:     \d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2})\n)");
    // Matches only a clock time at the start of a breadcrumb line (newline and two spaces), so
    // times elsewhere in the report are left as they are.
    static const std::regex crumbTime (R"(\n  \d{2}:\d{2}:\d{2} - )");
    auto text = std::regex_replace (report.toStdString(), timestamp, "Timestamp:     <time>\n");
    return std::regex_replace (text, crumbTime, "\n  HH:MM:SS - ");
}

// Built from the running machine, so the expected text matches wherever the tests run.
std::string osCpuLine()
{
    return ("OS / CPU:      " + juce::SystemStats::getOperatingSystemName() + " | " + juce::SystemStats::getCpuModel() + " ("
            + juce::String (juce::SystemStats::getNumCpus()) + " cores)\n")
        .toStdString();
}

std::string header() { return kRule + "ORVANE // DIAGNOSTIC TELEMETRY REPORT\n" + kRule + "Timestamp:     <time>\n" + osCpuLine(); }

const std::string kNoCrash = "\n--- Crash Status ---\nNo crash traces recorded.\n";

// Each test starts from a fresh service and no crash trace; the trace a test writes is removed again.
class DiagnosticReport : public ::testing::Test
{
protected:
    // Removing the trace before each test makes the "no crash" cases hold even after an earlier
    // run crashed or aborted.
    void SetUp() override { crashFile.deleteRecursively(); }
    void TearDown() override { crashFile.deleteRecursively(); }

    // A private instance rather than the singleton, so counters and breadcrumbs start at their
    // defaults.
    std::unique_ptr<DiagnosticsEngine> engine = DiagnosticsEngineProbe::makeFresh();
    // Declared after `engine`, so it is initialised after it and can ask it for its folder.
    juce::File crashFile = engine->getDiagnosticsDirectory().getChildFile (DiagnosticsEngine::kCrashFileName);
};

TEST_F (DiagnosticReport, DefaultStateLineByLine)
{
    const auto expected = header()
                        + "Audio Config:  48000.0 Hz | Block 512 | Channels 2\n"
                          "Blocks Run:    0\n"
                          "Peak DSP Time: 0 us\n"
                          "CPU Overruns:  0\n"
                          "NaN/Inf Fixes: 0\n"
                          "Runtime Errs:  0\n"
                          "\n--- Recent Action Breadcrumbs ---\n"
                        + kNoCrash + kRule;

    // With an empty plugin-state string, no "Plugin State" section appears at all.
    EXPECT_EQ (normalised (engine->generateDiagnosticReport ({})), expected);
}

TEST_F (DiagnosticReport, KnownStateLineByLine)
{
    engine->audioSampleRate = 44100.0;
    engine->audioBlockSize = 256;
    engine->audioNumChannels = 1;
    engine->blocksRun = 86132;
    engine->peakDspMicros = 850;
    engine->cpuOverruns = 3;
    engine->nanInfFixes = 5'000'000'000; // past 32 bits: hours of non-finite input
    // A negative count is printed with its sign, not wrapped to a large unsigned number.
    engine->runtimeErrors = -2;
    engine->logBreadcrumb ("OrvaneAudioProcessor constructed");
    engine->logBreadcrumb ("Updated Settings");

    const auto expected = header()
                        + "Audio Config:  44100.0 Hz | Block 256 | Channels 1\n"
                          "Blocks Run:    86132\n"
                          "Peak DSP Time: 850 us\n"
                          "CPU Overruns:  3\n"
                          "NaN/Inf Fixes: 5000000000\n"
                          "Runtime Errs:  -2\n"
                          "\n--- Plugin State ---\n"
                          "Theme Index:   2\n"
                          "Glow Level:    13%\n"
                          "\n--- Recent Action Breadcrumbs ---\n"
                          "  HH:MM:SS - OrvaneAudioProcessor constructed\n"
                          "  HH:MM:SS - Updated Settings\n"
                        + kNoCrash + kRule;

    // The caller's text is placed unchanged under its own heading, between the counters and the
    // breadcrumbs.
    EXPECT_EQ (normalised (engine->generateDiagnosticReport ("Theme Index:   2\nGlow Level:    13%")), expected);
}

// What sits at the trace's name decides both the status and the report's last section. Only
// a regular file under the name itself is a trace: a link to one (or to anything the user can
// read) and a pipe are neither counted nor opened.
TEST_F (DiagnosticReport, CrashSectionFollowsTheTraceFile)
{
    const std::string trace = "=== Orvane Crash Diagnostic Report ===\nSignal: SIGBUS (Bus error)\n";
    const auto linked = crashFile.getSiblingFile ("linked.txt");
    // The link's target holds text that must never show up in a report, whatever sits at the
    // trace's path.
    ASSERT_TRUE (linked.replaceWithText ("private text the link points at\n"));

    struct Case
    {
        const char* name;
        std::function<bool()> create;
        bool expectTrace;
    };
    const Case cases[] = {
        { "missing", [] { return true; }, false },
        { "empty file", [&] { return crashFile.replaceWithData ("", 0); }, false },
        { "folder", [&] { return crashFile.createDirectory().wasOk(); }, false },
        { "trace", [&] { return crashFile.replaceWithData (trace.data(), trace.size()); }, true },
        { "link to a file", [&] { return linked.createSymbolicLink (crashFile, true); }, false },
        { "pipe", [&] { return ::mkfifo (crashFile.getFullPathName().toRawUTF8(), 0600) == 0; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty path, since `mkfifo` and `createSymbolicLink` would
        // otherwise meet the previous case's entry.
        crashFile.deleteRecursively();
        ASSERT_TRUE (c.create());

        EXPECT_EQ (engine->hasPreviousCrashReport(), c.expectTrace);
        // No breadcrumbs: the crash section follows the breadcrumb heading directly.
        const auto tail = "--- Recent Action Breadcrumbs ---\n"
                        + (c.expectTrace ? "\n--- Previous Captured Crash Trace ---\n" + trace + "\n" : kNoCrash) + kRule;
        const auto report = engine->generateDiagnosticReport ({}).toStdString();
        // Keeps `substr` in range when the report is shorter than the expected tail.
        ASSERT_GE (report.size(), tail.size());
        EXPECT_EQ (report.substr (report.size() - tail.size()), tail);
        EXPECT_EQ (report.find ("private text"), std::string::npos);
    }
    // Only the link target needs removing here; TearDown deletes whatever sits at the trace's
    // path.
    linked.deleteFile();
}

// A runaway trace is quoted from its end, starting at a whole character: here the cut falls
// on the second byte of a two-byte character.
TEST_F (DiagnosticReport, QuotesOnlyTheEndOfALongTrace)
{
    // 40000 two-byte characters make 80000 bytes, more than the 64 KiB quoted.
    constexpr int kCharacters = 40000;
    const juce::String twoByte (juce::CharPointer_UTF8 ("\xc3\xa9"));
    const auto content = "HEAD" + juce::String::repeatedString (twoByte, kCharacters) + "!";
    ASSERT_TRUE (crashFile.replaceWithText (content));
    const auto fileBytes = crashFile.getSize();
    // 4 + 80000 + 1 = 80005 bytes, so "HEAD" puts every character's lead byte at an even offset.
    ASSERT_EQ (fileBytes, 4 + 2 * kCharacters + 1);

    const auto report = engine->generateDiagnosticReport ({});
    const auto quoted = report.fromFirstOccurrenceOf ("--- Previous Captured Crash Trace ---\n", false, false)
                            .upToLastOccurrenceOf ("\n" + juce::String (kRule), false, false);

    constexpr juce::int64 kQuotedBytes = 64 * 1024;
    // 80005 - 65536 = 14469, an odd offset and so the second byte of a character; the quote starts
    // at 14470.
    const auto firstByte = fileBytes - kQuotedBytes; // a continuation byte: skipped
    // From 14470 up to the '!' at 80004 is 65534 bytes, or 32767 whole characters, followed by the
    // '!'.
    const auto wholeCharacters = static_cast<int> ((fileBytes - 1 - (firstByte + 1)) / 2);
    EXPECT_EQ (quoted, juce::String::repeatedString (twoByte, wholeCharacters) + "!");
}

TEST (DiagnosticsDirectory, FollowsTheStateHome)
{
    // Saved so the variable can be set back once the cases have changed it.
    const juce::String savedStateHome = std::getenv ("XDG_STATE_HOME");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto fallback = home.getChildFile (".local/state/QuenmarkAudio/Orvane/Diagnostics");
    const auto custom = home.getChildFile ("custom-state");
    const auto customPath = custom.getFullPathName().toStdString();

    struct Case
    {
        const char* stateHome; // nullptr: unset
        juce::File expected;
    };
    // Only an absolute XDG_STATE_HOME is used; a relative, empty or unset one falls back to the
    // home's .local/state.
    const Case cases[] = {
        { customPath.c_str(), custom.getChildFile ("QuenmarkAudio/Orvane/Diagnostics") },
        { "relative/state", fallback },
        { "", fallback },
        { nullptr, fallback },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stateHome == nullptr ? "unset" : c.stateHome);
        if (c.stateHome == nullptr)
            ::unsetenv ("XDG_STATE_HOME");
        else
            ::setenv ("XDG_STATE_HOME", c.stateHome, 1);
        // Deleting the folder first shows that the lookup itself makes it, as checked below.
        c.expected.deleteRecursively();

        // The singleton is asked again after each change, so the test expects the folder to be
        // worked out from the current environment on each call.
        const auto dir = DiagnosticsEngine::getInstance().getDiagnosticsDirectory();
        EXPECT_EQ (dir, c.expected);
        EXPECT_TRUE (dir.isDirectory());
    }
    ::setenv ("XDG_STATE_HOME", savedStateHome.toRawUTF8(), 1);
}
} // namespace
