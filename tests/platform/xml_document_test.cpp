/*
 * Checks the XML document class on both of its parsers: how nodes, attributes and offsets are
 * reported, and what remains after a failed load, a clear or an append. A test typically loads a
 * short literal, takes the first top-level node from the document, and gathers it and its later
 * siblings with one helper. A null node both ends a sibling list and stands for an absent child,
 * so the walks need no other end mark. Where the parsers differ, a constant picks the branch at
 * run time, so both branches must compile on both systems.
 */
#include "platform/xml_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/strings.h"

namespace {

using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeKind;

// Collects the given node and the siblings after it. Pass a first child to get a whole level; a
// null node gives an empty list.
std::vector<XmlNode> Children(XmlNode first) {
  std::vector<XmlNode> nodes;
  for (XmlNode node = first; !node.IsNull(); node = node.NextSibling()) nodes.push_back(node);
  return nodes;
}

std::string U8(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// Where the header leaves the DOM its own way: pugixml (Linux) keeps where each node and a fault lie
// in the text and takes a top level of several nodes as it stands; MSXML (Windows) keeps no
// positions and refuses such a top level.
#ifdef _WIN32
constexpr bool kMsxml = true;
#else
constexpr bool kMsxml = false;
#endif

TEST(XmlDocument, EveryKindOfNodeHasItsDomNameAndValue) {
  constexpr std::string_view kText =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE List [ <!ENTITY e \"x\"> ]>"
      "<List><a> t </a>t<![CDATA[<c>]]><!-- note --><?target data here?></List>";
  XmlDocument document;
  ASSERT_TRUE(document.Load(kText));
  EXPECT_TRUE(document.Verdict().ok);
  EXPECT_TRUE(document.Verdict().description.empty());

  const std::vector<XmlNode> top = Children(document.FirstChild());
  // Stops the test before top[2] is indexed if a node is missing.
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].Kind(), XmlNodeKind::kDeclaration);
  EXPECT_EQ(top[0].Name(), u"xml");
  // The declaration's version and encoding are not its value; they are reached as attributes.
  EXPECT_EQ(top[0].Value(), u"");
  EXPECT_EQ(top[1].Kind(), XmlNodeKind::kDocumentType);
  EXPECT_EQ(top[1].Name(), u"List");
  EXPECT_EQ(top[1].Value(), u"");
  EXPECT_EQ(top[2].Kind(), XmlNodeKind::kElement);

  // The rows follow the order of the nodes inside List. The comment keeps its outer spaces, while
  // the instruction's value starts after the space that ends its target.
  struct Expected {
    XmlNodeKind kind;
    std::u16string name;
    std::u16string value;
  } expected[] = {
      {XmlNodeKind::kElement, u"a", u""},
      {XmlNodeKind::kText, u"#text", u"t"},
      {XmlNodeKind::kCData, u"#cdata-section", u"<c>"},
      {XmlNodeKind::kComment, u"#comment", u" note "},
      {XmlNodeKind::kProcessingInstruction, u"target", u"data here"},
  };
  const std::vector<XmlNode> children = Children(top[2].FirstChild());
  // The loop indexes both lists by the same i, so their lengths must agree first.
  ASSERT_EQ(children.size(), std::size(expected));
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(U8(expected[i].name));
    EXPECT_EQ(children[i].Kind(), expected[i].kind);
    EXPECT_EQ(children[i].Name(), expected[i].name);
    EXPECT_EQ(children[i].Value(), expected[i].value);
    EXPECT_TRUE(children[i].Attributes().empty());
  }
  // Text that is not white space only is kept as it stands.
  EXPECT_EQ(children[0].FirstChild().Value(), u" t ");
}

TEST(XmlDocument, WhiteSpaceOnlyTextIsDropped) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("\n<List>\r\n  <a>  </a>\t<b/> </List>\n"));
  const XmlNode list = document.FirstChild();
  // The list starts with the node itself, so a size of 1 means the line break after the root left
  // no sibling. The one before it is gone too, or FirstChild would not be List.
  ASSERT_EQ(Children(list).size(), 1u);
  EXPECT_EQ(list.Name(), u"List");
  const std::vector<XmlNode> children = Children(list.FirstChild());
  ASSERT_EQ(children.size(), 2u);
  // Two spaces between the tags leave no child at all, not a text node with an empty value.
  EXPECT_TRUE(children[0].FirstChild().IsNull());
  EXPECT_EQ(children[1].Name(), u"b");
}

TEST(XmlDocument, AttributesComeInDocumentOrderWithReferencesResolved) {
  XmlDocument document;
  // The declaration names UTF-16 although the text is handed over as single bytes; the load must
  // still succeed and report the name as written.
  ASSERT_TRUE(document.Load("<?xml version='1.0' encoding='UTF-16'?><e z=\"&amp;1\" a='&#x4E2D;'/>"));
  const std::vector<XmlNode> top = Children(document.FirstChild());
  ASSERT_EQ(top.size(), 2u);
  const std::vector<platform::XmlAttribute> declaration = top[0].Attributes();
  ASSERT_EQ(declaration.size(), 2u);
  EXPECT_EQ(declaration[1].name, u"encoding");
  EXPECT_EQ(declaration[1].value, u"UTF-16");
  const std::vector<platform::XmlAttribute> attributes = top[1].Attributes();
  ASSERT_EQ(attributes.size(), 2u);
  // z before a shows that the order is the document's, not the alphabet's. The reference &amp;1
  // becomes the two characters &1, and &#x4E2D; becomes one.
  EXPECT_EQ(attributes[0].name, u"z");
  EXPECT_EQ(attributes[0].value, u"&1");
  EXPECT_EQ(attributes[1].name, u"a");
  EXPECT_EQ(attributes[1].value, u"\u4E2D");
}

TEST(XmlDocument, NamesAndTextsAreUtf16) {
  XmlDocument document;
  // The element's name is three UTF-8 bytes and one UTF-16 unit. The last character of the text
  // takes four bytes and comes back as a surrogate pair, so the value is four units long.
  ASSERT_TRUE(document.Load("<\xE5\x8D\x87>\xE7\xBA\xA7 \xF0\x9F\x98\x80</\xE5\x8D\x87>"));
  EXPECT_EQ(document.FirstChild().Name(), u"\u5347");
  EXPECT_EQ(document.FirstChild().FirstChild().Value(), u"\u7EA7 \U0001F600");
}

TEST(XmlDocument, OffsetsPointIntoTheText) {
  constexpr std::string_view kText = "<List>\n  <a>x</a>\n  <!--c-->\n</List>";
  if (kMsxml) {
    XmlDocument document;
    ASSERT_TRUE(document.Load(kText));
    const XmlNode list = document.FirstChild();
    EXPECT_EQ(list.SourceOffset(), -1);
    EXPECT_EQ(list.FirstChild().SourceOffset(), -1);
    EXPECT_EQ(list.FirstChild().FirstChild().SourceOffset(), -1);
    return;
  }
  // The line of the text on which an offset lies, counted from 0.
  const auto line = [&kText](ptrdiff_t offset) {
    // A failed EXPECT does not end the test, so an offset of -1 is still raised to 0 below to keep
    // the iterator inside the text.
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, static_cast<ptrdiff_t>(kText.size()));
    return std::count(kText.begin(), kText.begin() + std::max<ptrdiff_t>(offset, 0), '\n');
  };
  XmlDocument document;
  ASSERT_TRUE(document.Load(kText));
  const XmlNode list = document.FirstChild();
  const std::vector<XmlNode> children = Children(list.FirstChild());
  ASSERT_EQ(children.size(), 2u);
  // Comparing lines leaves open whether an offset points at the bracket or at the name after it:
  // for a these are 9 and 10, both after one line break.
  EXPECT_EQ(line(list.SourceOffset()), 0);
  EXPECT_EQ(line(children[0].SourceOffset()), 1);
  EXPECT_EQ(line(children[1].SourceOffset()), 2);
  const ptrdiff_t text = children[0].FirstChild().SourceOffset();
  EXPECT_EQ(line(text), 1);
  // For text the offset must be exact, here 12. Without the max, -1 would turn into a huge
  // position and substr would throw.
  EXPECT_EQ(kText.substr(static_cast<size_t>(std::max<ptrdiff_t>(text, 0)), 1), "x");
}

TEST(XmlDocument, AFaultyTextLeavesTheDocumentEmptyWithTheVerdict) {
  // The offsets are lower bounds, since a parser may notice a fault later than it begins. In the
  // first text 10 is the bracket of the cut-off end tag; in the second 9 is where the wrong end
  // tag starts.
  struct Case {
    std::string_view text;
    size_t faultAtLeast;  // the fault lies at or after this offset
  } cases[] = {
      {"<List><a>x</a", 10},
      {"<List><a></List>", 9},
      {"<List><?xml version='1.0'?></List>", 6},
      {"<List a='1' a></List>", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XmlDocument document;
    // A good document goes in first, so that the null first child at the end proves the failed
    // load removed the old tree.
    ASSERT_TRUE(document.Load("<Old/>"));
    EXPECT_FALSE(document.Load(c.text));
    EXPECT_FALSE(document.Verdict().ok);
    EXPECT_FALSE(document.Verdict().description.empty());
    if (kMsxml) {
      EXPECT_EQ(document.Verdict().offset, -1);
    } else {
      EXPECT_GE(document.Verdict().offset, static_cast<ptrdiff_t>(c.faultAtLeast));
      // The end of the text itself is allowed, as a cut-off text may be found faulty there.
      EXPECT_LE(document.Verdict().offset, static_cast<ptrdiff_t>(c.text.size()));
    }
    EXPECT_TRUE(document.FirstChild().IsNull());
  }
}

TEST(XmlDocument, TheTopLevelReachesTheCallerAsItStands) {
  // pugixml does not refuse several elements or text beside them: the caller sees them all. MSXML
  // refuses the text like any other that is no document.
  XmlDocument document;
  if (kMsxml) {
    ASSERT_TRUE(document.Load("<Old/>"));
    EXPECT_FALSE(document.Load("<a/>text<b/><![CDATA[c]]>"));
    EXPECT_FALSE(document.Verdict().ok);
    EXPECT_TRUE(document.FirstChild().IsNull());
    return;
  }
  ASSERT_TRUE(document.Load("<a/>text<b/><![CDATA[c]]>"));
  const std::vector<XmlNode> top = Children(document.FirstChild());
  // The four nodes are a, the text, b and the CDATA section, in that order.
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[1].Kind(), XmlNodeKind::kText);
  EXPECT_EQ(top[2].Name(), u"b");
  EXPECT_EQ(top[3].Kind(), XmlNodeKind::kCData);
}

TEST(XmlDocument, ClearAndAppendMakeADocumentOfOneEmptyElement) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<!-- c --><List><a/></List>"));
  // Taken before the clear, to show that Clear drops the nodes but leaves the verdict's ok as the
  // load set it.
  const platform::XmlParseVerdict verdict = document.Verdict();
  document.Clear();
  EXPECT_TRUE(document.FirstChild().IsNull());
  EXPECT_EQ(document.Verdict().ok, verdict.ok);
  const XmlNode made = document.AppendElement(u"Update\u5217");
  EXPECT_EQ(made.Kind(), XmlNodeKind::kElement);
  EXPECT_EQ(made.Name(), u"Update\u5217");
  EXPECT_TRUE(made.FirstChild().IsNull());
  // An element made by a call has no place in a text, so it reports -1 with pugixml as well.
  EXPECT_EQ(made.SourceOffset(), -1);
  EXPECT_TRUE(document.FirstChild() == made);
  EXPECT_TRUE(made.NextSibling().IsNull());
}

TEST(XmlDocument, ANodeReachedTwiceIsOneNode) {
  XmlDocument document;
  ASSERT_TRUE(document.Load("<List><a/><!--c--><b>t</b></List>"));
  const XmlNode list = document.FirstChild();
  // The comment counts as a sibling, so b is two steps after a.
  const XmlNode b = list.FirstChild().NextSibling().NextSibling();
  EXPECT_TRUE(b == document.FirstChild().FirstChild().NextSibling().NextSibling());
  EXPECT_FALSE(b == list.FirstChild());
  EXPECT_TRUE(b.FirstChild() == b.FirstChild());
  // Handles taken before an append still answer, and the same node as before.
  const XmlNode appended = document.AppendElement(u"Next");
  // The new element joins the top level right after List.
  EXPECT_TRUE(list.NextSibling() == appended);
  EXPECT_EQ(b.FirstChild().Value(), u"t");
}

TEST(XmlDocument, NoNodeAnswersEmptily) {
  const XmlNode none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_EQ(none.Kind(), XmlNodeKind::kNone);
  EXPECT_EQ(none.Name(), u"");
  EXPECT_EQ(none.Value(), u"");
  EXPECT_TRUE(none.Attributes().empty());
  EXPECT_TRUE(none.FirstChild().IsNull());
  EXPECT_TRUE(none.NextSibling().IsNull());
  EXPECT_EQ(none.SourceOffset(), -1);
  const XmlDocument empty;
  EXPECT_TRUE(empty.FirstChild().IsNull());
  // A document that has loaded nothing is not ok, although no fault was met.
  EXPECT_FALSE(empty.Verdict().ok);
}

}  // namespace
