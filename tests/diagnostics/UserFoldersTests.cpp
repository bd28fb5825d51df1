#include "DiagnosticsTestSupport.h"

#include "editor/UserPresetFiles.h"
#include "processor/PluginProcessor.h"
#include "support/HomeEnvironment.h"

#include <csignal>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>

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

namespace
{
using OrvaneTest::diedBySignal;
using OrvaneTest::exitedCleanly;
using OrvaneTest::runInChild;

juce::String rootAccountHome() { return "/"; }
const juce::File& missingHomeFolder()
{
    static const auto folder = accountHomeFolder().getSiblingFile ("missing-home");
    return folder;
}
juce::String missingAccountHome() { return missingHomeFolder().getFullPathName(); }

constexpr uid_t kUnprivilegedId = 65534; // nobody

// A home the user of the test cannot write in, outside the test's own 0700 home so that an
// unprivileged child can still reach it. root writes anywhere, so a child run by root gives
// up its rights before it looks.
struct ReadOnlyHome
{
    ReadOnlyHome()
    {
        std::string pattern = "/tmp/orvane-readonly-home-XXXXXX";
        if (::mkdtemp (pattern.data()) != nullptr && ::chmod (pattern.c_str(), 0555) == 0)
            folder = juce::File (pattern);
    }
    ~ReadOnlyHome()
    {
        if (folder != juce::File())
            ::rmdir (folder.getFullPathName().toRawUTF8());
    }
    static bool becomeUnprivileged() { return ::geteuid() != 0 || (::setgid (kUnprivilegedId) == 0 && ::setuid (kUnprivilegedId) == 0); }

    juce::File folder;
};

// What each home gives: the home used, the diagnostics and presets folders, whether they
// exist afterwards and why a save is refused. Nothing is ever created outside a real home:
// not at the root, not in a missing home, not in a read-only one. Each case runs in a child,
// since a processor installs the crash handler and the read-only case gives up root.
TEST_F (UserFoldersTest, FoldersAreMadeOnlyInARealHome)
{
    const ReadOnlyHome readOnly;
    ASSERT_NE (readOnly.folder, juce::File());
    const auto readOnlyPath = readOnly.folder.getFullPathName().toStdString();
    const auto missingPath = missingHomeFolder().getFullPathName().toStdString();
    missingHomeFolder().deleteRecursively();

    struct Case
    {
        const char* name;
        const char* home; // nullptr: unset
        juce::String (*accountEntry)();
        juce::File expectedHome; // default: none
        bool foldersMade;
        bool unprivileged = false;
    };
    const Case cases[] = {
        { "HOME unset", nullptr, &temporaryAccountHome, accountHomeFolder(), true },
        { "HOME empty", "", &temporaryAccountHome, accountHomeFolder(), true },
        { "HOME the root", "/", &temporaryAccountHome, accountHomeFolder(), true },
        { "HOME the root by another name", "/tmp/..", &temporaryAccountHome, accountHomeFolder(), true },
        { "HOME the root, and so is the account's", "/", &rootAccountHome, {}, false },
        { "HOME unset, the account's missing", nullptr, &missingAccountHome, {}, false },
        { "HOME missing", missingPath.c_str(), &temporaryAccountHome, {}, false },
        { "HOME the conventional /nonexistent", "/nonexistent", &temporaryAccountHome, {}, false },
        { "HOME unset, the account's /nonexistent", nullptr, [] { return juce::String ("/nonexistent"); }, {}, false },
        { "HOME read-only", readOnlyPath.c_str(), &noAccountHome, readOnly.folder, false, true },
    };

    // Never to be made, whatever the case.
    const juce::File neverMade[] = { juce::File ("/.local"), juce::File ("/Music"), juce::File ("/nonexistent") };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        accountHomeFolder().deleteRecursively();
        ASSERT_TRUE (accountHomeFolder().createDirectory());
        bool neverMadeExisted[std::size (neverMade)];
        for (size_t i = 0; i < std::size (neverMade); ++i)
            neverMadeExisted[i] = neverMade[i].exists();

        const auto status = runInChild ([&] {
            if (c.unprivileged && ! ReadOnlyHome::becomeUnprivileged())
                ::_exit (2);
            const HomeEnvironment environment (c.home, nullptr, c.accountEntry, workingFolder);
            const auto noHome = c.expectedHome == juce::File();

            const auto expectedUnderHome = [&] (const char* path) { return noHome ? juce::String() : c.expectedHome.getChildFile (path).getFullPathName(); };
            EXPECT_EQ (UserFolders::accountHome().getFullPathName(), c.expectedHome.getFullPathName());
            const auto diagnostics = DiagnosticsEngine::getInstance().getDiagnosticsDirectory();
            EXPECT_EQ (diagnostics.getFullPathName(), expectedUnderHome (".local/state/QuenmarkAudio/Orvane/Diagnostics"));
            EXPECT_EQ (diagnostics.isDirectory(), c.foldersMade);

            Orvane::OrvaneAudioProcessor processor;
            const auto presets = processor.getUserPresetsDirectory();
            EXPECT_EQ (presets.getFullPathName(), expectedUnderHome ("Music/QuenmarkAudio/Orvane/UserPresets"));
            EXPECT_EQ (presets.isDirectory(), c.foldersMade);
            EXPECT_EQ (Orvane::Ui::findPresetFolderProblem (presets),
                       c.foldersMade ? Orvane::Ui::PresetFolderProblem::none
                                     : (noHome ? Orvane::Ui::PresetFolderProblem::noHome : Orvane::Ui::PresetFolderProblem::notWritable));
            EXPECT_EQ (Orvane::Ui::writeUserPresetFile (processor, "Kept"), c.foldersMade);

            // Breadcrumbs and the report still work, in memory.
            DiagnosticsEngine::getInstance().logBreadcrumb ("Homeless");
            EXPECT_TRUE (DiagnosticsEngine::getInstance().generateDiagnosticReport ({}).contains (" - Homeless\n"));
        });
        EXPECT_TRUE (exitedCleanly (status)) << "wait status " << status;

        EXPECT_FALSE (missingHomeFolder().exists());
        EXPECT_TRUE (entriesOf (readOnly.folder).isEmpty()) << entriesOf (readOnly.folder).joinIntoString (", ");
        EXPECT_TRUE (entriesOf (workingFolder).isEmpty()) << entriesOf (workingFolder).joinIntoString (", ");
        if (c.expectedHome != accountHomeFolder())
        {
            EXPECT_TRUE (entriesOf (accountHomeFolder()).isEmpty()) << entriesOf (accountHomeFolder()).joinIntoString (", ");
        }
        for (size_t i = 0; i < std::size (neverMade); ++i)
        {
            if (neverMadeExisted[i] || ! neverMade[i].exists())
                continue;
            ADD_FAILURE() << "made " << neverMade[i].getFullPathName();
            neverMade[i].deleteRecursively();
        }
    }
    missingHomeFolder().deleteRecursively();
}

// What sits at .config/user-dirs.dirs: only a regular file (or a link to one) of at most
// 64 KiB is read. A pipe there would block the window as it opens and /dev/zero would fill
// memory; each case runs in a child, which the child's alarm ends should it hang.
TEST_F (UserFoldersTest, UserDirsIsReadOnlyFromASmallRegularFile)
{
    const auto named = accountHomeFolder().getChildFile ("Musik");
    const auto fallback = accountHomeFolder().getChildFile ("Music");
    const auto userDirs = accountHomeFolder().getChildFile (".config/user-dirs.dirs");
    const auto elsewhere = accountHomeFolder().getChildFile ("dotfiles/user-dirs.dirs");
    const std::string musicLine = "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    // The music line last, after comment lines, in a file of exactly this many bytes.
    const auto fileOfSize = [&musicLine] (size_t bytes) {
        return std::string (bytes - musicLine.size() - 1, '#') + "\n" + musicLine;
    };
    const auto write = [] (const juce::File& file, const std::string& text) {
        return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (text.data(), text.size());
    };
    constexpr auto limit = static_cast<size_t> (UserFolders::kMaxUserDirsBytes);

    struct Case
    {
        const char* name;
        std::function<bool()> create;
        juce::File expected;
    };
    const Case cases[] = {
        { "small file", [&] { return write (userDirs, musicLine); }, named },
        { "file of the largest size read", [&] { return write (userDirs, fileOfSize (limit)); }, named },
        { "file one byte larger", [&] { return write (userDirs, fileOfSize (limit + 1)); }, fallback },
        { "link to a small file", [&] { return write (elsewhere, musicLine) && elsewhere.createSymbolicLink (userDirs, true); }, named },
        { "pipe", [&] { return ::mkfifo (userDirs.getFullPathName().toRawUTF8(), 0600) == 0; }, fallback },
        { "link to /dev/zero", [&] { return juce::File ("/dev/zero").createSymbolicLink (userDirs, true); }, fallback },
        { "folder", [&] { return userDirs.createDirectory().wasOk(); }, fallback },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        accountHomeFolder().deleteRecursively();
        ASSERT_TRUE (named.createDirectory());
        ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());
        ASSERT_TRUE (c.create());

        const auto status = runInChild ([&] {
            const HomeEnvironment environment (accountHomeFolder().getFullPathName().toRawUTF8(), nullptr, &temporaryAccountHome, workingFolder);
            EXPECT_EQ (UserFolders::musicFolder().getFullPathName(), c.expected.getFullPathName());
        });
        EXPECT_TRUE (exitedCleanly (status)) << "wait status " << status << (diedBySignal (status, SIGALRM) ? " (hung)" : "");
    }
}
} // namespace

namespace
{
// A state folder named by XDG_STATE_HOME is used when it exists or lies inside the home, where
// it is made; one that is missing elsewhere is not made, and the home's own is used instead.
TEST_F (UserFoldersTest, AStateHomeElsewhereIsUsedOnlyWhenItExists)
{
    const auto elsewhere = missingHomeFolder().getChildFile ("state");
    const auto inside = accountHomeFolder().getChildFile ("states/mine");
    const auto homeOwn = accountHomeFolder().getChildFile (".local/state");
    missingHomeFolder().deleteRecursively();

    const struct
    {
        const char* name;
        juce::File stateHome;
        bool makeFirst;
        juce::File expected;
    } cases[] = {
        { "missing, elsewhere", elsewhere, false, homeOwn },
        { "existing, elsewhere", elsewhere, true, elsewhere },
        { "missing, inside the home", inside, false, inside },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.makeFirst)
        {
            ASSERT_TRUE (c.stateHome.createDirectory());
        }
        const HomeEnvironment environment (accountHomeFolder().getFullPathName().toRawUTF8(), c.stateHome.getFullPathName().toRawUTF8(),
                                           &noAccountHome, workingFolder);

        EXPECT_EQ (UserFolders::stateHome().getFullPathName(), c.expected.getFullPathName());
        EXPECT_TRUE (DiagnosticsEngine::getInstance().getDiagnosticsDirectory().isDirectory());
        EXPECT_EQ (missingHomeFolder().exists(), c.makeFirst);
        missingHomeFolder().deleteRecursively();
    }
}
} // namespace
