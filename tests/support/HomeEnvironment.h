#pragma once

#include "diagnostics/UserFolders.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace Orvane
{
struct UserFoldersProbe
{
    static void setPasswordDatabaseHome (juce::String (*lookup)()) { UserFolders::passwordDatabaseHome = lookup; }
    static void restorePasswordDatabase() { UserFolders::passwordDatabaseHome = &UserFolders::homeFromPasswordDatabase; }
};
} // namespace Orvane

namespace OrvaneTest
{
// The stand-in for the account's home in the password database: a folder in the test's own
// temporary home, named once before any test changes HOME.
inline const juce::File& temporaryAccountHomeFolder()
{
    static const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("account-home");
    return folder;
}
inline juce::String temporaryAccountHome() { return temporaryAccountHomeFolder().getFullPathName(); }
inline juce::String noAccountHome() { return {}; }

// Sets the home variables and the working folder a host might start the plug-in with, and
// stands in for the password database; everything is put back at the end of the scope. The
// account's home is a temporary folder, so nothing here reaches the real one.
class HomeEnvironment
{
public:
    // nullptr: unset.
    HomeEnvironment (const char* home, const char* stateHome, juce::String (*accountHome)(), const juce::File& workingFolder)
        : savedHome (read ("HOME")), savedStateHome (read ("XDG_STATE_HOME")),
          savedWorkingFolder (juce::File::getCurrentWorkingDirectory())
    {
        assign ("HOME", home);
        assign ("XDG_STATE_HOME", stateHome);
        Orvane::UserFoldersProbe::setPasswordDatabaseHome (accountHome);
        workingFolder.setAsCurrentWorkingDirectory();
    }

    ~HomeEnvironment()
    {
        savedWorkingFolder.setAsCurrentWorkingDirectory();
        Orvane::UserFoldersProbe::restorePasswordDatabase();
        assign ("HOME", savedHome ? savedHome->c_str() : nullptr);
        assign ("XDG_STATE_HOME", savedStateHome ? savedStateHome->c_str() : nullptr);
    }

    HomeEnvironment (const HomeEnvironment&) = delete;
    HomeEnvironment& operator= (const HomeEnvironment&) = delete;

private:
    static std::optional<std::string> read (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    static void assign (const char* name, const char* value)
    {
        if (value == nullptr)
            ::unsetenv (name);
        else
            ::setenv (name, value, 1);
    }

    std::optional<std::string> savedHome, savedStateHome;
    juce::File savedWorkingFolder;
};
} // namespace OrvaneTest
