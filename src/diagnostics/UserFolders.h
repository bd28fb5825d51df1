#pragma once

#include <juce_core/juce_core.h>

namespace Orvane
{
// The user's own folders, built only from absolute paths. A host may start the plug-in with
// HOME empty or relative; the home is then the account's own from the password database, and
// when there is none either, there is no folder: callers create and write nothing rather than
// fall back to the root of the file system or the host's working folder.
class UserFolders
{
public:
    // HOME when it is absolute, else the account's home; an empty File when neither is.
    static juce::File accountHome();
    // XDG_STATE_HOME when it is absolute (a relative one is invalid by the XDG rules), else
    // .local/state in the account's home; an empty File when there is no home.
    static juce::File stateHome();
    // The music folder the desktop names in the home's .config/user-dirs.dirs, as JUCE reads
    // it, else Music in the account's home; an empty File when there is no home.
    static juce::File musicFolder();

private:
    // Tests stand in for the password database, so that no test reaches the real home.
    friend struct UserFoldersProbe;
    static juce::String homeFromPasswordDatabase();
    static inline juce::String (*passwordDatabaseHome)() = &homeFromPasswordDatabase;
};
} // namespace Orvane
