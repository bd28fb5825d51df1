#include "diagnostics/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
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

juce::String environmentValue (const char* name)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

// The path with every link and "." or ".." resolved, or empty when it does not exist.
juce::String resolvedPath (const juce::String& path)
{
    const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (path.toRawUTF8(), nullptr), &std::free);
    return resolved != nullptr ? juce::String::fromUTF8 (resolved.get()) : juce::String();
}

// What a path is worth as a home, or as any folder of the user's that folders are made in.
enum class HomeCheck
{
    real,
    root,
    unusable
};

// The home of accounts that have none, by the distributions' convention. It is no home even
// where it exists: helpers such as gsettings, which JUCE starts to learn the display's scale,
// create a missing home's .cache before any plug-in code runs.
constexpr const char* kConventionalNoHome = "/nonexistent";

HomeCheck checkHome (const juce::String& path)
{
    if (! isAbsolute (path) || juce::File (path) == juce::File (kConventionalNoHome))
        return HomeCheck::unusable;
    const auto resolved = resolvedPath (path);
    if (resolved == "/")
        return HomeCheck::root;
    return resolved.isNotEmpty() && resolved != kConventionalNoHome && juce::File (resolved).isDirectory() ? HomeCheck::real
                                                                                                           : HomeCheck::unusable;
}

// The whole file when it is a regular file (a link to one counts) of at most maxBytes, else
// nothing. A pipe here would block the opening thread until a writer comes, and a device such
// as /dev/zero never ends: neither is opened for reading, and the size is checked again on the
// open file and while reading, since the file may be swapped or grow after the first look.
juce::String readSmallRegularFile (const juce::File& file, int maxBytes)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info
    {};
    if (::stat (path, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return {};

    const int fd = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};

    std::string bytes;
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes)
    {
        // One byte more than allowed, to tell a file that grew since the check.
        bytes.resize (static_cast<size_t> (maxBytes) + 1);
        size_t filled = 0;
        while (filled < bytes.size())
        {
            const auto got = ::read (fd, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<size_t> (got);
        }
        bytes.resize (filled > static_cast<size_t> (maxBytes) ? 0 : filled);
    }
    ::close (fd);
    return juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size()));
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
    const auto home = environmentValue ("HOME");
    switch (checkHome (home))
    {
        case HomeCheck::real: return juce::File (home);
        // A HOME that is set but missing stands for no home (as /nonexistent does for system
        // accounts); only a HOME that says nothing usable defers to the account's entry.
        case HomeCheck::unusable:
            if (isAbsolute (home))
                return {};
            break;
        case HomeCheck::root: break;
    }

    const auto accountEntry = passwordDatabaseHome();
    return checkHome (accountEntry) == HomeCheck::real ? juce::File (accountEntry) : juce::File();
}

juce::File UserFolders::stateHome()
{
    const auto home = accountHome();
    if (home == juce::File())
        return {};

    // A state folder named elsewhere is created only where the user already made room for it.
    if (const auto named = environmentValue ("XDG_STATE_HOME"); isAbsolute (named))
        if (const juce::File folder (named); folder.isDirectory() || folder.isAChildOf (home))
            return folder;

    return home.getChildFile (".local/state");
}

juce::File UserFolders::musicFolder()
{
    const auto home = accountHome();
    if (home == juce::File())
        return {};

    // Lines such as XDG_MUSIC_DIR="$HOME/Music", read as JUCE reads them for its music folder.
    const auto lines = juce::StringArray::fromLines (readSmallRegularFile (home.getChildFile (kUserDirsFile), kMaxUserDirsBytes));
    for (const auto& rawLine : lines)
    {
        const auto line = rawLine.trimStart();
        if (! line.startsWith (kMusicDirKey))
            continue;

        const auto path = line.replace ("$HOME", home.getFullPathName()).fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        // Never the root: the presets folder would be made there.
        if (checkHome (path) == HomeCheck::real)
            return juce::File (path);
    }
    return home.getChildFile ("Music");
}
} // namespace Orvane
