// How deep markup may nest: up to the documented depth a document loads; deeper it is a load error
// with a message, however deep, never a crash of the recursive parse.
#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "ui/resources/markup.h"

namespace {

using norui::CUIMarkup;
using norui::CUIMarkupNode;
using norui::kMaxMarkupDepth;

// depth elements, each inside the one before; the innermost is empty.
std::u16string Nested(uint32_t depth) {
  std::u16string text;
  for (uint32_t i = 1; i < depth; ++i) text += u"<e d=\"" + platform::Utf8ToUtf16(std::to_string(i)) + u"\">";
  text += u"<last/>";
  for (uint32_t i = 1; i < depth; ++i) text += u"</e>";
  return text;
}

std::u16string Repeat(std::u16string_view part, uint32_t times) {
  std::u16string text;
  for (uint32_t i = 0; i < times; ++i) text += part;
  return text;
}

constexpr char16_t kTooDeep[] = u"Elements nested deeper than 256 levels";

TEST(MarkupDepth, UpToTheLimitLoadsAndDeeperIsAnErrorNeverACrash) {
  struct Case {
    const char* what;
    std::u16string text;
    bool loads;
    const char16_t* location;  // how the error location starts: at the first element too deep
  };
  const Case cases[] = {
      {"at the limit", Nested(kMaxMarkupDepth), true, u""},
      {"one deeper", Nested(kMaxMarkupDepth + 1), false, u"last/></e></e>"},
      {"5,000 deep", Nested(5000), false, u"e d=\"257\"><e d=\"258\">"},
      {"100,000 deep", Nested(100000), false, u"e d=\"257\"><e d=\"258\">"},
      {"100,000 never closed", Repeat(u"<a>", 100000), false, u"a><a><a>"},
      {"two chains at the limit, one after the other",
       u"<r>" + Nested(kMaxMarkupDepth - 1) + Nested(kMaxMarkupDepth - 1) + u"</r>", true, u""},
      {"a comment below the limit leaves no element",
       Repeat(u"<a>", kMaxMarkupDepth) + u"<!-- <b/> -->" + Repeat(u"</a>", kMaxMarkupDepth), true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CUIMarkup doc;
    EXPECT_EQ(doc.Load(c.text), c.loads);
    if (c.loads) {
      EXPECT_EQ(std::u16string(doc.GetLastErrorMessage()), u"");
      uint32_t depth = 0;
      for (CUIMarkupNode node = doc.GetRoot(); node.IsValid(); node = node.GetChild()) ++depth;
      EXPECT_EQ(depth, kMaxMarkupDepth);
    } else {
      EXPECT_EQ(std::u16string(doc.GetLastErrorMessage()), kTooDeep);
      const std::u16string location = doc.GetLastErrorLocation();
      EXPECT_EQ(location.substr(0, std::u16string_view(c.location).size()), c.location);
      EXPECT_FALSE(doc.GetRoot().IsValid());
    }
  }
}

TEST(MarkupDepth, ALoadAfterADeepDocumentStartsAtTheTopAgain) {
  CUIMarkup doc;
  EXPECT_FALSE(doc.Load(Nested(kMaxMarkupDepth + 1)));
  ASSERT_TRUE(doc.Load(Nested(kMaxMarkupDepth)));
  EXPECT_EQ(std::u16string(doc.GetRoot().GetAttributeValue(u"d")), u"1");
}

}  // namespace
