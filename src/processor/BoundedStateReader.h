#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <vector>

namespace Orvane
{
// Reads the XML documents this plug-in writes (the saved state inside a host's blob and the
// user preset files) from bytes that may come from anyone, into a value tree that holds only
// the elements and attributes the caller names.
//
// The text must be strict UTF-8 first: overlong forms, surrogates, code points above U+10FFFF,
// NUL and the other control characters XML forbids are refused before any markup is looked
// at, so no character can stand in for a '<' or a quote. The markup is then read in one pass
// without recursion, every limit checked as it is reached: what the plug-in's writer emits (an
// optional declaration, elements with attributes, the five named escapes and numeric
// character references, white space) plus comments, processing instructions and CDATA
// sections a person editing a file by hand may add. Document type declarations and anything
// else are refused.
//
// Elements and attributes the caller does not name are checked and skipped without ever being
// turned into a juce::Identifier: identifiers enter JUCE's process-wide string pool, which a
// document with a hundred thousand distinct names would otherwise fill one sorted insertion at
// a time. Any thread; the reader keeps no state between calls.
class BoundedStateReader
{
public:
    // The largest state the plug-in writes has 37 elements, 15 attributes on one element,
    // names of 23 bytes and values of 48 bytes (a preset name), in about 3.5 KiB of text.
    // The limits leave that plenty of room and keep any document cheap to read.
    static constexpr std::size_t kMaxDocumentBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxElements = 1024;
    static constexpr int kMaxAttributesPerElement = 64;
    static constexpr std::size_t kMaxNameBytes = 128;
    static constexpr std::size_t kMaxValueBytes = 1024;

    enum class TagMatch
    {
        exact,
        ignoringCase,
        anyTag
    };

    // One kind of element the reader keeps: the tree type it becomes, how its tag is matched,
    // the attributes kept (at most kMaxKnownAttributes) and the kinds its children may be.
    // The first child kind that matches a child's tag wins.
    struct ElementKind
    {
        juce::Identifier type;
        TagMatch match = TagMatch::exact;
        std::vector<juce::Identifier> attributes;
        std::vector<const ElementKind*> children;
    };
    static constexpr std::size_t kMaxKnownAttributes = 64;

    // The tree of the document's root element, or an invalid tree when the document is
    // refused: not strict UTF-8, not well formed, beyond a limit, or a root element that
    // does not match the root kind.
    static juce::ValueTree read (const char* utf8Text, std::size_t numBytes, const ElementKind& root);

    // Whether the bytes are UTF-8 in its shortest forms, of characters XML allows (no NUL,
    // no control character but tab, line feed and carriage return, no surrogate, nothing
    // above U+10FFFF).
    static bool isStrictUtf8 (const char* text, std::size_t numBytes) noexcept;
};
} // namespace Orvane
