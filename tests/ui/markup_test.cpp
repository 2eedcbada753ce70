/*
 * Pins down the markup parser through its public interface: each test loads a short text, then
 * walks nodes from the root and compares names, values, counts or the recorded error. A successful
 * load gives a tree linked by first child and next sibling; a failed one leaves a message, a
 * location and no valid root. The tests also fix the tolerated irregularities, such as unclosed
 * elements at the end, surplus attributes and text behind a stray closing tag, so a stricter
 * parser would fail here. Encodings are covered by loading one text from differently encoded
 * bytes.
 */
#include "ui/resources/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings.h"

namespace {

using norui::CUIMarkup;
using norui::CUIMarkupNode;

// Null becomes visible text, because a string cannot be built from null and because null and empty
// differ here: an invalid node answers null, a missing attribute of a valid node an empty string.
std::u16string S(const char16_t* text) { return text == nullptr ? u"<null>" : std::u16string(text); }

std::string U8(const char16_t* text) { return platform::Utf16ToUtf8(S(text)); }

TEST(Markup, EntitiesAreDecodedUnlessKept) {
  const std::u16string text = u"<a v=\"&amp; &lt; &gt; &quot; &apos;\" n=\"&nbsp;x\" w=\"2\">&lt;b&gt;</a>";
  CUIMarkup decoded;
  ASSERT_TRUE(decoded.Load(text));
  CUIMarkupNode root = decoded.GetRoot();
  EXPECT_EQ(S(root.GetAttributeValue(u"v")), u"& < > \" '");
  // Only the five predefined entities are decoded; an unknown one stays as written.
  EXPECT_EQ(S(root.GetAttributeValue(u"n")), u"&nbsp;x");
  EXPECT_EQ(S(root.GetAttributeValue(u"w")), u"2");  // offsets behind a shortened value stay valid
  EXPECT_EQ(S(root.GetValue()), u"<b>");

  CUIMarkup kept;
  kept.SetKeepEntities(true);
  ASSERT_TRUE(kept.Load(text));
  root = kept.GetRoot();
  // With entities kept, values must come back exactly as they stand in the source.
  EXPECT_EQ(S(root.GetAttributeValue(u"v")), u"&amp; &lt; &gt; &quot; &apos;");
  EXPECT_EQ(S(root.GetAttributeValue(u"n")), u"&nbsp;x");
  EXPECT_EQ(S(root.GetValue()), u"&lt;b&gt;");
}

TEST(Markup, EntityAtTheEndOfAValueKeepsTheClosingQuote) {
  // Decoding shortens the first value from six characters to two, yet the parser must still find
  // the quote that closes it. The second value decodes to a quote itself, which must not be taken
  // for the end.
  CUIMarkup doc(u"<a x=\"a&amp;\" y=\"&quot;\"/>");
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid()) << U8(doc.GetLastErrorMessage());
  EXPECT_EQ(S(root.GetAttributeValue(u"x")), u"a&");
  EXPECT_EQ(S(root.GetAttributeValue(u"y")), u"\"");
  EXPECT_EQ(root.GetAttributeCount(), 2);
}

TEST(Markup, DecodedTextBeforeAChildEndsAtItsLastCharacter) {
  CUIMarkup doc(u"<a>x&amp;y<b/></a>");
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid());
  // Seven source characters become three; nothing of the longer original may remain before the
  // child.
  EXPECT_EQ(S(root.GetValue()), u"x&y");
  EXPECT_EQ(S(root.GetChild().GetName()), u"b");
}

TEST(Markup, NamesMatchWithoutCaseButClosingTagsWithCase) {
  CUIMarkup doc(u"<Window Text=\"hi\"><Button name=\"b\"/></Window>");
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid());
  // Lookups ignore case for attributes and for elements, while GetName returns the spelling of the
  // source.
  EXPECT_EQ(S(root.GetAttributeValue(u"TEXT")), u"hi");
  EXPECT_EQ(S(root.GetAttributeValue(u"text")), u"hi");
  EXPECT_EQ(S(root.GetChild(u"BUTTON").GetAttributeValue(u"NAME")), u"b");
  EXPECT_EQ(S(root.GetName()), u"Window");

  CUIMarkup wrongCase;
  EXPECT_FALSE(wrongCase.Load(u"<Window></window>"));
  EXPECT_EQ(S(wrongCase.GetLastErrorMessage()), u"Unmatched closing tag");
  // The location starts at the name, after the slash.
  EXPECT_EQ(S(wrongCase.GetLastErrorLocation()), u"window>");
  EXPECT_FALSE(wrongCase.GetRoot().IsValid());
}

// The location is the rest of the text from where parsing stopped, so it is empty when the text
// ran out.
struct ErrorCase {
  const char16_t* text;
  const char16_t* message;
  const char16_t* location;
};

TEST(Markup, ErrorsNameTheirCauseAndPlace) {
  // The place shows how far a token was read. In data-x the hyphen is no name character, so the
  // error starts there, after "data". In </ab> the a matches the open element and only "b>" is
  // left over, while </c> fails at its first character.
  const ErrorCase cases[] = {
      {u"text<a/>", u"Expected start tag", u"text<a/>"},
      {u"<a/>tail", u"Expected start tag", u"tail"},
      {u"<a><b/>tail</a>", u"Expected start tag", u"tail</a>"},
      {u"<a><b><c/>", u"Expected start tag", u""},
      {u"<abc", u"Error parsing element name", u""},
      {u"<a data-x=\"1\"/>", u"Error while parsing attributes", u"-x=\"1\"/>"},
      {u"<a x.y=\"1\"/>", u"Error while parsing attributes", u".y=\"1\"/>"},
      {u"<a x=1/>", u"Expected attribute value", u"1/>"},
      {u"<a x='1'/>", u"Expected attribute value", u"'1'/>"},
      {u"<a x=\"1", u"Error while parsing attribute string", u""},
      {u"<a x=\"1\"/ >", u"Expected start-tag closing", u"/ >"},
      {u"<a x=\"1\" ?>", u"Error while parsing attributes", u"?>"},
      {u"<a><b><c>text", u"Expected end-tag start", u""},
      {u"<a><b></c></b></a>", u"Unmatched closing tag", u"c></b></a>"},
      {u"<a></a", u"Unmatched closing tag", u""},
      {u"<a></ab>", u"Unmatched closing tag", u"b>"},
  };
  for (const ErrorCase& c : cases) {
    CUIMarkup doc;
    EXPECT_FALSE(doc.Load(c.text)) << U8(c.text);
    EXPECT_EQ(S(doc.GetLastErrorMessage()), S(c.message)) << U8(c.text);
    EXPECT_EQ(S(doc.GetLastErrorLocation()), S(c.location)) << U8(c.text);
    EXPECT_FALSE(doc.GetRoot().IsValid());
    // After a failure even the placeholder element, which a successful load counts, is gone.
    EXPECT_EQ(doc.GetElementCount(), 0u);
  }
}

TEST(Markup, ErrorLocationHoldsAtMost49Characters) {
  // Longer than the limit, so that the cut shows: 49 of the 80 characters remain.
  const std::u16string tail(80, u'z');
  CUIMarkup doc;
  EXPECT_FALSE(doc.Load(u"<a/>" + tail));
  EXPECT_EQ(S(doc.GetLastErrorLocation()), tail.substr(0, 49));
  // A later successful load clears the error.
  EXPECT_TRUE(doc.Load(u"<a/>"));
  EXPECT_EQ(S(doc.GetLastErrorMessage()), u"");
  EXPECT_EQ(S(doc.GetLastErrorLocation()), u"");
}

TEST(Markup, DeclarationsAndCommentsAreSkipped) {
  // The <a/> inside a comment must not become an element, and <!----> is a complete, empty
  // comment. Line breaks between the siblings must not count as stray text.
  CUIMarkup doc(
      u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- first -->\r\n<Window>"
      u"<!-- between <a/> -->\r\n<A/>\r\n<!---->\r\n<B/></Window>");
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid()) << U8(doc.GetLastErrorMessage());
  EXPECT_EQ(S(root.GetName()), u"Window");
  EXPECT_EQ(S(root.GetChild().GetName()), u"A");
  EXPECT_EQ(S(root.GetChild().GetSibling().GetName()), u"B");
  EXPECT_FALSE(root.GetChild().GetSibling().GetSibling().IsValid());
  EXPECT_EQ(doc.GetElementCount(), 4u);  // the placeholder and three elements
}

TEST(Markup, UnclosedRootAtTheEndLoads) {
  // The end of the text closes the root, even with white space after the last child.
  CUIMarkup withChildren(u"<Window size=\"1,2\"><Label text=\"a\"/>\r\n");
  ASSERT_TRUE(withChildren.GetRoot().IsValid()) << U8(withChildren.GetLastErrorMessage());
  EXPECT_EQ(S(withChildren.GetRoot().GetAttributeValue(u"size")), u"1,2");
  EXPECT_EQ(S(withChildren.GetRoot().GetChild().GetAttributeValue(u"text")), u"a");

  CUIMarkup withText(u"<Window>text");
  ASSERT_TRUE(withText.GetRoot().IsValid());
  EXPECT_EQ(S(withText.GetRoot().GetName()), u"Window");
  EXPECT_EQ(S(withText.GetRoot().GetValue()), u"text");

  // Two elements may still be open at the end if the inner one holds only text. One level deeper,
  // <a><b><c>text is an error in the table of ErrorsNameTheirCauseAndPlace.
  CUIMarkup childOfRoot(u"<Window><Label>abc");
  ASSERT_TRUE(childOfRoot.GetRoot().IsValid());
  EXPECT_EQ(S(childOfRoot.GetRoot().GetChild().GetName()), u"Label");
  EXPECT_EQ(S(childOfRoot.GetRoot().GetChild().GetValue()), u"abc");
}

TEST(Markup, SeventyAttributesYieldSixtyFour) {
  std::u16string text = u"<a";
  for (int i = 1; i <= 70; ++i) {
    // Names count from 1 but indexes from 0, so index 63 is a64, the last attribute kept.
    text += u" a" + platform::Utf8ToUtf16(std::to_string(i)) + u"=\"v" + platform::Utf8ToUtf16(std::to_string(i)) + u"\"";
  }
  text += u"/>";
  CUIMarkup doc(text);
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid());
  // Attributes beyond the 64th are dropped without failing the load.
  EXPECT_EQ(root.GetAttributeCount(), 64);
  EXPECT_EQ(S(root.GetAttributeName(63)), u"a64");
  EXPECT_EQ(S(root.GetAttributeValue(63)), u"v64");
  EXPECT_EQ(S(root.GetAttributeValue(u"a64")), u"v64");
  for (int i = 65; i <= 70; ++i) {
    EXPECT_EQ(S(root.GetAttributeValue(platform::Utf8ToUtf16("a" + std::to_string(i)))), u"") << i;
  }
  // An index out of range, on either side, gives an empty string on a valid node, not null.
  EXPECT_EQ(S(root.GetAttributeName(64)), u"");
  EXPECT_EQ(S(root.GetAttributeValue(-1)), u"");
}

TEST(Markup, AttributesWithSpacesAroundTheEqualsSignAndEmptyValues) {
  CUIMarkup doc(u"<a x = \"1\"\ty\t=\t\"\" z=\"3\" ><b/></a>");
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid()) << U8(doc.GetLastErrorMessage());
  ASSERT_EQ(root.GetAttributeCount(), 3);
  EXPECT_EQ(S(root.GetAttributeName(0)), u"x");
  EXPECT_EQ(S(root.GetAttributeValue(0)), u"1");
  EXPECT_EQ(S(root.GetAttributeName(1)), u"y");
  // An empty value still counts as an attribute. Its value looks the same as that of a missing
  // one, so only the count or the name by index tells them apart.
  EXPECT_EQ(S(root.GetAttributeValue(1)), u"");
  EXPECT_EQ(S(root.GetAttributeValue(u"z")), u"3");
  EXPECT_TRUE(root.HasAttributes());
  // The child does not take over its parent's attributes.
  EXPECT_FALSE(root.GetChild().HasAttributes());
  EXPECT_EQ(S(root.GetAttributeValue(u"missing")), u"");
}

TEST(Markup, AttributeValueIntoABuffer) {
  CUIMarkup doc(u"<a name=\"abcdef\"/>");
  CUIMarkupNode root = doc.GetRoot();
  char16_t buffer[8];
  // The filler shows which characters the call has written.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  ASSERT_TRUE(root.GetAttributeValue(u"NAME", buffer, 8));
  // The room after the six characters is filled with zeros. The explicit length is needed because
  // a plain comparison would stop at the first zero.
  EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"abcdef\0\0", 8));
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // A value that does not fit is cut and the call still returns true, so a caller who needs a
  // terminator must leave room for one.
  ASSERT_TRUE(root.GetAttributeValue(u"name", buffer, 4));
  EXPECT_EQ(std::u16string(buffer, 8), u"abcd####");  // not terminated
  EXPECT_FALSE(root.GetAttributeValue(u"other", buffer, 8));
}

TEST(Markup, TextKeepsItsWhiteSpace) {
  CUIMarkup doc(u"<a>  x \t y \r\n</a>");
  EXPECT_EQ(S(doc.GetRoot().GetValue()), u"  x \t y \r\n");
  CUIMarkup nested(u"<a>\r\n  <b>one</b>\r\n  <c/>\r\n</a>");
  CUIMarkupNode root = nested.GetRoot();
  // An element's value is only the text before its first child; white space after a child is not
  // added to it.
  EXPECT_EQ(S(root.GetValue()), u"\r\n  ");
  EXPECT_EQ(S(root.GetChild().GetValue()), u"one");
  // An element without content has an empty value, not null.
  EXPECT_EQ(S(root.GetChild(u"c").GetValue()), u"");
}

TEST(Markup, TreeIsLinkedInDocumentOrder) {
  CUIMarkup doc(u"<r><a><a1/><a2/></a><b/><a id=\"second\"/></r><top2/>");
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid());
  EXPECT_TRUE(root.HasChildren());
  CUIMarkupNode a = root.GetChild();
  EXPECT_EQ(S(a.GetChild().GetName()), u"a1");
  EXPECT_EQ(S(a.GetChild().GetSibling().GetName()), u"a2");
  EXPECT_FALSE(a.GetChild().GetSibling().GetSibling().IsValid());
  // The search passes over b and, as everywhere for names, ignores case.
  EXPECT_EQ(S(a.GetSibling(u"A").GetAttributeValue(u"id")), u"second");
  EXPECT_FALSE(a.GetSibling(u"a1").IsValid());  // only later siblings are searched
  EXPECT_FALSE(root.GetChild(u"a1").IsValid());  // only direct children
  EXPECT_FALSE(a.GetChild().HasChildren());
  // The top level may hold several elements; GetRoot gives the first and the others are its
  // siblings.
  EXPECT_EQ(S(root.GetSibling().GetName()), u"top2");
  // Seven elements and the placeholder.
  EXPECT_EQ(doc.GetElementCount(), 8u);
}

TEST(Markup, RestOfTheTextAfterAClosingTagAtTheTopIsIgnored) {
  CUIMarkup doc;
  // A closing tag with nothing open ends the parse successfully, whereas plain text at the same
  // place is an error, as <a/>tail shows.
  EXPECT_TRUE(doc.Load(u"<a/></x>anything <"));
  EXPECT_EQ(S(doc.GetRoot().GetName()), u"a");
}

TEST(Markup, WhiteSpaceOnlyLoadsWithoutRoot) {
  CUIMarkup doc;
  // A successful load does not promise a root, so callers have to check GetRoot().IsValid() as
  // well.
  EXPECT_TRUE(doc.Load(u" \r\n\t "));
  EXPECT_FALSE(doc.GetRoot().IsValid());
  EXPECT_TRUE(doc.Load(u""));
  EXPECT_FALSE(doc.GetRoot().IsValid());
}

TEST(Markup, InvalidNodesAnswerNothing) {
  // A default node belongs to no document. Navigation from it gives another invalid node, so calls
  // can be chained without a check at each step, but the strings at the end may be null.
  CUIMarkupNode node;
  EXPECT_FALSE(node.IsValid());
  EXPECT_EQ(node.GetName(), nullptr);
  EXPECT_EQ(node.GetValue(), nullptr);
  EXPECT_FALSE(node.GetChild().IsValid());
  EXPECT_FALSE(node.GetChild(u"a").IsValid());
  EXPECT_FALSE(node.GetSibling().IsValid());
  EXPECT_FALSE(node.HasChildren());
  EXPECT_FALSE(node.HasAttributes());
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetAttributeName(0), nullptr);
  EXPECT_EQ(node.GetAttributeValue(0), nullptr);
  EXPECT_EQ(node.GetAttributeValue(u"a"), nullptr);
  char16_t buffer[4];
  EXPECT_FALSE(node.GetAttributeValue(u"a", buffer, 4));
}

TEST(Markup, ElementArrayGrowsByHalfPlusFiveHundred) {
  std::u16string text = u"<r>";
  for (int i = 0; i < 600; ++i) text += u"<e/>";
  text += u"</r>";
  CUIMarkup doc;
  ASSERT_TRUE(doc.Load(u"<r/>"));
  EXPECT_EQ(doc.GetElementCapacity(), 500u);
  ASSERT_TRUE(doc.Load(text));
  // The placeholder, r and 600 children.
  EXPECT_EQ(doc.GetElementCount(), 602u);
  // One growth step from 500: 500 + 250 + 500 = 1250, enough for all 602.
  EXPECT_EQ(doc.GetElementCapacity(), 1250u);
  doc.Release();
  EXPECT_EQ(doc.GetElementCount(), 0u);
  // Release gives up the array itself, not just its contents.
  EXPECT_EQ(doc.GetElementCapacity(), 0u);
  EXPECT_FALSE(doc.GetRoot().IsValid());
}

// Writes each code unit in the chosen byte order, with an optional mark in front: FF FE for
// little-endian, FE FF for big-endian. The two halves of a surrogate pair keep their order; only
// the bytes within each are swapped.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text, bool bigEndian, bool mark) {
  std::vector<uint8_t> out;
  const auto put = [&](char16_t c) {
    if (bigEndian) {
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c & 0xFF));
    } else {
      out.push_back(static_cast<uint8_t>(c & 0xFF));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  };
  if (mark) put(0xFEFF);
  for (char16_t c : text) put(c);
  return out;
}

TEST(Markup, ThreeEncodingsOfLoadFromMem) {
  // The last character of the attribute lies outside the basic plane: a surrogate pair in UTF-16
  // and four bytes in UTF-8, so both paths must handle more than one unit per character.
  const std::u16string text = u"<Window text=\"更新维斯克浏览器 \U0001F600\">内容</Window>";
  const std::string utf8 = platform::Utf16ToUtf8(text);
  const auto* bytes8 = reinterpret_cast<const uint8_t*>(utf8.data());

  CUIMarkup doc;
  ASSERT_TRUE(doc.LoadFromMem(bytes8, utf8.size(), norui::kMarkupUtf8));
  EXPECT_EQ(S(doc.GetRoot().GetAttributeValue(u"text")), u"更新维斯克浏览器 \U0001F600");
  EXPECT_EQ(S(doc.GetRoot().GetValue()), u"内容");

  // The UTF-8 mark has to be skipped; left in the text, it would stand before the first start tag.
  const std::string withMark = "\xEF\xBB\xBF" + utf8;
  ASSERT_TRUE(doc.LoadFromMem(reinterpret_cast<const uint8_t*>(withMark.data()), withMark.size(), 0));
  EXPECT_EQ(S(doc.GetRoot().GetName()), u"Window");

  // The same UTF-8 bytes must also decode correctly when declared as ANSI.
  ASSERT_TRUE(doc.LoadFromMem(bytes8, utf8.size(), norui::kMarkupAnsi));
  EXPECT_EQ(S(doc.GetRoot().GetValue()), u"内容");

  // Both orders are loaded with the same constant, so the mark alone decides how the bytes are
  // read.
  for (bool big : {false, true}) {
    std::vector<uint8_t> bytes = Utf16Bytes(text, big, true);
    ASSERT_TRUE(doc.LoadFromMem(bytes.data(), bytes.size(), norui::kMarkupUtf16)) << big;
    EXPECT_EQ(S(doc.GetRoot().GetAttributeValue(u"text")), u"更新维斯克浏览器 \U0001F600");
    EXPECT_EQ(S(doc.GetRoot().GetValue()), u"内容");
    bytes.push_back(0x41);  // an odd last byte is not part of any code unit
    ASSERT_TRUE(doc.LoadFromMem(bytes.data(), bytes.size(), 7));
    EXPECT_EQ(S(doc.GetRoot().GetValue()), u"内容");
  }

  const std::vector<uint8_t> unmarked = Utf16Bytes(text, false, false);
  // UTF-16 without a mark is refused, and the failure also removes the root of the document loaded
  // before.
  EXPECT_FALSE(doc.LoadFromMem(unmarked.data(), unmarked.size(), norui::kMarkupUtf16));
  EXPECT_FALSE(doc.GetRoot().IsValid());
  const uint8_t one[] = {0xFF};
  // One byte is too short for a mark, while a mark alone counts as an empty document: it loads,
  // but without a root.
  EXPECT_FALSE(doc.LoadFromMem(one, 1, norui::kMarkupUtf16));
  const uint8_t markOnly[] = {0xFE, 0xFF};
  EXPECT_TRUE(doc.LoadFromMem(markOnly, 2, norui::kMarkupUtf16));
  EXPECT_FALSE(doc.GetRoot().IsValid());
}

TEST(Markup, UnicodeLettersAreNameCharacters) {
  // Letters of other scripts, digits, underscore and colon may form names; hyphen and dot may not,
  // as the error table shows.
  CUIMarkup doc(u"<控件 名字=\"值\" é_1:x=\"2\"/>");
  CUIMarkupNode root = doc.GetRoot();
  ASSERT_TRUE(root.IsValid()) << U8(doc.GetLastErrorMessage());
  EXPECT_EQ(S(root.GetName()), u"控件");
  EXPECT_EQ(S(root.GetAttributeValue(u"名字")), u"值");
  EXPECT_EQ(S(root.GetAttributeValue(u"é_1:x")), u"2");
}

TEST(Markup, NodesOfAReloadedDocumentSeeTheNewContent) {
  CUIMarkup doc(u"<a x=\"1\"/>");
  EXPECT_EQ(S(doc.GetRoot().GetAttributeValue(u"x")), u"1");
  ASSERT_TRUE(doc.Load(u"<b x=\"2\"><c/></b>"));
  // The root is fetched again after the reload; no node is held across it.
  EXPECT_EQ(S(doc.GetRoot().GetName()), u"b");
  EXPECT_EQ(S(doc.GetRoot().GetAttributeValue(u"x")), u"2");
}

}  // namespace
