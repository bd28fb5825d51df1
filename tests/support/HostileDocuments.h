#pragma once

#include "support/HostileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <pthread.h>
#include <string>
#include <vector>

// Documents a hostile session file or preset could hold, for every reader of outside text: the
// saved state and the user preset files go through the same table.
namespace OrvaneTest
{
struct HostileDocument
{
    std::string what;
    std::string text;
    // A document of ours within every limit, which loads; the rest must be refused. None of
    // them may set depth to 1.9.
    bool readable;
};

// A thread of the size some hosts give their workers; a reader that recursed once per level of
// nesting would run off its end long before any limit.
constexpr std::size_t kSmallStackBytes = 256 * 1024;

// The table, each document at most maxBytes long (a state blob's text, or a preset file).
inline std::vector<HostileDocument> hostileDocuments (std::size_t maxBytes)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OrvaneState>";
    const std::string tail = "</OrvaneState>";
    const std::string depthElement = "<PARAM id=\"depth\" value=\"1.9\"/>";
    const auto wrap = [&] (const std::string& body) { return head + body + tail; };
    // As many units as fit, up to the nesting the reports were made with.
    const auto fitting = [&] (std::size_t unitBytes, std::size_t fixedBytes, std::size_t most = 25000) {
        return std::min (most, (maxBytes - head.size() - tail.size() - fixedBytes) / unitBytes);
    };

    std::vector<HostileDocument> table;
    const std::pair<char, const char*> hidden[] = {
        { '<', "<" },
        { '>', ">" },
        { '/', "/" },
        { '"', "double quote" },
        { '\'', "single quote" },
        { '\0', "NUL" },
    };
    for (const auto& [c, name] : hidden)
    {
        for (const int length : { 2, 3, 4 })
        {
            const auto form = std::string (" through an overlong ") + name + " of " + std::to_string (length) + " bytes";
            // For NUL: one inside a value, which a lenient reader ends the text at.
            const auto withNul = [c = c] (std::string text, std::size_t at) {
                if (c == '\0')
                    text.insert (at, 1, '\0');
                return text;
            };
            const auto quoted = c == '\'' ? std::string ("<PARAM id='depth' value='1.9'/>") : depthElement;
            const auto element = withNul (quoted, quoted.find ("1.9") + 3);
            const auto open = withNul ("<a v=\"/\" w='x'>", 6);
            const auto close = std::string ("</a>");
            const auto openUnit = hideCharacter (open, c, length);
            const auto closeUnit = hideCharacter (close, c, length);

            table.push_back ({ "element" + form, wrap (hideCharacter (element, c, length)), false });
            table.push_back ({ "open nesting" + form, head + repeated (openUnit, fitting (openUnit.size(), 0)), false });
            const auto levels = fitting (openUnit.size() + closeUnit.size(), 0);
            table.push_back ({ "closed nesting" + form, wrap (repeated (openUnit, levels) + repeated (closeUnit, levels)), false });
        }
    }

    // Nesting hidden behind each lexical form that can carry a quote or a bracket past a
    // counter of tags, and in the open.
    const std::pair<const char*, std::string> lexicalForms[] = {
        { "comment", "<!-- \" -->" },
        { "processing instruction", "<?orvane \" ?>" },
        { "CDATA section", "<![CDATA[ \" ]]>" },
        { "quote in an end tag", "<a></a \">" },
        { "entity swallowing a quote", "<a v=\"&#x\"\"/>" },
        { "unknown entity", "<a v=\"&q;\"/>" },
        { "quote outside a value", "<a \"/>" },
        { "end tag in a value", "<OrvaneState v=\"/>\">" },
    };
    const std::string nestingUnit = "<OrvaneState>";
    for (const auto& [what, form] : lexicalForms)
        table.push_back ({ std::string ("nesting behind a ") + what,
                           head + form + repeated (nestingUnit, fitting (nestingUnit.size(), form.size())), false });
    table.push_back ({ "nesting in the open", head + repeated (nestingUnit, fitting (nestingUnit.size(), 0)), false });

    // Many distinct names, which JUCE's parser would each put in its global string pool.
    std::string elements, attributes;
    for (std::size_t n = 0; elements.size() + 16 < maxBytes - head.size() - tail.size() && n < 150000; ++n)
        elements += "<" + distinctName (n) + "/>";
    for (std::size_t n = 0; attributes.size() + 16 < maxBytes - head.size() - tail.size() && n < 150000; ++n)
        attributes += " " + distinctName (n) + "=''";
    table.push_back ({ "distinct element names", wrap (elements), false });
    table.push_back ({ "distinct attribute names", "<OrvaneState" + attributes + ">" + tail, false });

    const std::string nodeUnit = "<Node idx=\"3\"/>";
    table.push_back ({ "40k nodes", wrap ("<EqNodes>" + repeated (nodeUnit, fitting (nodeUnit.size(), 19, 40000)) + "</EqNodes>"), false });
    table.push_back ({ "entity declarations",
                       "<?xml version=\"1.0\"?><!DOCTYPE OrvaneState [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                       "<OrvaneState uiThemeIndex=\"&b;\"/>",
                       false });
    table.push_back ({ "seventeen levels", wrap (repeated ("<a>", 16) + repeated ("</a>", 16)), false });

    // What a reader of ours must still read: within the limits, the element hidden where it
    // is only text.
    table.push_back ({ "sixteen levels", wrap (repeated ("<a>", 15) + repeated ("</a>", 15)), true });
    table.push_back ({ "element in a comment", wrap ("<!--" + depthElement + "-->"), true });
    table.push_back ({ "element in a CDATA section", wrap ("<EqNodes><![CDATA[" + depthElement + "]]></EqNodes>"), true });
    table.push_back ({ "element escaped in a value",
                       wrap ("<a v=\"&lt;PARAM id=&quot;depth&quot; value=&quot;1.9&quot;/&#62;\"/>"), true });
    std::string foreign;
    for (std::size_t n = 0; n < 1000; ++n)
        foreign += "<" + distinctName (n) + " " + distinctName (n + 1) + "='1'/>";
    table.push_back ({ "a thousand foreign elements", wrap (foreign), true });

    for (const auto& document : table)
        EXPECT_LE (document.text.size(), maxBytes) << document.what;
    return table;
}

// Runs work on a thread with a small stack. The calling thread runs whileWaiting over and over
// until the work is done (a message loop for host calls that hold the message thread), or
// just waits.
inline void runOnSmallStack (const std::function<void()>& work, const std::function<void()>& whileWaiting = {})
{
    struct Job
    {
        const std::function<void()>& work;
        std::atomic<bool> done { false };
    } job { work };

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, kSmallStackBytes);
    pthread_t thread;
    const auto started = pthread_create (
        &thread, &attributes,
        [] (void* argument) -> void* {
            auto& j = *static_cast<Job*> (argument);
            j.work();
            j.done = true;
            return nullptr;
        },
        &job);
    pthread_attr_destroy (&attributes);
    ASSERT_EQ (started, 0);

    while (whileWaiting && ! job.done)
        whileWaiting();
    pthread_join (thread, nullptr);
}
} // namespace OrvaneTest
