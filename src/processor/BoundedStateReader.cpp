#include "processor/BoundedStateReader.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string>
#include <string_view>

namespace Orvane
{
namespace
{
using ElementKind = BoundedStateReader::ElementKind;
using TagMatch = BoundedStateReader::TagMatch;

constexpr juce::uint32 kLargestCodePoint = 0x10FFFF;
constexpr juce::uint32 kFirstSurrogate = 0xD800;
constexpr juce::uint32 kLastSurrogate = 0xDFFF;
constexpr juce::uint32 kFirstPrintable = 0x20;
// A character reference longer than this is no character of ours ("&#1114111;" has seven
// digits, "&#x10FFFF;" six); leading zeros beyond it are refused with the rest.
constexpr std::size_t kMaxReferenceDigits = 8;
constexpr std::string_view kByteOrderMark { "\xEF\xBB\xBF" };

bool isAllowedControl (juce::uint32 c) { return c == '\t' || c == '\n' || c == '\r'; }

// The characters XML allows in a document, which are also the only ones a character
// reference may name.
bool isDocumentCharacter (juce::uint32 c)
{
    if (c < kFirstPrintable)
        return isAllowedControl (c);
    return c <= kLargestCodePoint && (c < kFirstSurrogate || c > kLastSurrogate);
}

bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; }

bool isNameCharacter (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

char lowerAscii (char c) { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; }

bool equalIgnoringAsciiCase (std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii (a[i]) != lowerAscii (b[i]))
            return false;
    return true;
}

std::string_view nameOf (const juce::Identifier& identifier)
{
    return identifier.getCharPointer().getAddress();
}

bool tagMatches (const ElementKind& kind, std::string_view tag)
{
    switch (kind.match)
    {
        case TagMatch::anyTag: return true;
        case TagMatch::ignoringCase: return equalIgnoringAsciiCase (nameOf (kind.type), tag);
        case TagMatch::exact: break;
    }
    return nameOf (kind.type) == tag;
}

void appendUtf8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out += static_cast<char> (c);
        return;
    }
    char bytes[4];
    const auto count = juce::CharPointer_UTF8::getBytesRequiredFor (static_cast<juce::juce_wchar> (c));
    juce::CharPointer_UTF8 (bytes).write (static_cast<juce::juce_wchar> (c));
    out.append (bytes, count);
}

// One pass over the document with an explicit stack of open elements. Every step moves the
// position forward, so reading costs time in proportion to the document's length; the limits
// bound the tree it builds.
class DocumentParser
{
public:
    DocumentParser (const char* text, std::size_t numBytes, const ElementKind& rootKind)
        : position (text), end (text + numBytes), root (rootKind)
    {}

    juce::ValueTree parse()
    {
        if (std::string_view (position, static_cast<std::size_t> (end - position)).substr (0, kByteOrderMark.size()) == kByteOrderMark)
            position += kByteOrderMark.size();

        if (! skipMisc() || ! startsWith ("<") || ! readStartTag())
            return {};

        while (depth > 0)
        {
            if (position == end)
                return {};
            if (! readContent())
                return {};
        }

        if (! skipMisc() || position != end)
            return {};
        return rootTree;
    }

private:
    struct OpenElement
    {
        const ElementKind* kind; // nullptr: an element being skipped
        juce::ValueTree tree;
        std::string_view tag;
    };

    bool startsWith (std::string_view token) const
    {
        return static_cast<std::size_t> (end - position) >= token.size() && std::memcmp (position, token.data(), token.size()) == 0;
    }

    bool skipSpaces()
    {
        const auto* start = position;
        while (position < end && isSpace (*position))
            ++position;
        return position != start;
    }

    bool skipPast (std::size_t openerLength, std::string_view terminator)
    {
        const std::string_view rest (position + openerLength, static_cast<std::size_t> (end - position) - openerLength);
        const auto found = rest.find (terminator);
        if (found == std::string_view::npos)
            return false;
        position += openerLength + found + terminator.size();
        return true;
    }

    // White space, comments and processing instructions (the declaration among them), as
    // they may stand before and after the root element.
    bool skipMisc()
    {
        for (;;)
        {
            skipSpaces();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // One piece of an open element's content.
    bool readContent()
    {
        if (*position != '<')
            return skipText();
        if (startsWith ("</"))
            return readEndTag();
        if (startsWith ("<!--"))
            return skipPast (4, "-->");
        if (startsWith ("<![CDATA["))
            return skipPast (9, "]]>");
        if (startsWith ("<?"))
            return skipPast (2, "?>");
        return readStartTag();
    }

    // Character data between elements: checked, never kept.
    bool skipText()
    {
        while (position < end && *position != '<')
        {
            if (*position == '&')
            {
                if (! readReference (nullptr))
                    return false;
            }
            else
            {
                ++position;
            }
        }
        return true;
    }

    bool readName (std::string_view& name)
    {
        const auto* start = position;
        if (position == end || ! isNameStart (*position))
            return false;
        while (position < end && isNameCharacter (*position))
        {
            if (static_cast<std::size_t> (++position - start) > BoundedStateReader::kMaxNameBytes)
                return false;
        }
        name = std::string_view (start, static_cast<std::size_t> (position - start));
        return true;
    }

    // After a '&': one of the five named escapes or a numeric character reference, appended
    // to the value when there is one to fill.
    bool readReference (std::string* value)
    {
        ++position;
        static constexpr std::pair<std::string_view, char> kNamedEscapes[] = {
            { "amp;", '&' },
            { "lt;", '<' },
            { "gt;", '>' },
            { "quot;", '"' },
            { "apos;", '\'' },
        };
        for (const auto& [name, character] : kNamedEscapes)
        {
            if (startsWith (name))
            {
                position += name.size();
                if (value != nullptr)
                    *value += character;
                return true;
            }
        }

        if (! startsWith ("#"))
            return false;
        ++position;
        const bool hex = startsWith ("x");
        if (hex)
            ++position;

        juce::uint32 code = 0;
        std::size_t digits = 0;
        for (; position < end && *position != ';'; ++position)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (*position))
                                   : (*position >= '0' && *position <= '9' ? *position - '0' : -1);
            if (digit < 0 || ++digits > kMaxReferenceDigits)
                return false;
            code = code * (hex ? 16u : 10u) + static_cast<juce::uint32> (digit);
        }
        if (position == end || digits == 0 || code > kLargestCodePoint || ! isDocumentCharacter (code))
            return false;
        ++position;
        if (value != nullptr)
            appendUtf8 (*value, code);
        return true;
    }

    // After the '=' and its spaces: a quoted value, decoded into value when it is kept. Plain
    // runs are copied whole, never further than one byte past the longest value.
    bool readQuotedValue (std::string* value)
    {
        if (position == end || (*position != '"' && *position != '\''))
            return false;
        const auto quote = *position++;
        const auto* start = position;
        const auto* runLimit = start + std::min (BoundedStateReader::kMaxValueBytes + 1, static_cast<std::size_t> (end - start));

        for (;;)
        {
            const auto* run = position;
            while (position < runLimit && *position != quote && *position != '&' && *position != '<')
                ++position;
            if (value != nullptr)
                value->append (run, static_cast<std::size_t> (position - run));

            if (static_cast<std::size_t> (position - start) > BoundedStateReader::kMaxValueBytes || position == end
                || *position == '<')
                return false;
            if (*position == quote)
                break;
            if (! readReference (value))
                return false;
        }
        ++position;
        return true;
    }

    const ElementKind* kindOfChild (std::string_view tag) const
    {
        if (depth == 0)
            return tagMatches (root, tag) ? &root : nullptr;

        if (const auto* parent = stack[static_cast<std::size_t> (depth - 1)].kind)
            for (const auto* child : parent->children)
                if (tagMatches (*child, tag))
                    return child;
        return nullptr;
    }

    static int knownAttributeIndex (const ElementKind& kind, std::string_view name)
    {
        for (std::size_t i = 0; i < kind.attributes.size() && i < BoundedStateReader::kMaxKnownAttributes; ++i)
            if (nameOf (kind.attributes[i]) == name)
                return static_cast<int> (i);
        return -1;
    }

    // At a '<' that opens an element: its tag, its attributes, and '>' or "/>".
    bool readStartTag()
    {
        ++position;
        std::string_view tag;
        if (! readName (tag) || ++elements > BoundedStateReader::kMaxElements || depth >= BoundedStateReader::kMaxDepth)
            return false;

        const auto* kind = kindOfChild (tag);
        if (depth == 0 && kind == nullptr)
            return false; // a root element of another kind is no document of ours

        juce::ValueTree tree;
        if (kind != nullptr)
        {
            tree = juce::ValueTree (kind->type);
            if (depth == 0)
                rootTree = tree;
            else
                stack[static_cast<std::size_t> (depth - 1)].tree.appendChild (tree, nullptr);
        }

        std::bitset<BoundedStateReader::kMaxKnownAttributes> seen;
        int attributes = 0;
        for (;;)
        {
            const bool spaced = skipSpaces();
            if (position == end)
                return false;
            if (*position == '>')
            {
                ++position;
                stack[static_cast<std::size_t> (depth++)] = { kind, tree, tag };
                return true;
            }
            if (startsWith ("/>"))
            {
                position += 2;
                return true;
            }

            std::string_view name;
            if (! spaced || ++attributes > BoundedStateReader::kMaxAttributesPerElement || ! readName (name))
                return false;
            skipSpaces();
            if (! startsWith ("="))
                return false;
            ++position;
            skipSpaces();

            const auto index = kind != nullptr ? knownAttributeIndex (*kind, name) : -1;
            if (index < 0)
            {
                if (! readQuotedValue (nullptr))
                    return false;
                continue;
            }

            // A name given twice makes the document ill-formed; which of the two was meant
            // cannot be known.
            if (seen.test (static_cast<std::size_t> (index)))
                return false;
            seen.set (static_cast<std::size_t> (index));

            decoded.clear();
            if (! readQuotedValue (&decoded))
                return false;
            tree.setProperty (kind->attributes[static_cast<std::size_t> (index)],
                              juce::String::fromUTF8 (decoded.data(), static_cast<int> (decoded.size())), nullptr);
        }
    }

    // At "</": the end tag of the innermost open element, with the same name.
    bool readEndTag()
    {
        position += 2;
        std::string_view tag;
        if (! readName (tag) || tag != stack[static_cast<std::size_t> (depth - 1)].tag)
            return false;
        skipSpaces();
        if (! startsWith (">"))
            return false;
        ++position;
        stack[static_cast<std::size_t> (--depth)] = {};
        return true;
    }

    const char* position;
    const char* const end;
    const ElementKind& root;
    juce::ValueTree rootTree;
    std::array<OpenElement, BoundedStateReader::kMaxDepth> stack {};
    int depth = 0;
    int elements = 0;
    std::string decoded; // the kept value being read, reused from one attribute to the next
};
} // namespace

bool BoundedStateReader::isStrictUtf8 (const char* text, std::size_t numBytes) noexcept
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text);
    std::size_t i = 0;
    while (i < numBytes)
    {
        const juce::uint32 lead = bytes[i];
        if (lead < 0x80)
        {
            if (! isDocumentCharacter (lead))
                return false;
            ++i;
            continue;
        }

        // The lead byte gives the length and the smallest code point that needs it, so that
        // a longer form than needed (an overlong form) is refused.
        std::size_t length = 0;
        juce::uint32 code = 0, smallest = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        }
        else
        {
            return false; // a continuation byte without a lead, or a lead of five bytes or more
        }

        if (numBytes - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const juce::uint32 continuation = bytes[i + k];
            if ((continuation & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (continuation & 0x3F);
        }
        if (code < smallest || ! isDocumentCharacter (code))
            return false;
        i += length;
    }
    return true;
}

juce::ValueTree BoundedStateReader::read (const char* utf8Text, std::size_t numBytes, const ElementKind& root)
{
    if (utf8Text == nullptr || numBytes == 0 || numBytes > kMaxDocumentBytes || ! isStrictUtf8 (utf8Text, numBytes))
        return {};
    return DocumentParser (utf8Text, numBytes, root).parse();
}
} // namespace Orvane
