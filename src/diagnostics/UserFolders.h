#pragma once

#include <juce_core/juce_core.h>

namespace Orvane
{
// The user's own folders, only ever inside a real home: an existing folder other than the root
// of the file system and other than /nonexistent (the home of accounts without one). A host may
// start the plug-in with HOME unset, empty, relative or "/" (system accounts, root's services);
// the home is then the account's own from the password database. When neither names a real
// home there is no folder: callers create and write nothing rather than fall back to the root
// or the host's working folder, and a home that does not exist is never created.
class UserFolders
{
public:
    // HOME when it names a real home; when HOME is unset, empty, relative or the root, the
    // account's home under the same condition. An empty File when there is none. An absolute
    // HOME that does not exist means no home: the account's home is not used in its place.
    static juce::File accountHome();
    // With a home: XDG_STATE_HOME when it is absolute (a relative one is invalid by the XDG
    // rules) and either exists or lies inside the home, else .local/state in the home. An empty
    // File when there is no home.
    static juce::File stateHome();
    // The music folder the desktop names in the home's .config/user-dirs.dirs when that folder
    // exists and is not the root, else Music in the home; an empty File when there is no home.
    // The file is read only when it is a regular file of at most kMaxUserDirsBytes.
    static juce::File musicFolder();

    // user-dirs.dirs is a few lines; anything larger is not read.
    static constexpr int kMaxUserDirsBytes = 64 * 1024;

private:
    // Tests stand in for the password database, so that no test reaches the real home.
    friend struct UserFoldersProbe;
    static juce::String homeFromPasswordDatabase();
    static inline juce::String (*passwordDatabaseHome)() = &homeFromPasswordDatabase;
};
} // namespace Orvane
