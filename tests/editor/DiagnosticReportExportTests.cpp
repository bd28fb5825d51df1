/*
 * Checks the diagnostic report export: the text block describing the processor's state, the report
 * file name taken from a time, and the export that writes a file and fills the clipboard. The
 * fixture deletes earlier report files before each test, so every count of reports starts at zero.
 * The last test makes the folder unwritable to check the failure path.
 */
#include "EditorTestSupport.h"

#include "diagnostics/DiagnosticsEngine.h"
#include "editor/DiagnosticReportExport.h"

#include <cstdlib>

namespace
{
using namespace OrvaneEditorTest;

struct ReportExportTest : OrvaneTest::ProcessorTest
{
    juce::File folder = Orvane::DiagnosticsEngine::getInstance().getDiagnosticsDirectory();

    juce::Array<juce::File> reports() const
    {
        // Searches only the folder itself, not subfolders, and matches only report names, so other
        // files there are never counted or deleted.
        return folder.findChildFiles (juce::File::findFiles, false, "Orvane_Diagnostic_*.txt");
    }

    void SetUp() override
    {
        for (const auto& file : reports())
            file.deleteFile();
    }
};

TEST_F (ReportExportTest, TheStateBlockOfAFreshProcessor)
{
    EXPECT_EQ (Orvane::Ui::makePluginStateBlock (*processor),
               "Theme Index:   0\n"
               "Glow Level:    100%\n"
               "Active Nodes:  4 / 12\n"
               "Sub500 Focus:  ON\n"
               "Ceiling dB:    -14.0 dB\n"
               "Undo History:  0 / 1\n"
               "Host Power:    ON | Bypass: OFF");
}

TEST_F (ReportExportTest, TheStateBlockFollowsTheState)
{
    processor->getLook().setThemeIndex (7);
    processor->getLook().setGlowIntensity (0.125f);
    // Node 9 counts even though it is bypassed, which turns the four default nodes into "5 / 12".
    ProcessorAccess::eqNodes (*processor)[9].active = true;
    ProcessorAccess::eqNodes (*processor)[9].bypassed = true;
    auto settings = processor->getSettings();
    settings.sub500AdaptiveFocus = false;
    settings.adaptiveCeilingDb = -3.26f;
    processor->setSettings (settings);
    setParameter (Orvane::Param::depth, 0.3f);
    // Committing one undo point moves the history from "0 / 1" to "1 / 2".
    processor->commitUndoPoint();
    // Host bypass set to 1 shows as "Host Power: OFF", separately from the plugin's own bypass.
    setParameter (Orvane::Param::hostBypass, 1.0f);
    setParameter (Orvane::Param::bypass, 1.0f);

    const auto lines = juce::StringArray::fromLines (Orvane::Ui::makePluginStateBlock (*processor));
    ASSERT_EQ (lines.size(), 7);
    EXPECT_EQ (lines[0], "Theme Index:   7");
    // 0.125 is 12.5 percent, which is printed as 13%.
    EXPECT_EQ (lines[1], "Glow Level:    13%");
    EXPECT_EQ (lines[2], "Active Nodes:  5 / 12");
    EXPECT_EQ (lines[3], "Sub500 Focus:  OFF");
    // -3.26 is printed with one decimal, so it becomes -3.3.
    EXPECT_EQ (lines[4], "Ceiling dB:    -3.3 dB");
    EXPECT_EQ (lines[5], "Undo History:  1 / 2");
    EXPECT_EQ (lines[6], "Host Power:    OFF | Bypass: ON");
}

TEST_F (ReportExportTest, TheFileNameIsTheLocalTimeToTheSecond)
{
    // juce::Time months count from zero, so 11 is December and gives "1216". The final argument
    // selects local time, and the 999 ms are dropped from the name.
    const juce::Time time (2026, 11, 16, 9, 5, 7, 999, true);
    EXPECT_EQ (Orvane::Ui::makeDiagnosticReportFileName (time), "Orvane_Diagnostic_20261216_090507.txt");
}

TEST_F (ReportExportTest, TheReportGoesToAFileAndTheClipboardAlike)
{
    // The export may cross a second boundary, so the name may match either the time before it or
    // the time after it.
    const auto before = juce::Time::getCurrentTime();
    ASSERT_TRUE (Orvane::Ui::exportDiagnosticReport (*processor));
    const auto after = juce::Time::getCurrentTime();

    const auto files = reports();
    ASSERT_EQ (files.size(), 1);
    const auto name = files[0].getFileName();
    EXPECT_TRUE (name == Orvane::Ui::makeDiagnosticReportFileName (before) || name == Orvane::Ui::makeDiagnosticReportFileName (after)) << name;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (files[0].loadFileAsData (bytes));
    const auto fileText = bytes.toString();
    EXPECT_FALSE (fileText.startsWith (juce::String::fromUTF8 ("\xef\xbb\xbf")));

    const auto clipboard = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (clipboard.contains (Orvane::Ui::makePluginStateBlock (*processor)));
    EXPECT_FALSE (clipboard.contains ("\r"));
    // The clipboard uses bare newlines, while the file holds the same text with every line ending
    // written as CRLF.
    EXPECT_EQ (fileText, clipboard.replace ("\n", "\r\n"));

    // A second export within the second replaces the file rather than adding one.
    Orvane::Ui::exportDiagnosticReport (*processor);
    // The second export has either the same name as the first or the next second's name, so at
    // most two files exist.
    EXPECT_LE (reports().size(), 2);
}

TEST_F (ReportExportTest, AnUnwritableFolderStillFillsTheClipboardAndSaysSo)
{
    // A file where the state folder should be: nothing can be created below it.
    const auto blocker = folder.getParentDirectory().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // The old value is saved so that it can be restored right after the export, before any
    // expectation runs.
    const juce::String previous = std::getenv ("XDG_STATE_HOME");
    setenv ("XDG_STATE_HOME", blocker.getFullPathName().toRawUTF8(), 1);

    // Seeding the clipboard with other text shows that the failed export still replaced it.
    juce::SystemClipboard::copyTextToClipboard ("old");
    const auto written = Orvane::Ui::exportDiagnosticReport (*processor);

    setenv ("XDG_STATE_HOME", previous.toRawUTF8(), 1);
    blocker.deleteFile();

    EXPECT_FALSE (written);
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("Active Nodes:  4 / 12"));
}
} // namespace
