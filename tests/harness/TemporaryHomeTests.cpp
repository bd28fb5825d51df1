#include "support/ChildProcess.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr const char* kEndingVariable = "ORVANE_TEST_CHILD_ENDING";
constexpr const char* kChildFilter = "--gtest_filter=TemporaryHomeChild.*";

juce::File homeFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

// Run as a child program by the test below: it works in its home as the suites do (a file, a
// forked child that returns through exit), says where that home is, and then ends as its
// parent asks. Run on its own it passes.
TEST (TemporaryHomeChild, WorksInItsHomeAndEndsAsAsked)
{
    const auto home = homeFolder();
    const auto preset = home.getChildFile ("Music/QuenmarkAudio/Orvane/UserPresets/Mine.orvapreset");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (preset.replaceWithText ("<Preset/>"));

    EXPECT_TRUE (OrvaneTest::exitedCleanly (OrvaneTest::runInChild ([] { std::exit (0); })));
    EXPECT_TRUE (preset.existsAsFile()) << "a forked child's exit removed its parent's home";

    std::printf ("home: %s\n", home.getFullPathName().toRawUTF8());
    std::fflush (stdout);

    const char* ending = std::getenv (kEndingVariable);
    const std::string asked = ending != nullptr ? ending : "";
    if (asked == "fail")
        ADD_FAILURE() << "failing, as asked";
    else if (asked == "kill")
        std::raise (SIGKILL);
}

struct ChildRun
{
    int status = -1;
    std::string output;
};

// Starts this test program again with only the child test, with TMPDIR and the ending given,
// and waits for it, reading what it prints.
ChildRun runChildProgram (const juce::File& tmpdir, const std::string& ending)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp (*entry, "TMPDIR=", 7) != 0 && std::strncmp (*entry, kEndingVariable, std::strlen (kEndingVariable)) != 0)
            variables.emplace_back (*entry);
    variables.push_back ("TMPDIR=" + tmpdir.getFullPathName().toStdString());
    variables.push_back (std::string (kEndingVariable) + "=" + ending);
    std::vector<char*> environment;
    for (auto& variable : variables)
        environment.push_back (variable.data());
    environment.push_back (nullptr);

    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::vector<char*> arguments { const_cast<char*> (program.c_str()), const_cast<char*> (kChildFilter), nullptr };

    ChildRun run;
    int output[2];
    if (::pipe (output) != 0)
        return run;
    std::fflush (stdout);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2 (output[1], STDOUT_FILENO);
        ::close (output[0]);
        ::close (output[1]);
        ::execve (program.c_str(), arguments.data(), environment.data());
        ::_exit (127);
    }
    ::close (output[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read (output[0], buffer, sizeof (buffer))) != 0;)
    {
        if (got > 0)
            run.output.append (buffer, static_cast<size_t> (got));
        else if (errno != EINTR)
            break;
    }
    ::close (output[0]);
    while (pid > 0 && ::waitpid (pid, &run.status, 0) < 0 && errno == EINTR)
    {}
    return run;
}

// What is left in the folder once the child's remover has had its time (an ending by signal
// is cleaned up by a process of its own, a moment after the program is gone).
juce::StringArray leftIn (const juce::File& folder)
{
    constexpr auto kPatience = std::chrono::seconds (10);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    juce::StringArray names;
    for (;;)
    {
        names.clear();
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (folder));
        if (names.isEmpty() || std::chrono::steady_clock::now() > deadline)
            return names;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

TEST (TemporaryHome, IsMadeUnderTmpdirAndLeavesNothingHoweverTheProgramEnds)
{
    struct Ending
    {
        const char* asked;
        bool (*expected) (int status);
    };
    const Ending endings[] = {
        { "pass", [] (int status) { return OrvaneTest::exitedCleanly (status); } },
        { "fail", [] (int status) { return WIFEXITED (status) && WEXITSTATUS (status) == 1; } },
        { "kill", [] (int status) { return OrvaneTest::diedBySignal (status, SIGKILL); } },
    };

    for (const auto& ending : endings)
    {
        SCOPED_TRACE (ending.asked);
        const auto tmpdir = homeFolder().getChildFile (juce::String ("tmpdir-") + ending.asked);
        ASSERT_TRUE (tmpdir.createDirectory().wasOk());

        const auto run = runChildProgram (tmpdir, ending.asked);
        EXPECT_TRUE (ending.expected (run.status)) << "wait status " << run.status << "\n" << run.output;
        const auto expectedHome = "home: " + tmpdir.getFullPathName().toStdString() + "/orvane-test-";
        EXPECT_NE (run.output.find (expectedHome), std::string::npos) << run.output;
        EXPECT_EQ (leftIn (tmpdir).joinIntoString (", "), "");
    }
}
} // namespace
