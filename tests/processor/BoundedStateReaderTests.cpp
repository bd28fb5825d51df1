/*
 * Tests a bounded XML reader that turns a byte buffer into a juce::ValueTree, keeping only the
 * elements and attributes named by a tree of ElementKind descriptions. One test document kind is
 * built once, and every read goes through it. The tests cover the strict UTF-8 check on its own
 * and which content is kept, dropped or renamed. They check that malformed or foreign documents
 * give an invalid tree, and that each limit accepts a document exactly at it but refuses one just
 * past it. The last test shows that unknown names are skipped without allocating.
 */
#include "processor/BoundedStateReader.h"
#include "support/AllocationCounter.h"
#include "support/HostileDocuments.h"

#include <gtest/gtest.h>

#include <string>

using Orvane::BoundedStateReader;

namespace
{
using Kind = BoundedStateReader::ElementKind;
using TagMatch = BoundedStateReader::TagMatch;

// A small document kind of its own: a root with two attributes, children "Item" with one, and
// a list whose children are kept whatever their tag.
struct TestKinds
{
    // Each kind gives a tag, how that tag is matched, the attribute names kept, and the child
    // kinds allowed; Item allows no children, so anything nested in it is dropped.
    Kind item { "Item", TagMatch::exact, { "v" }, {} };
    // With anyTag, a child of List is kept whatever its tag and stored under the name Entry, as
    // the Whatever element below shows.
    Kind entry { "Entry", TagMatch::anyTag, { "v" }, {} };
    // Children are held by pointer into this same object, so the object must outlive every read;
    // that is why it is a function-local static below.
    Kind list { "List", TagMatch::exact, {}, { &entry } };
    // The root tag is matched ignoring case, and only attributes a and b are kept; Entry is
    // allowed only under List, never directly under Root.
    Kind root { "Root", TagMatch::ignoringCase, { "a", "b" }, { &item, &list } };
};

const Kind& testRoot()
{
    // Built on the first call and kept for the rest of the program, so the pointers between kinds
    // stay valid.
    static const TestKinds kinds;
    return kinds.root;
}

// Passes size() explicitly, so the reader sees embedded NUL bytes instead of stopping at them; the
// NUL case relies on this.
juce::ValueTree read (const std::string& text) { return BoundedStateReader::read (text.data(), text.size(), testRoot()); }

std::string repeated (const std::string& unit, std::size_t count) { return OrvaneTest::repeated (unit, count); }

// Non-shortest forms, surrogates, code points above U+10FFFF, cut-off sequences and lone
// continuation bytes are refused. So are control characters, except tab, line feed and carriage
// return.
TEST (StrictUtf8, AcceptsOnlyTheShortestFormsOfCharactersADocumentMayHold)
{
    const struct
    {
        const char* what;
        std::string bytes;
        bool accepted;
    } cases[] = {
        { "ASCII with tab, line feed and carriage return", "a <b>\t\n\r", true },
        { "two bytes", "\xC2\x80\xDF\xBF", true },
        { "three bytes", "\xE0\xA0\x80\xEF\xBF\xBD", true },
        { "last before the surrogates", "\xED\x9F\xBF", true },
        { "first after the surrogates", "\xEE\x80\x80", true },
        { "four bytes up to U+10FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true },
        { "NUL", std::string ("a\0b", 3), false },
        { "other control characters", "a\x01", false },
        { "escape", "\x1B", false },
        { "overlong NUL", "\xC0\x80", false },
        { "overlong of two bytes", "\xC1\xBF", false },
        { "overlong of three bytes", "\xE0\x9F\xBF", false },
        { "overlong of four bytes", "\xF0\x8F\xBF\xBF", false },
        { "first surrogate", "\xED\xA0\x80", false },
        { "last surrogate", "\xED\xBF\xBF", false },
        { "above U+10FFFF", "\xF4\x90\x80\x80", false },
        { "five-byte lead", "\xF8\x88\x80\x80\x80", false },
        { "lone continuation", "a\x80", false },
        { "lead without its continuation", "a\xC3", false },
        { "three-byte form cut short", "\xE2\x82", false },
        { "continuation replaced by ASCII", "\xE2\x82<", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BoundedStateReader::isStrictUtf8 (c.bytes.data(), c.bytes.size()), c.accepted) << c.what;
}

// The reader passes over a byte-order mark, the declaration, comments, text, a CDATA section and a
// processing instruction. It drops attribute c, the Item nested in Item, Other with everything
// under it, and the Item written inside CDATA, which is only text.
TEST (BoundedStateReader, KeepsTheNamedElementsAndAttributesWithTheirValuesDecoded)
{
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- saved -->\r\n"
                             "<root a=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;\" b='caf\xC3\xA9 \"x\"' c=\"gone\">\r\n"
                             "  <Item v=\"1\" w=\"2\"><Item v=\"nested, not kept\"/></Item>\r\n"
                             "  <Other v=\"3\"><Item v=\"under an unknown element\"/></Other>\r\n"
                             "  text &amp; <![CDATA[ <Item v=\"4\"/> ]]> <?note ?>\r\n"
                             "  <List><Whatever v=\"5\"/><Entry v = \"6\" /></List>\r\n"
                             "</root >\r\n<!-- end -->\r\n";

    const auto tree = read (text);
    ASSERT_TRUE (tree.isValid());
    // The stored type is the kind's own name, even though the document wrote the root tag in lower
    // case.
    EXPECT_EQ (tree.getType().toString(), "Root");
    // Named entities and decimal and hex references are decoded, including one that needs four
    // bytes in UTF-8; the single-quoted value keeps its double quotes as they are.
    EXPECT_EQ (tree.getProperty ("a").toString(), juce::String::fromUTF8 ("<>&\"'AB\xF0\x9F\x98\x80"));
    EXPECT_EQ (tree.getProperty ("b").toString(), juce::String::fromUTF8 ("caf\xC3\xA9 \"x\""));
    EXPECT_EQ (tree.getNumProperties(), 2);

    ASSERT_EQ (tree.getNumChildren(), 2);
    const auto item = tree.getChild (0);
    EXPECT_EQ (item.getType().toString(), "Item");
    EXPECT_EQ (item.getProperty ("v").toString(), "1");
    EXPECT_EQ (item.getNumProperties(), 1);
    // Attribute w is not in Item's list, and the nested Item is not kept.
    EXPECT_EQ (item.getNumChildren(), 0);

    const auto list = tree.getChild (1);
    EXPECT_EQ (list.getType().toString(), "List");
    ASSERT_EQ (list.getNumChildren(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (list.getChild (i).getType().toString(), "Entry") << i;
    EXPECT_EQ (list.getChild (0).getProperty ("v").toString(), "5");
    EXPECT_EQ (list.getChild (1).getProperty ("v").toString(), "6");

    // A root element written in one line with nothing around it reads the same.
    EXPECT_TRUE (read ("<Root/>").isValid());
}

TEST (BoundedStateReader, RefusesWhatIsNotWellFormedOrNotOfTheKind)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        { "empty", "" },
        { "only a declaration", "<?xml version=\"1.0\"?>" },
        { "another root", "<Other/>" },
        { "text before the root", "x<Root/>" },
        { "text after the root", "<Root/>x" },
        { "a second root", "<Root/><Root/>" },
        { "unclosed root", "<Root>" },
        { "unclosed child", "<Root><Item></Root>" },
        { "end tag of another element", "<Root><Item></Other></Root>" },
        { "end tag without a start", "<Root></Item></Root>" },
        { "document type", "<!DOCTYPE Root><Root/>" },
        { "other declaration", "<Root><!ELEMENT x></Root>" },
        { "unterminated comment", "<Root><!-- </Root>" },
        { "unterminated section", "<Root><![CDATA[ </Root>" },
        { "unterminated instruction", "<Root><? </Root>" },
        { "no space between attributes", "<Root a=\"1\"b=\"2\"/>" },
        { "unquoted value", "<Root a=1/>" },
        { "attribute without a value", "<Root a/>" },
        { "unterminated value", "<Root a=\"1/>" },
        { "mismatched quotes", "<Root a=\"1'/>" },
        { "'<' in a value", "<Root a=\"<\"/>" },
        { "a named attribute given twice", "<Root a=\"1\" a=\"2\"/>" },
        { "a name starting with a digit", "<Root><1a/></Root>" },
        { "a name beyond ASCII", "<Root><caf\xC3\xA9/></Root>" },
        { "unknown entity", "<Root a=\"&nbsp;\"/>" },
        { "entity in capitals", "<Root a=\"&AMP;\"/>" },
        { "entity without its end", "<Root a=\"&amp\"/>" },
        { "reference to NUL", "<Root a=\"&#0;\"/>" },
        { "reference to a control character", "<Root a=\"&#x1B;\"/>" },
        { "reference to a surrogate", "<Root a=\"&#xD800;\"/>" },
        { "reference above U+10FFFF", "<Root a=\"&#x110000;\"/>" },
        { "reference without digits", "<Root a=\"&#;\"/>" },
        { "reference with too many digits", "<Root a=\"&#000000065;\"/>" },
        { "hexadecimal reference in capitals", "<Root a=\"&#X41;\"/>" },
        { "bad reference in text", "<Root>&#0;</Root>" },
        { "stray '&' in text", "<Root>a & b</Root>" },
    };

    // Each case must give an invalid tree, never a partial one. Refusals cover the document's
    // shape, mismatched tags, declarations other than the opening one, attribute syntax, names
    // that start with a digit or leave ASCII, and references. Only the five lower-case named
    // entities pass, and a reference is refused for its digit count even when its value would be
    // allowed.
    for (const auto& c : cases)
        EXPECT_FALSE (read (c.text).isValid()) << c.what;
}

// Each limit is checked as it is reached: a document at the limit is read, one step beyond it
// is refused.
TEST (BoundedStateReader, EachLimitHoldsAtItsEdge)
{
    // levels counts the root, so nested(n) is n elements deep: Root plus n - 1 nested x elements.
    const auto nested = [] (std::size_t levels) {
        return "<Root>" + repeated ("<x>", levels - 1) + repeated ("</x>", levels - 1) + "</Root>";
    };
    // count includes the root, so elements(n) holds Root and n - 1 empty x children.
    const auto elements = [] (std::size_t count) { return "<Root>" + repeated ("<x/>", count - 1) + "</Root>"; };
    // distinctName gives every attribute its own name, so only the attribute count can cause a
    // refusal, not a repeat.
    const auto attributes = [] (std::size_t count) {
        std::string text = "<Root";
        for (std::size_t i = 0; i < count; ++i)
            text += " " + OrvaneTest::distinctName (i) + "=''";
        return text + "/>";
    };
    // The name limit is checked on an unknown child element, so it applies even to names that are
    // skipped.
    const auto name = [] (std::size_t bytes) { return "<Root><" + std::string (bytes, 'n') + "/></Root>"; };
    const auto knownValue = [] (std::size_t bytes) { return "<Root a=\"" + std::string (bytes, '7') + "\"/>"; };
    // Attribute z is not kept, yet its value is still measured against the same limit as a kept
    // one.
    const auto unknownValue = [] (std::size_t bytes) { return "<Root z=\"" + std::string (bytes, '7') + "\"/>"; };
    // A reference counts with the bytes it is written in.
    const auto escapedValue = [] (std::size_t bytes) { return "<Root a=\"" + repeated ("&amp;", bytes / 5) + "\"/>"; };
    // Pads a comment with dashes so the whole document is exactly bytes long; the size limit
    // counts every byte, including those of comments.
    const auto size = [] (std::size_t bytes) {
        const std::string open = "<Root><!--", close = "--></Root>";
        return open + std::string (bytes - open.size() - close.size(), '-') + close;
    };

    const struct
    {
        const char* what;
        std::string atLimit, beyond;
    } cases[] = {
        { "depth", nested (BoundedStateReader::kMaxDepth), nested (BoundedStateReader::kMaxDepth + 1) },
        { "elements", elements (BoundedStateReader::kMaxElements), elements (BoundedStateReader::kMaxElements + 1) },
        { "attributes", attributes (BoundedStateReader::kMaxAttributesPerElement),
          attributes (BoundedStateReader::kMaxAttributesPerElement + 1) },
        { "name", name (BoundedStateReader::kMaxNameBytes), name (BoundedStateReader::kMaxNameBytes + 1) },
        { "known value", knownValue (BoundedStateReader::kMaxValueBytes), knownValue (BoundedStateReader::kMaxValueBytes + 1) },
        { "unknown value", unknownValue (BoundedStateReader::kMaxValueBytes), unknownValue (BoundedStateReader::kMaxValueBytes + 1) },
        { "escaped value", escapedValue (BoundedStateReader::kMaxValueBytes), escapedValue (BoundedStateReader::kMaxValueBytes + 5) },
        { "size", size (BoundedStateReader::kMaxDocumentBytes), size (BoundedStateReader::kMaxDocumentBytes + 1) },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (read (c.atLimit).isValid()) << c.what;
        EXPECT_FALSE (read (c.beyond).isValid()) << c.what;
    }

    // The value kept at the limit is the whole value.
    EXPECT_EQ (read (knownValue (BoundedStateReader::kMaxValueBytes)).getProperty ("a").toString().length(),
               static_cast<int> (BoundedStateReader::kMaxValueBytes));
}

// Unknown names are checked and passed over: no identifier, no string, no tree is made for
// them, however many distinct names a document holds.
TEST (BoundedStateReader, UnknownNamesAreSkippedWithoutBeingKept)
{
    // The root plus kMaxElements - 1 children reaches the element limit exactly. Every child
    // carries the most attributes allowed, and all the names are distinct and unknown.
    std::string text = "<Root a=\"1\">";
    std::size_t names = 0;
    for (int element = 0; element < BoundedStateReader::kMaxElements - 1; ++element)
    {
        text += "<" + OrvaneTest::distinctName (names++);
        for (int attribute = 0; attribute < BoundedStateReader::kMaxAttributesPerElement; ++attribute)
            text += " " + OrvaneTest::distinctName (names++) + "='1'";
        text += "/>";
    }
    text += "</Root>";
    // Makes sure the document is within the size limit, so an invalid result could not hide behind
    // a size refusal.
    ASSERT_LE (text.size(), BoundedStateReader::kMaxDocumentBytes);
    // Tens of thousands of distinct names: keeping anything per name would push the count far past
    // the bound below.
    ASSERT_GT (names, 60000u);

    // The kinds are built before counting.
    testRoot();
    // Counts allocations until it goes out of scope; count() is taken right after the read, so
    // only the read is measured.
    OrvaneTest::ScopedAllocationCounter allocations;
    const auto tree = read (text);
    const auto allocated = allocations.count();

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getNumChildren(), 0);
    EXPECT_EQ (tree.getProperty ("a").toString(), "1");
    // The root's tree and its one value.
    EXPECT_LT (allocated, 16u);
}
} // namespace
