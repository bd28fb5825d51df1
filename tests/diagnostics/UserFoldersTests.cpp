#include "DiagnosticsTestSupport.h"

#include "support/HomeEnvironment.h"

namespace
{
using Orvane::DiagnosticsEngine;
using Orvane::UserFolders;
using OrvaneTest::HomeEnvironment;
using OrvaneTest::noAccountHome;
using OrvaneTest::temporaryAccountHome;

const juce::File& accountHomeFolder() { return OrvaneTest::temporaryAccountHomeFolder(); }
juce::String relativeAccountHome() { return "relative/account"; }

// Everything directly in a folder, to show that nothing was created there.
juce::StringArray entriesOf (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (child.getFileName());
    return names;
}

struct UserFoldersTest : ::testing::Test
{
    void SetUp() override
    {
        accountHomeFolder().deleteRecursively();
        ASSERT_TRUE (accountHomeFolder().createDirectory());
        workingFolder.deleteRecursively();
        ASSERT_TRUE (workingFolder.createDirectory());
    }

    void TearDown() override { workingFolder.deleteRecursively(); }

    // The host's working folder, where a relative home would land.
    juce::File workingFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("host-working-folder");
};

// HOME empty, relative or unset, and XDG_STATE_HOME relative: the folders come from the
// account's home, never from the working folder or the root of the file system.
TEST_F (UserFoldersTest, AHomeThatIsNotAbsoluteFallsBackToTheAccountsHome)
{
    const juce::File rootStateFolder ("/.local/state/QuenmarkAudio");
    const auto rootStateExisted = rootStateFolder.exists();

    struct Case
    {
        const char* home;
        const char* stateHome;
    };
    const Case cases[] = {
        { "", nullptr },
        { "relative/home", nullptr },
        { nullptr, nullptr },
        { "", "relative/state" },
        { ".", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("HOME ") + (c.home ? "\"" + juce::String (c.home) + "\"" : "unset") + ", XDG_STATE_HOME "
                      + (c.stateHome ? "\"" + juce::String (c.stateHome) + "\"" : "unset"));
        const HomeEnvironment environment (c.home, c.stateHome, &temporaryAccountHome, workingFolder);

        EXPECT_EQ (UserFolders::accountHome(), accountHomeFolder());
        EXPECT_EQ (UserFolders::musicFolder(), accountHomeFolder().getChildFile ("Music"));

        const auto dir = DiagnosticsEngine::getInstance().getDiagnosticsDirectory();
        EXPECT_EQ (dir, accountHomeFolder().getChildFile (".local/state/QuenmarkAudio/Orvane/Diagnostics"));
        EXPECT_TRUE (dir.isDirectory());
        EXPECT_TRUE (entriesOf (workingFolder).isEmpty()) << entriesOf (workingFolder).joinIntoString (", ");
    }
    EXPECT_EQ (rootStateFolder.exists(), rootStateExisted);
}

// Without an absolute home anywhere there is no folder, and nothing is created.
TEST_F (UserFoldersTest, WithoutAnyHomeNothingIsCreated)
{
    for (auto* lookup : { &noAccountHome, &relativeAccountHome })
    {
        for (const char* home : { "", "relative/home" })
        {
            SCOPED_TRACE (home);
            const HomeEnvironment environment (home, nullptr, lookup, workingFolder);

            EXPECT_EQ (UserFolders::accountHome(), juce::File());
            EXPECT_EQ (UserFolders::stateHome(), juce::File());
            EXPECT_EQ (UserFolders::musicFolder(), juce::File());

            auto& diagnostics = DiagnosticsEngine::getInstance();
            EXPECT_EQ (diagnostics.getDiagnosticsDirectory(), juce::File());
            EXPECT_FALSE (diagnostics.hasPreviousCrashReport());
            EXPECT_TRUE (diagnostics.generateDiagnosticReport ({}).contains ("No crash traces recorded."));
            EXPECT_TRUE (entriesOf (workingFolder).isEmpty());
        }
    }
    EXPECT_TRUE (entriesOf (accountHomeFolder()).isEmpty());
}

// An absolute XDG_STATE_HOME still wins over any home, and the desktop's named music folder
// is used when it exists.
TEST_F (UserFoldersTest, AbsoluteFoldersAreKept)
{
    const auto stateHome = accountHomeFolder().getChildFile ("elsewhere/state");
    const HomeEnvironment environment ("", stateHome.getFullPathName().toRawUTF8(), &temporaryAccountHome, workingFolder);
    EXPECT_EQ (UserFolders::stateHome(), stateHome);

    const auto music = accountHomeFolder().getChildFile ("Musik");
    ASSERT_TRUE (music.createDirectory());
    ASSERT_TRUE (accountHomeFolder().getChildFile (".config/user-dirs.dirs").create());
    ASSERT_TRUE (accountHomeFolder().getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_MUSIC_DIR=\"$HOME/Musik\"\n"));
    EXPECT_EQ (UserFolders::musicFolder(), music);
}
} // namespace
