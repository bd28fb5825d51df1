/*
 * Tests the diagnostics engine's breadcrumb ring by logging numbered crumbs into a fresh engine
 * and reading them back three ways: slot by slot through the probe, through getBreadcrumbs, and
 * from the breadcrumb section of the diagnostic report. Before comparing, the helpers strip each
 * crumb's time stamp, so only the messages are checked.
 */
#include "DiagnosticsTestSupport.h"

#include <regex>
#include <string>
#include <vector>

namespace
{
using Orvane::DiagnosticsEngine;
using Orvane::DiagnosticsEngineProbe;

juce::String crumbMessage (int n) { return "crumb " + juce::String (n); }

void logCrumbs (DiagnosticsEngine& engine, int count)
{
    for (int n = 1; n <= count; ++n)
        engine.logBreadcrumb (crumbMessage (n));
}

// The lines of the report's breadcrumb section, without the two-space indent.
std::vector<std::string> reportedCrumbs (const juce::String& report)
{
    // The section ends at the next line starting with "---", so a later section's lines are not
    // taken as crumbs. A report without crumbs yields no lines.
    const auto section = report.fromFirstOccurrenceOf ("--- Recent Action Breadcrumbs ---\n", false, false)
                             .upToFirstOccurrenceOf ("\n---", false, false);
    std::vector<std::string> lines;
    for (const auto& line : juce::StringArray::fromLines (section))
        if (line.isNotEmpty())
        {
            EXPECT_TRUE (line.startsWith ("  ")) << line;
            lines.push_back (line.substring (2).toStdString());
        }
    return lines;
}

std::string messageOf (const std::string& crumb)
{
    // A stored crumb is a time of day, " - ", then the message. Anything else comes back marked
    // malformed, so a failed comparison shows the whole text.
    static const std::regex format (R"(^\d\d:\d\d:\d\d - (.*)$)");
    std::smatch match;
    return std::regex_match (crumb, match, format) ? match[1].str() : "<malformed: " + crumb + ">";
}

TEST (BreadcrumbRing, OverflowOverwritesTheOldestSlot)
{
    auto engine = DiagnosticsEngineProbe::makeFresh();
    // 33 crumbs in 32 slots: crumb 33 wraps into slot 0, the write index moves on to 1, and slot 1
    // still holds crumb 2, now the oldest kept.
    logCrumbs (*engine, 33);

    EXPECT_EQ (DiagnosticsEngineProbe::crumbCount (*engine), 32u);
    EXPECT_EQ (DiagnosticsEngineProbe::crumbWriteIndex (*engine), 1u);
    EXPECT_EQ (messageOf (DiagnosticsEngineProbe::crumbSlot (*engine, 0).toStdString()), "crumb 33");
    EXPECT_EQ (messageOf (DiagnosticsEngineProbe::crumbSlot (*engine, 1).toStdString()), "crumb 2");
}

// Whatever the fill, the ring gives back the most recent crumbs, oldest first, in both the
// accessor and the report.
TEST (BreadcrumbRing, ListsTheMostRecentOldestFirst)
{
    for (const int logged : { 0, 1, 5, 31, 32, 33, 40, 70 })
    {
        SCOPED_TRACE ("logged " + std::to_string (logged));
        auto engine = DiagnosticsEngineProbe::makeFresh();
        logCrumbs (*engine, logged);

        std::vector<std::string> expected;
        // Only the last 32 are expected: 70 logged gives crumbs 39 to 70, and 0 logged runs the
        // loop from 1 to 0, expecting none.
        for (int n = std::max (1, logged - 31); n <= logged; ++n)
            expected.push_back (crumbMessage (n).toStdString());

        std::vector<std::string> fromAccessor;
        for (const auto& crumb : engine->getBreadcrumbs())
            fromAccessor.push_back (messageOf (crumb.toStdString()));
        EXPECT_EQ (fromAccessor, expected);

        std::vector<std::string> fromReport;
        for (const auto& crumb : reportedCrumbs (engine->generateDiagnosticReport ({})))
            fromReport.push_back (messageOf (crumb));
        EXPECT_EQ (fromReport, expected);
    }
}

TEST (BreadcrumbRing, KeepsLongMessagesWhole)
{
    auto engine = DiagnosticsEngineProbe::makeFresh();
    // 400 characters, to show the ring stores a long message without cutting it.
    const auto longMessage = juce::String::repeatedString ("0123456789", 40);
    engine->logBreadcrumb (longMessage);
    ASSERT_EQ (engine->getBreadcrumbs().size(), 1);
    EXPECT_EQ (messageOf (engine->getBreadcrumbs()[0].toStdString()), longMessage.toStdString());
}
} // namespace
