#include "diagnostics/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Orvane
{
namespace
{
constexpr size_t kPasswordBufferBytes = 4096;
constexpr size_t kMaxPasswordBufferBytes = 1024 * 1024;
constexpr const char* kUserDirsFile = ".config/user-dirs.dirs";
constexpr const char* kMusicDirKey = "XDG_MUSIC_DIR";

bool isAbsolute (const juce::String& path) { return path.startsWithChar ('/'); }

juce::File absoluteFolder (const juce::String& path) { return isAbsolute (path) ? juce::File (path) : juce::File(); }

juce::String environmentValue (const char* name)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}
} // namespace

juce::String UserFolders::homeFromPasswordDatabase()
{
    std::vector<char> buffer (kPasswordBufferBytes);
    for (;;)
    {
        passwd entry {};
        passwd* found = nullptr;
        const auto error = ::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < kMaxPasswordBufferBytes)
        {
            buffer.resize (buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr)
            return {};
        return juce::String::fromUTF8 (found->pw_dir);
    }
}

juce::File UserFolders::accountHome()
{
    if (const auto home = environmentValue ("HOME"); isAbsolute (home))
        return juce::File (home);
    return absoluteFolder (passwordDatabaseHome());
}

juce::File UserFolders::stateHome()
{
    if (const auto stateHomePath = environmentValue ("XDG_STATE_HOME"); isAbsolute (stateHomePath))
        return juce::File (stateHomePath);

    const auto home = accountHome();
    return home == juce::File() ? juce::File() : home.getChildFile (".local/state");
}

juce::File UserFolders::musicFolder()
{
    const auto home = accountHome();
    if (home == juce::File())
        return {};

    // Lines such as XDG_MUSIC_DIR="$HOME/Music", read as JUCE reads them for its music folder.
    juce::StringArray lines;
    home.getChildFile (kUserDirsFile).readLines (lines);
    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trimStart();
        if (! line.startsWith (kMusicDirKey))
            continue;

        const auto named = absoluteFolder (line.replace ("$HOME", home.getFullPathName())
                                               .fromFirstOccurrenceOf ("=", false, false)
                                               .trim()
                                               .unquoted());
        if (named.isDirectory())
            return named;
    }
    return home.getChildFile ("Music");
}
} // namespace Orvane
