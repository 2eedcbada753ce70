// Drawing image descriptions onto offscreen surfaces and reading the pixels back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/render_support.h"
#include "ui/render/ui_render.h"

namespace {

using norui::CUIRender;
using platform::RECT;
using rendertest::Surface;
using rendertest::TestHost;

constexpr uint32_t kWhite = 0xFFFFFFFF;

// quad.png: 4 x 4 opaque, pixel (x, y) = red x*60+10, green y*60+10, blue 100.
constexpr uint32_t Quad(int x, int y) {
  return 0xFF000000u | (static_cast<uint32_t>(x * 60 + 10) << 16) | (static_cast<uint32_t>(y * 60 + 10) << 8) | 100u;
}
// columns.png and opaque.png, row 0: column x = red x*20+5, green 50, blue 200, opaque.
constexpr uint32_t Column(int x) { return 0xFF000000u | (static_cast<uint32_t>(x * 20 + 5) << 16) | (50u << 8) | 200u; }

class ImageDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = rendertest::LoadTestSkin();
    ASSERT_NE(skin_, nullptr);
    host_ = std::make_unique<TestHost>(skin_.get());
  }

  bool Draw(Surface& s, const RECT& rc, std::u16string_view description, std::u16string_view modifier = {}) {
    return CUIRender::DrawImageDescription(s.dc(), host_.get(), rc, RECT{0, 0, s.width(), s.height()}, description,
                                           modifier);
  }

  std::unique_ptr<norui::CUIResManager> skin_;
  std::unique_ptr<TestHost> host_;
};

TEST_F(ImageDrawing, BareNameStretchesTheWholeImageOverTheControl) {
  Surface s(10, 10, kWhite);
  ASSERT_TRUE(Draw(s, RECT{1, 1, 9, 9}, u"IDB_Quad"));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(s.at(1 + 2 * x, 1 + 2 * y), Quad(x, y));
      EXPECT_EQ(s.at(2 + 2 * x, 2 + 2 * y), Quad(x, y));
    }
  }
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{1, 1, 9, 9}));
}

TEST_F(ImageDrawing, DestAnchoredToTheRightAndBottomEdges) {
  Surface s(40, 30, kWhite);
  ASSERT_TRUE(Draw(s, RECT{0, 0, 40, 30}, u"file='IDB_Quad' dest='-6,0,-2,4'"));
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{34, 0, 38, 4}));
  s.Fill(kWhite);
  ASSERT_TRUE(Draw(s, RECT{0, 0, 40, 30}, u"file='IDB_Quad' dest='2,-5,6,-1'"));
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{2, 25, 6, 29}));
  // Beyond the control's right and bottom: held at its edges, the image squeezed into what is left.
  s.Fill(kWhite);
  ASSERT_TRUE(Draw(s, RECT{0, 0, 20, 20}, u"file='IDB_Quad' dest='16,16,24,24'"));
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{16, 16, 20, 20}));
  EXPECT_EQ(s.at(16, 16), Quad(0, 0));
  EXPECT_EQ(s.at(19, 19), Quad(3, 3));
}

TEST_F(ImageDrawing, SourceZeroMeansTheWholeImageAndTheModifierOverridesIt) {
  Surface s(4, 4, kWhite);
  ASSERT_TRUE(Draw(s, RECT{0, 0, 4, 4}, u"file='IDB_Quad' source='0,0,0,0'"));
  EXPECT_EQ(s.at(3, 0), Quad(3, 0));
  EXPECT_EQ(s.at(0, 3), Quad(0, 3));
  ASSERT_TRUE(Draw(s, RECT{0, 0, 4, 4}, u"file='IDB_Quad' source='0,0,1,1'", u"source='3,2,4,3'"));
  EXPECT_EQ(s.CountNot(Quad(3, 2)), 0);
}

TEST_F(ImageDrawing, SeveralImagesInOneDescription) {
  Surface s(8, 2, kWhite);
  // The first image is drawn with its own dest when the second file is met.
  ASSERT_TRUE(Draw(s, RECT{0, 0, 8, 2}, u"file='IDB_Quad' dest='0,0,2,2' file='IDB_Opaque' dest='4,0,6,2' "
                                        u"source='0,0,1,1'"));
  EXPECT_EQ(s.at(0, 0), Quad(0, 0));
  EXPECT_EQ(s.at(1, 1), Quad(2, 2));
  EXPECT_EQ(s.at(4, 0), Column(0));
  EXPECT_EQ(s.at(5, 1), Column(0));
  EXPECT_EQ(s.at(3, 0), kWhite);
  // res names an image without drawing the one before.
  s.Fill(kWhite);
  ASSERT_TRUE(Draw(s, RECT{0, 0, 8, 2}, u"res='IDB_Quad' res='IDB_Opaque' source='0,0,1,1'"));
  EXPECT_EQ(s.CountNot(Column(0)), 0);
}

TEST_F(ImageDrawing, ResultsForMissingEmptyAndOutsideImages) {
  Surface s(10, 10, kWhite);
  EXPECT_FALSE(Draw(s, RECT{0, 0, 10, 10}, u"IDB_Nowhere"));
  EXPECT_FALSE(Draw(s, RECT{0, 0, 10, 10}, u""));
  EXPECT_FALSE(CUIRender::DrawImageDescription(s.dc(), nullptr, RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}, u"IDB_Quad"));
  EXPECT_FALSE(CUIRender::DrawImageDescription(nullptr, host_.get(), RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}, u"IDB_Quad"));
  // Outside the paint rectangle, or a dest outside the control: nothing to do, which is success.
  EXPECT_TRUE(CUIRender::DrawImageDescription(s.dc(), host_.get(), RECT{0, 0, 10, 10}, RECT{20, 20, 30, 30},
                                              u"IDB_Nowhere"));
  EXPECT_TRUE(Draw(s, RECT{0, 0, 10, 10}, u"file='IDB_Nowhere' dest='12,0,14,4'"));
  EXPECT_EQ(s.CountNot(kWhite), 0);
}

// Rectangles at the ends of the int range, as the render-image fuzz target found them: their numbers
// are held to the image reach, and no width, nine-grid piece or copy overflows.
TEST_F(ImageDrawing, ExtremeRectanglesAreHeldToTheImageReach) {
  struct Case {
    const char16_t* description;
    RECT ink;
  };
  const Case cases[] = {
      // dest reaches far left: its visible end shows the image's last column.
      {u"file='IDB_Quad' dest='-2147483646,0,2,8'", {0, 2, 4, 10}},
      // The top-left corner's part starts far below the image: nothing of it to draw.
      {u"file='IDB_Columns' source='0,2147483647,10,20' corner='2,1,2,0' fade='254'", {}},
      // The image is a sliver at the right end of a part reaching far left: less than a pixel of it.
      {u"file='IDB_Opaque' source='-2147483648,0,10,1' dest='0,0,3,3'", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.description, c.description + std::char_traits<char16_t>::length(c.description)));
    Surface s(12, 12, kWhite);
    EXPECT_TRUE(Draw(s, RECT{2, 2, 10, 10}, c.description));
    EXPECT_TRUE(s.InkBox(kWhite) == c.ink);
  }
  Surface s(12, 12, kWhite);
  ASSERT_TRUE(Draw(s, RECT{2, 2, 10, 10}, cases[0].description));
  EXPECT_EQ(s.at(3, 2), Quad(3, 0));
  EXPECT_EQ(s.at(3, 9), Quad(3, 3));
}

TEST_F(ImageDrawing, OnlyThePaintRectangleIsTouched) {
  Surface s(8, 8, kWhite);
  // A tiled image: tiles outside the paint rectangle are skipped, and the clip-free surface shows it.
  ASSERT_TRUE(CUIRender::DrawImageDescription(s.dc(), host_.get(), RECT{0, 0, 8, 8}, RECT{2, 2, 4, 4},
                                              u"file='IDB_Quad' source='0,0,1,1' xtiled='true' ytiled='true'"));
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{2, 2, 4, 4}));
}

TEST_F(ImageDrawing, FadeKeepsTheLowEightBits) {
  Surface faded300(1, 1, 0xFF000000);
  Surface faded44(1, 1, 0xFF000000);
  ASSERT_TRUE(Draw(faded300, RECT{0, 0, 1, 1}, u"file='IDB_Opaque' source='9,0,10,1' fade='300'"));
  ASSERT_TRUE(Draw(faded44, RECT{0, 0, 1, 1}, u"file='IDB_Opaque' source='9,0,10,1' fade='44'"));
  EXPECT_EQ(faded300.at(0, 0), faded44.at(0, 0));
  // 44/255 of red 185 over black.
  const uint32_t red = (faded300.at(0, 0) >> 16) & 0xFF;
  EXPECT_NEAR(static_cast<int>(red), 185 * 44 / 255, 1);
}

// corner='2,0,2,0' on a destination 1 pixel wide. With alpha the left piece is cut to 1 pixel and
// the right piece, 2 pixels wide, starts 1 pixel left of the destination; opaque pieces are not cut.
TEST_F(ImageDrawing, OnePixelDestinationWithSideCorners) {
  Surface blended(5, 1, kWhite);
  ASSERT_TRUE(CUIRender::DrawImageDescription(blended.dc(), host_.get(), RECT{0, 0, 5, 1}, RECT{0, 0, 5, 1},
                                              u"file='IDB_Columns' source='0,0,10,1' corner='2,0,2,0' dest='2,0,3,1'"));
  EXPECT_EQ(blended.Row(0, 0, 5), (std::vector<uint32_t>{kWhite, Column(8), Column(9), kWhite, kWhite}));

  Surface copied(5, 1, kWhite);
  ASSERT_TRUE(CUIRender::DrawImageDescription(copied.dc(), host_.get(), RECT{0, 0, 5, 1}, RECT{0, 0, 5, 1},
                                              u"file='IDB_Opaque' source='0,0,10,1' corner='2,0,2,0' dest='2,0,3,1'"));
  EXPECT_EQ(copied.Row(0, 0, 5), (std::vector<uint32_t>{kWhite, Column(8), Column(9), Column(1), kWhite}));
}

TEST_F(ImageDrawing, TilesRepeatTheSourceAndCutTheLastOne) {
  for (const char16_t* image : {u"IDB_Opaque", u"IDB_Columns"}) {
    Surface s(27, 1, kWhite);
    const std::u16string description = std::u16string(u"file='") + image + u"' source='0,0,10,1' xtiled='true'";
    ASSERT_TRUE(CUIRender::DrawImageDescription(s.dc(), host_.get(), RECT{1, 0, 26, 1}, RECT{0, 0, 27, 1}, description));
    std::vector<uint32_t> expected{kWhite};
    for (int x = 0; x < 25; ++x) expected.push_back(Column(x % 10));
    expected.push_back(kWhite);
    EXPECT_EQ(s.Row(0, 0, 27), expected);
  }
}

TEST_F(ImageDrawing, TiledBordersAndAHole) {
  Surface s(12, 3, kWhite);
  // Borders 2 wide left and right; the top piece tiles its 6-column middle over 8 columns.
  ASSERT_TRUE(CUIRender::DrawImageDescription(s.dc(), host_.get(), RECT{0, 0, 12, 3}, RECT{0, 0, 12, 3},
                                              u"file='IDB_Opaque' source='0,0,10,2' corner='2,1,2,0' hole='true' "
                                              u"xtiled='true'"));
  std::vector<uint32_t> top{Column(0), Column(1)};
  for (int x = 0; x < 8; ++x) top.push_back(Column(2 + x % 6));
  top.push_back(Column(8));
  top.push_back(Column(9));
  EXPECT_EQ(s.Row(0, 0, 12), top);
  // The centre (columns 2 to 9 of rows 1 and 2) stays untouched; the sides stretch row 1 down.
  EXPECT_EQ(s.Row(1, 2, 10), std::vector<uint32_t>(8, kWhite));
  EXPECT_EQ(s.Row(2, 2, 10), std::vector<uint32_t>(8, kWhite));
  EXPECT_EQ(s.at(0, 2), Column(0));
  EXPECT_EQ(s.at(11, 2), Column(9));
}

TEST_F(ImageDrawing, AlphaImagesBlendAndOpaqueOnesCopy) {
  Surface s(1, 1, kWhite);
  // Row 1 of columns.png is half transparent: blended over white.
  ASSERT_TRUE(Draw(s, RECT{0, 0, 1, 1}, u"file='IDB_Columns' source='0,1,1,2'"));
  const uint32_t p = s.at(0, 0);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 5 * 128 / 255 + 255 - 128, 2);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 200 * 128 / 255 + 255 - 128, 2);
  // Opaque copies replace the pixels, alpha included.
  Surface clear(2, 2, 0);
  ASSERT_TRUE(Draw(clear, RECT{0, 0, 2, 2}, u"file='IDB_Opaque' source='3,0,5,2'"));
  EXPECT_EQ(clear.at(0, 0), Column(3));
  EXPECT_EQ(clear.at(1, 1), Column(4));
}

TEST_F(ImageDrawing, MaskColourIsKeyedOutOnBothPaths) {
  Surface plain(2, 1, kWhite);
  ASSERT_TRUE(Draw(plain, RECT{0, 0, 2, 1}, u"file='IDB_Keyed' mask='#ffff00ff'"));
  EXPECT_EQ(plain.at(0, 0), kWhite);
  EXPECT_EQ(plain.at(1, 0), 0xFF0000FFu);

  // The scaled form keeps its pixels and keys the mask colour while drawing.
  auto skin = rendertest::LoadTestSkin();
  TestHost host(skin.get());
  Surface scaled(2, 1, kWhite);
  ASSERT_TRUE(CUIRender::DrawImageDescription(scaled.dc(), &host, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1},
                                              u"file='IDB_Keyed' mask='#ffff00ff' scale='true'"));
  ASSERT_NE(skin->GetImage(u"IDB_Keyed")->bitmap, nullptr);
  EXPECT_EQ(scaled.at(0, 0), kWhite);
  EXPECT_EQ(scaled.at(1, 0), 0xFF0000FFu);
}

TEST_F(ImageDrawing, ScaledImagesAreFilteredAndFaded) {
  Surface s(8, 8, 0xFF000000);
  ASSERT_TRUE(Draw(s, RECT{0, 0, 8, 8}, u"file='IDB_Quad' scale='true' fade='128'"));
  // Half of the image's colour over black, smoothly scaled: the corners keep the corner pixels' colour.
  const uint32_t corner = s.at(0, 0);
  EXPECT_NEAR(static_cast<int>((corner >> 16) & 0xFF), 10 * 128 / 255, 2);
  EXPECT_NEAR(static_cast<int>(corner & 0xFF), 100 * 128 / 255, 2);
  const uint32_t far = s.at(7, 7);
  EXPECT_NEAR(static_cast<int>((far >> 16) & 0xFF), 190 * 128 / 255, 2);
  // Between two source pixels the filter mixes them.
  const int between = static_cast<int>((s.at(4, 0) >> 16) & 0xFF);
  EXPECT_GT(between, 70 * 128 / 255);
  EXPECT_LT(between, 130 * 128 / 255);
}

TEST_F(ImageDrawing, DrawColorFillsThroughTheColourBitmaps) {
  Surface s(100, 80, kWhite);
  CUIRender::DrawColor(s.dc(), host_.get(), RECT{10, 10, 90, 70}, 0xFF336699);
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{10, 10, 90, 70}));
  EXPECT_EQ(100 * 80 - s.CountNot(0xFF336699), 80 * 60);
  EXPECT_EQ(s.at(50, 50), 0xFF336699u);
  // A translucent colour blends over what is there.
  CUIRender::DrawColor(s.dc(), host_.get(), RECT{0, 0, 5, 5}, 0x80000000);
  EXPECT_NEAR(static_cast<int>(s.at(2, 2) & 0xFF), 127, 1);
  EXPECT_EQ(s.at(2, 2) >> 24, 0xFFu);
}

}  // namespace
