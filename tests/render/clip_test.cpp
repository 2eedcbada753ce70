// Clip guards, the image-to-region converter and 32-bit DIB creation.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/module.h"
#include "tests/render/render_support.h"
#include "ui/core/ui_app.h"
#include "ui/render/ui_render.h"

namespace {

using norui::CUIRender;
using norui::CUIRenderClip;
using platform::RECT;
using rendertest::Surface;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

// Reaches past every surface used here on all sides, so whatever stays unpainted was held back by
// the clip alone.
void FillAll(Surface& s, uint32_t argb) { platform::FillPixels(s.dc(), RECT{-100, -100, 1000, 1000}, argb); }

TEST(RenderClip, ClipToRectNarrowsAndTheGuardRestores) {
  Surface s(20, 20, kWhite);
  {
    CUIRenderClip clip;
    CUIRender::ClipToRect(s.dc(), RECT{5, 5, 10, 10}, clip);
    FillAll(s, kRed);
    EXPECT_TRUE(s.InkBox(kWhite) == (RECT{5, 5, 10, 10}));
  }
  // The guard has gone out of scope; a clip left behind would keep pixels white here.
  FillAll(s, kRed);
  EXPECT_EQ(s.CountNot(kRed), 0);
}

TEST(RenderClip, NestedGuardsRestoreTheOuterClipExactly) {
  Surface s(20, 20, kWhite);
  CUIRenderClip outer;
  CUIRender::ClipToRoundRect(s.dc(), RECT{0, 0, 20, 20}, RECT{0, 0, 19, 19}, 8, 8, outer);
  {
    CUIRenderClip inner;
    // This rectangle covers the rounded corner at (0, 0), so going back to a mere bounding box
    // instead of the exact outer region would let that pixel turn red below.
    CUIRender::ClipToRect(s.dc(), RECT{0, 0, 10, 10}, inner);
  }
  // The round corner is still clipped after the inner guard is gone.
  FillAll(s, kRed);
  EXPECT_EQ(s.at(0, 0), kWhite);
  EXPECT_EQ(s.at(19, 19), kWhite);
  EXPECT_EQ(s.at(10, 10), kRed);
  EXPECT_EQ(s.at(0, 10), kRed);
}

TEST(RenderClip, SavedAndItemClips) {
  Surface s(20, 20, kWhite);
  CUIRenderClip outer;
  CUIRender::ClipToRect(s.dc(), RECT{2, 2, 18, 18}, outer);
  CUIRenderClip item;
  CUIRender::ClipToRect(s.dc(), RECT{10, 0, 30, 30}, item);
  // The item's clip lies within the outer one.
  FillAll(s, kRed);
  // The intersection: left is max(2, 10) = 10, top max(2, 0) = 2, right and bottom min(18, 30) =
  // 18.
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{10, 2, 18, 18}));
  s.Fill(kWhite);
  // Brings back the clip that was in force before the item's, which is the outer rectangle and not
  // an unclipped surface. The guard still holds the item's clip, so UseItemClip can switch to it
  // again.
  CUIRender::UseSavedClip(s.dc(), item);
  FillAll(s, kRed);
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{2, 2, 18, 18}));
  s.Fill(kWhite);
  CUIRender::UseItemClip(s.dc(), item);
  FillAll(s, kRed);
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{10, 2, 18, 18}));
}

TEST(RenderClip, RoundClipCutsTheCorners) {
  Surface s(30, 30, kWhite);
  CUIRenderClip clip;
  CUIRender::ClipToRoundRect(s.dc(), RECT{0, 0, 30, 30}, RECT{5, 5, 24, 24}, 10, 10, clip);
  FillAll(s, kRed);
  EXPECT_EQ(s.at(5, 5), kWhite);
  EXPECT_EQ(s.at(24, 24), kWhite);
  EXPECT_EQ(s.at(15, 5), kRed);
  EXPECT_EQ(s.at(24, 15), kRed);  // the round rectangle includes its right and bottom edges
  // Edge 24 is included, so the exclusive right and bottom of the ink are 25.
  EXPECT_TRUE(s.InkBox(kWhite) == (RECT{5, 5, 25, 25}));
}

TEST(RenderClip, RectanglesAreLogicalCoordinates) {
  Surface s(20, 20, kWhite);
  // With the origin at (100, 50), logical (102, 53) is device pixel (2, 3) and (105, 56) is (5,
  // 6).
  platform::SetWindowOrgEx(s.dc(), 100, 50, nullptr);
  {
    CUIRenderClip clip;
    CUIRender::ClipToRect(s.dc(), RECT{102, 53, 105, 56}, clip);
    // Moving the origin back doesn't move the clip, which stays on the device pixels fixed when it
    // was set.
    platform::SetWindowOrgEx(s.dc(), 0, 0, nullptr);
    FillAll(s, kRed);
    EXPECT_TRUE(s.InkBox(kWhite) == (RECT{2, 3, 5, 6}));
  }
}

TEST(RegionFromImageAlpha, VisibleRunsPerRow) {
  // Has to run before TestApp is constructed, since it checks the result without an application.
  EXPECT_EQ(CUIRender::RegionFromImageAlpha(u"IDB_Shape"), nullptr);  // no application
  rendertest::TestApp app;
  ASSERT_TRUE(app.GetResourceManager().Init(platform::ProgramModule(), rendertest::TestSkinRoot(), u""));
  platform::HRGN region = CUIRender::RegionFromImageAlpha(u"IDB_Shape");
  ASSERT_NE(region, nullptr);
  // shape.png rows: "..##..", "#....#", "######".
  const char* rows[] = {"..##..", "#....#", "######"};
  for (int y = 0; y < 3; ++y) {
    // The middle row has two separate runs, so a region built from each row's outer bounds would
    // fail at x = 1 to 4.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(platform::PtInRegion(region, x, y), rows[y][x] == '#') << x << "," << y;
  }
  RECT box;
  platform::GetRgnBox(region, &box);
  EXPECT_TRUE(box == (RECT{0, 0, 6, 3}));
  // The caller owns the returned region and deletes it.
  platform::DeleteObject(region);
  EXPECT_EQ(CUIRender::RegionFromImageAlpha(u"IDB_Missing"), nullptr);
}

TEST(CreateDib32, TopDownBitsOfTheGivenSize) {
  void* bits = nullptr;
  // The negative height asks for rows stored from the top down.
  platform::HBITMAP dib = CUIRender::CreateDib32(nullptr, 7, -3, &bits);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  platform::BITMAP info;
  ASSERT_TRUE(platform::GetObjectW(dib, &info));
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(std::abs(info.bmHeight), 3);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // 7 x 3 makes 21 pixels, so index 20 is the last: the buffer spans the full size and starts
  // zeroed.
  EXPECT_EQ(static_cast<uint32_t*>(bits)[20], 0u);
  platform::DeleteObject(dib);
  // A depth of 24 bits and a width of zero are both refused with null, leaving no bitmap to
  // delete.
  EXPECT_EQ(CUIRender::CreateDib32(nullptr, 7, 3, &bits, 24), nullptr);
  EXPECT_EQ(CUIRender::CreateDib32(nullptr, 0, 3, &bits), nullptr);
}

}  // namespace
