// The end ellipsis is three full stops on the plain and on the markup text path alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/render/render_support.h"
#include "ui/render/ui_render.h"
#include "ui/resources/res_manager.h"

namespace {

using norui::CUIRender;
using platform::RECT;
using rendertest::Surface;
using rendertest::TestHost;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr int kWide = 300;
constexpr int kHigh = 30;

using Painter = std::function<void(Surface&, RECT&, std::u16string_view, platform::UINT)>;

class EllipsisForm : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = rendertest::LoadTestSkin();
    ASSERT_NE(skin_, nullptr);
    host_ = std::make_unique<TestHost>(skin_.get());
    plain_ = [this](Surface& s, RECT& rc, std::u16string_view text, platform::UINT style) {
      CUIRender::PaintText(s.dc(), host_.get(), rc, text, kBlack, u"sans14", style, 0, norui::kPaintNormal);
    };
    markup_ = [this](Surface& s, RECT& rc, std::u16string_view text, platform::UINT style) {
      CUIRender::PaintMarkupText(s.dc(), host_.get(), rc, text, kBlack, nullptr, nullptr, nullptr, u"sans14", style, 0,
                                 norui::kPaintNormal);
    };
  }

  static bool SamePixels(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.height(); ++y) {
      if (a.Row(y, 0, a.width()) != b.Row(y, 0, b.width())) return false;
    }
    return true;
  }

  // The pixels of the last columns of the ink, as many as the ink of the dots drawn alone takes, in
  // the rows where those columns have ink (the paths place the line's baseline differently).
  std::vector<std::vector<uint32_t>> Tail(const Surface& s, std::u16string_view dots) {
    Surface alone(kWide, kHigh, kWhite);
    RECT rc{0, 0, kWide, kHigh};
    plain_(alone, rc, dots, platform::kDtSingleLine);
    const int width = platform::Width(alone.InkBox(kWhite));
    const int right = s.InkBox(kWhite).right;
    std::vector<std::vector<uint32_t>> rows;
    const std::vector<uint32_t> blank(width, kWhite);
    for (int y = 0; y < kHigh; ++y) {
      std::vector<uint32_t> row = s.Row(y, right - width, right);
      if (row != blank) rows.push_back(std::move(row));
    }
    return rows;
  }

  std::vector<std::vector<uint32_t>> DotsAlone(std::u16string_view dots) {
    Surface alone(kWide, kHigh, kWhite);
    RECT rc{0, 0, kWide, kHigh};
    plain_(alone, rc, dots, platform::kDtSingleLine);
    return Tail(alone, dots);
  }

  std::unique_ptr<norui::CUIResManager> skin_;
  std::unique_ptr<TestHost> host_;
  Painter plain_;
  Painter markup_;
};

TEST_F(EllipsisForm, BothTextPathsEndACutLineWithThreeFullStops) {
  // Wide letters, so that the markup path's dots fit where it drops letters for them.
  const std::u16string text = u"mmmmmmmmmmmmmmmmmmmm";
  Surface measure(1, 1, kWhite);
  RECT fit{0, 0, kWide, kHigh};
  plain_(measure, fit, u"mmmmmm", platform::kDtSingleLine | platform::kDtCalcRect);
  ASSERT_LT(platform::Width(fit), kWide);
  const RECT narrow{0, 0, platform::Width(fit), kHigh};

  const std::vector<std::pair<const char*, Painter*>> paths = {{"plain", &plain_}, {"markup", &markup_}};
  for (const auto& [name, paint] : paths) {
    SCOPED_TRACE(name);
    Surface cut(kWide, kHigh, kWhite);
    RECT rc = narrow;
    (*paint)(cut, rc, text, platform::kDtSingleLine | platform::kDtEndEllipsis);
    ASSERT_LE(cut.InkBox(kWhite).right, narrow.right);
    EXPECT_EQ(Tail(cut, u"..."), DotsAlone(u"..."));
    EXPECT_NE(Tail(cut, u"\u2026"), DotsAlone(u"\u2026"));
  }
  // Prefix marks on letters that are cut away underline no dot.
  Surface marked(kWide, kHigh, kWhite);
  RECT rc = narrow;
  plain_(marked, rc, u"m&m&m&m&m&m&m&m&m&m&m&m&m", platform::kDtSingleLine | platform::kDtEndEllipsis);
  EXPECT_EQ(Tail(marked, u"..."), DotsAlone(u"..."));
}

// Pango cuts wrapped text on its last shown line; the dots there are full stops as well.
TEST_F(EllipsisForm, AWrappedPlainTextEndsWithThreeFullStops) {
  const std::u16string text = u"one two three four five six seven eight nine ten";
  Surface measure(1, 1, kWhite);
  RECT line{0, 0, kWide, kHigh};
  plain_(measure, line, u"one two three", platform::kDtSingleLine | platform::kDtCalcRect);
  ASSERT_LT(platform::Width(line), kWide);
  const RECT box{0, 0, platform::Width(line) + 2, 2 * platform::Height(line)};

  Surface cut(kWide, kHigh * 3, kWhite);
  RECT rc = box;
  plain_(cut, rc, text, platform::kDtWordBreak | platform::kDtEndEllipsis);
  bool found = false;
  for (size_t n = 0; n < text.size() && !found; ++n) {
    Surface whole(kWide, kHigh * 3, kWhite);
    rc = box;
    plain_(whole, rc, text.substr(0, n) + u"...", platform::kDtWordBreak);
    found = SamePixels(whole, cut);
  }
  EXPECT_TRUE(found);
}

}  // namespace
