// Markup text with extreme numbers in its pen, paragraph and line-height tags: layout stays in the
// int range (the sanitizer build halts on any overflow) and what follows still lands where it should.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/strings.h"
#include "tests/render/render_support.h"
#include "ui/render/ui_render.h"

namespace {

using norui::CUIRender;
using platform::RECT;
using rendertest::Surface;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

class MarkupTextExtremes : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = rendertest::LoadTestSkin();
    ASSERT_NE(skin_, nullptr);
    host_ = std::make_unique<rendertest::TestHost>(skin_.get());
  }

  RECT Paint(Surface& s, RECT rc, std::u16string_view text, platform::UINT style) {
    CUIRender::PaintMarkupText(s.dc(), host_.get(), rc, text, kBlack, nullptr, nullptr, nullptr, u"sans14", style, 0,
                               norui::kPaintNormal);
    return rc;
  }

  std::unique_ptr<norui::CUIResManager> skin_;
  std::unique_ptr<rendertest::TestHost> host_;
};

TEST_F(MarkupTextExtremes, TagValuesAtTheIntEndsLayOutWithoutOverflow) {
  const char16_t* const texts[] = {
      u"a<x 2147483647>b<x 2147483647>c",
      u"<x -2147483648>a<x -2147483648>b\nc",
      u"a<x 2147483647><x 2147483647><x 2147483647>\nc",
      u"<x 99999999999999>a<x -99999999999999>b",
      u"<p 2147483647>a</p><p -2147483648>b\nc",
      u"<p 2147483647><p 2147483647>a\nb\nc",
      u"<y 2147483647>a\n<y 2147483647>b\n<y 2147483647>c",
      u"<y -2147483648>a\n<y -2147483648>b\n<y -2147483648>c\n<y -2147483648>d",
  };
  const platform::UINT styles[] = {0, platform::kDtWordBreak, platform::kDtSingleLine | platform::kDtCenter,
                                   platform::kDtVCenter | platform::kDtRight, platform::kDtBottom};
  for (const char16_t* text : texts) {
    for (const platform::UINT style : styles) {
      SCOPED_TRACE(platform::Utf16ToUtf8(text) + " style " + std::to_string(style));
      Surface probe(1, 1, kWhite);
      const RECT measured = Paint(probe, RECT{0, 0, 200, 60}, text, style | platform::kDtCalcRect);
      EXPECT_LE(measured.right, 200);
      Surface s(200, 60, kWhite);
      Paint(s, RECT{0, 0, 200, 60}, text, style);
    }
  }
}

TEST_F(MarkupTextExtremes, APenPushedFarOutStartsTheNextLineAtTheLeft) {
  // The pen is sent out of reach to either side; the next line starts again at the left edge and
  // draws there.
  for (const char16_t* text : {u"<x 2147483647><x 2147483647>\nW", u"<x -2147483648><x -2147483648>\nW"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(text));
    Surface s(200, 60, kWhite);
    Paint(s, RECT{0, 0, 200, 60}, text, 0);
    const RECT ink = s.InkBox(kWhite);
    EXPECT_FALSE(platform::IsRectEmpty(ink));
    EXPECT_LT(ink.left, 20);
    EXPECT_GT(ink.top, 0);
  }
}

}  // namespace
