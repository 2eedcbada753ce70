// The drawing surface: pixels are read back from 32-bit bitmaps after each operation.
#include "platform/device_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace platform;

// A bitmap selected into its own DC, with access to its premultiplied 0xAARRGGBB pixels.
class Surface {
 public:
  Surface(int w, int h) : w_(w), h_(h) {
    bitmap_ = CreateBitmap32(w, h, &bits_);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  uint32_t& at(int x, int y) {
    GdiFlush();
    return static_cast<uint32_t*>(bits_)[y * w_ + x];
  }
  void Fill(uint32_t argb) {
    for (int i = 0; i < w_ * h_; ++i) static_cast<uint32_t*>(bits_)[i] = argb;
  }
  int CountNot(uint32_t argb) {
    int n = 0;
    for (int i = 0; i < w_ * h_; ++i) n += static_cast<uint32_t*>(bits_)[i] != argb;
    return n;
  }
  // The bounding box of pixels that differ from argb.
  RECT InkBox(uint32_t argb) {
    RECT box{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        if (at(x, y) != argb) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
      }
    }
    return box;
  }

 private:
  int w_;
  int h_;
  void* bits_ = nullptr;
  HBITMAP bitmap_;
  HBITMAP old_;
  HDC dc_;
};

TEST(DeviceContext, DibSectionsAreTopDownPremultipliedAndStartTransparent) {
  BITMAPINFO info;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = -2;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, kDibRgbColors, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  BITMAP desc;
  ASSERT_TRUE(GetObjectW(bitmap, &desc));
  EXPECT_EQ(desc.bmWidth, 3);
  EXPECT_EQ(desc.bmHeight, 2);
  EXPECT_EQ(desc.bmWidthBytes, 12);
  EXPECT_EQ(desc.bmBits, bits);
  EXPECT_EQ(static_cast<uint32_t*>(bits)[5], 0u);
  info.bmiHeader.biBitCount = 24;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, kDibRgbColors, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateBitmap32(0, 5), nullptr);
  DeleteObject(bitmap);
}

TEST(DeviceContext, ABitmapIsSelectedIntoOneDcAtATimeAndNotDeletedThere) {
  HBITMAP bitmap = CreateBitmap32(2, 2);
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP stock = SelectObject(a, bitmap);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  SelectObject(a, stock);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(a);
  DeleteDC(b);
}

TEST(DeviceContext, FillsStayInsideTheClipAndFollowTheWindowOrigin) {
  Surface s(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 15, 15);
  EXPECT_EQ(SelectClipRgn(s.dc(), clip), kSimpleRegion);
  DeleteObject(clip);  // the DC keeps its own copy
  SetWindowOrgEx(s.dc(), 10, 0, nullptr);
  HBRUSH red = CreateSolidBrush(Rgb(255, 0, 0));
  FillRect(s.dc(), RECT{10, 0, 30, 20}, red);  // device 0,0 .. 20,20
  EXPECT_EQ(s.at(5, 5), 0xFFFF0000u);
  EXPECT_EQ(s.at(14, 14), 0xFFFF0000u);
  EXPECT_EQ(s.at(4, 5), 0u);
  EXPECT_EQ(s.at(15, 14), 0u);
  EXPECT_EQ(s.CountNot(0), 100);
  RECT box;
  EXPECT_EQ(GetClipBox(s.dc(), &box), kSimpleRegion);
  EXPECT_EQ(box, (RECT{15, 5, 25, 15}));  // logical coordinates
  DeleteObject(red);
}

TEST(DeviceContext, ClipCombinationsAndSavedStates) {
  Surface s(20, 20);
  RECT box;
  EXPECT_EQ(GetClipBox(s.dc(), &box), kSimpleRegion);
  EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(s.dc(), none), 0);
  const int saved = SaveDC(s.dc());
  EXPECT_EQ(IntersectClipRect(s.dc(), 2, 2, 10, 10), kSimpleRegion);
  HRGN other = CreateRectRgn(8, 8, 18, 18);
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), other, kRgnAnd), kSimpleRegion);
  GetClipBox(s.dc(), &box);
  EXPECT_EQ(box, (RECT{8, 8, 10, 10}));
  HRGN apart = CreateRectRgn(0, 15, 3, 18);
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), apart, kRgnOr), kComplexRegion);
  DeleteObject(apart);
  EXPECT_EQ(ExcludeClipRect(s.dc(), 0, 0, 20, 20), kNullRegion);
  EXPECT_EQ(GetClipRgn(s.dc(), none), 1);
  ASSERT_TRUE(RestoreDC(s.dc(), saved));
  EXPECT_EQ(GetClipRgn(s.dc(), none), 0);
  EXPECT_FALSE(RestoreDC(s.dc(), -1));
  DeleteObject(none);
  DeleteObject(other);
}

TEST(DeviceContext, BitBltCopiesPixelsWithTheirAlpha) {
  Surface src(4, 4);
  src.at(1, 1) = 0x80402010;
  src.at(2, 1) = 0xFF00FF00;
  Surface dst(4, 4);
  dst.Fill(0xFFFFFFFF);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 1, 1, kSrcCopy | kCaptureBlt));
  EXPECT_EQ(dst.at(0, 0), 0x80402010u);
  EXPECT_EQ(dst.at(1, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.at(2, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dst.at(0, 1), 0xFFFFFFFFu);
  // Within one surface an overlapping copy reads the pixels from before the copy.
  Surface one(4, 1);
  one.at(0, 0) = 0xFF000001;
  one.at(1, 0) = 0xFF000002;
  one.at(2, 0) = 0xFF000003;
  BitBlt(one.dc(), 1, 0, 3, 1, one.dc(), 0, 0, kSrcCopy);
  EXPECT_EQ(one.at(1, 0), 0xFF000001u);
  EXPECT_EQ(one.at(2, 0), 0xFF000002u);
  EXPECT_EQ(one.at(3, 0), 0xFF000003u);
}

TEST(DeviceContext, StretchBltScalesWithTheNearestPixelOrFiltered) {
  Surface src(2, 1);
  src.at(0, 0) = 0xFF000000;
  src.at(1, 0) = 0xFFFFFFFF;
  Surface dst(8, 1);
  SetStretchBltMode(dst.dc(), kColorOnColor);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 8, 1, src.dc(), 0, 0, 2, 1, kSrcCopy));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, 0), 0xFF000000u) << x;
  for (int x = 4; x < 8; ++x) EXPECT_EQ(dst.at(x, 0), 0xFFFFFFFFu) << x;
  SetStretchBltMode(dst.dc(), kHalftone);
  StretchBlt(dst.dc(), 0, 0, 8, 1, src.dc(), 0, 0, 2, 1, kSrcCopy);
  const uint32_t middle = dst.at(3, 0) & 0xFF;
  EXPECT_GT(middle, 0u);
  EXPECT_LT(middle, 255u);
  // Only the source part is read: the edge does not pull in pixels beside it.
  Surface wide(3, 1);
  wide.at(0, 0) = 0xFF0000FF;
  wide.at(1, 0) = 0xFF0000FF;
  wide.at(2, 0) = 0xFFFF0000;
  StretchBlt(dst.dc(), 0, 0, 8, 1, wide.dc(), 0, 0, 2, 1, kSrcCopy);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, 0), 0xFF0000FFu) << x;
  // A part reaching beyond the source reads nothing there: those pixels come out transparent.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 1, 0, 2, 1, kSrcCopy));
  EXPECT_EQ(dst.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dst.at(1, 0), 0u);
  EXPECT_EQ(dst.at(2, 0), 0xFF0000FFu);
}

TEST(DeviceContext, AlphaBlendUsesPerPixelAndConstantAlpha) {
  Surface src(1, 1);
  src.at(0, 0) = 0x80800000;  // half-transparent red, premultiplied
  Surface dst(1, 1);
  struct Case {
    uint8_t constant;
    uint8_t format;
    uint32_t expect;
  };
  const Case cases[] = {
      {255, kAcSrcAlpha, 0xFF7F0080u},  // red over blue at half
      {0, kAcSrcAlpha, 0xFF0000FFu},    // nothing
      {255, 0, 0xFF800000u},             // the source counts as opaque
      {128, 0, 0xFF40007Fu},             // only the constant blends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.constant) * 10 + c.format);
    dst.at(0, 0) = 0xFF0000FF;
    ASSERT_TRUE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, BLENDFUNCTION{kAcSrcOver, 0, c.constant, c.format}));
    const uint32_t got = dst.at(0, 0);
    for (int shift = 0; shift < 32; shift += 8) {
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.expect >> shift) & 0xFF), 1) << shift;
    }
  }
  // A source rectangle outside the source fails, as in Windows.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, BLENDFUNCTION{kAcSrcOver, 0, 255, kAcSrcAlpha}));
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, -1, 1, src.dc(), 0, 0, 1, 1, BLENDFUNCTION{kAcSrcOver, 0, 255, kAcSrcAlpha}));
}

// Copies, fills and origins at the ends of the int range: the bounds are worked out without
// overflow, and a part of any size is read as far as it meets the source.
TEST(DeviceContext, CopiesAndFillsAtTheEndsOfTheCoordinateRange) {
  Surface src(2, 1);
  src.at(0, 0) = 0xFFFFFFFF;
  src.at(1, 0) = 0xFF0000FF;
  Surface dst(8, 1);
  const BLENDFUNCTION blend{kAcSrcOver, 0, 255, kAcSrcAlpha};
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 1, 0, INT32_MAX, 1, blend));
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 1, 1, INT32_MAX, blend));

  SetStretchBltMode(dst.dc(), kColorOnColor);
  const auto row = [&] {
    std::vector<uint32_t> pixels;
    for (int x = 0; x < 8; ++x) pixels.push_back(dst.at(x, 0));
    return pixels;
  };
  // A part reaching beyond the source on both sides, doubled: transparent around the two pixels.
  dst.Fill(0xFF00FF00);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 8, 1, src.dc(), -1, 0, 4, 1, kSrcCopy));
  EXPECT_EQ(row(), (std::vector<uint32_t>{0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF, 0, 0}));
  // A part far wider than an image surface may be, copied unscaled: its last pixels reach the target.
  dst.Fill(0xFF00FF00);
  ASSERT_TRUE(StretchBlt(dst.dc(), -39996, 0, 40000, 1, src.dc(), -39998, 0, 40000, 1, kSrcCopy));
  EXPECT_EQ(row(), (std::vector<uint32_t>{0, 0, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}));
  // A part at the far left of the range lies wholly outside the source: it reads transparent.
  dst.Fill(0xFF00FF00);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), INT32_MIN, 0, 1, 1, kSrcCopy));
  EXPECT_EQ(dst.at(0, 0), 0u);
  EXPECT_EQ(dst.at(1, 0), 0u);
  EXPECT_EQ(dst.at(2, 0), 0xFF00FF00u);

  // A fill whose far edge lies past the range ends at the range's end.
  dst.Fill(0xFF00FF00);
  ASSERT_TRUE(BitBlt(dst.dc(), 6, 0, INT32_MAX, 1, nullptr, 0, 0, kBlackness));
  EXPECT_EQ(dst.at(5, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.at(6, 0), 0xFF000000u);
  EXPECT_EQ(dst.at(7, 0), 0xFF000000u);
  // Coordinates moved by the window origin past the range's ends are held there.
  dst.Fill(0xFF00FF00);
  SetWindowOrgEx(dst.dc(), 5, 0, nullptr);
  FillPixels(dst.dc(), RECT{INT32_MIN, 0, 7, 1}, 0xFF000000);
  EXPECT_EQ(row(), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00,
                                          0xFF00FF00, 0xFF00FF00}));
  SetWindowOrgEx(dst.dc(), -5, 0, nullptr);
  FillPixels(dst.dc(), RECT{INT32_MAX - 2, 0, INT32_MAX, 1}, 0xFFFFFFFF);
  EXPECT_EQ(dst.CountNot(0xFF00FF00), 2);
}

// Figures and text placed at the far ends of the coordinate range, directly or through an origin, lie
// wholly outside the surface: nothing of them may show on it.
TEST(DeviceContext, FiguresAndTextAtTheEndsOfTheRangeDrawNothingHere) {
  constexpr uint32_t kBackground = 0xFF00FF00;
  struct Case {
    const char* name;
    POINT origin;
    void (*draw)(HDC dc);
  } cases[] = {
      {"rectangle far left", {}, [](HDC dc) { Rectangle(dc, INT32_MIN, INT32_MIN, INT32_MIN + 10, INT32_MIN + 10); }},
      {"rectangle far right", {}, [](HDC dc) { Rectangle(dc, INT32_MAX - 10, 0, INT32_MAX, 8); }},
      {"line far right",
       {},
       [](HDC dc) {
         MoveToEx(dc, INT32_MAX - 10, 0, nullptr);
         LineTo(dc, INT32_MAX, 7);
       }},
      {"text far right", {}, [](HDC dc) { TextOutW(dc, INT32_MAX - 3, 0, u"WW"); }},
      {"text far left", {}, [](HDC dc) { TextOutW(dc, INT32_MIN, 0, u"WW"); }},
      {"drawn text far right",
       {},
       [](HDC dc) {
         RECT r{INT32_MAX - 5, 0, INT32_MAX, 8};
         DrawTextW(dc, u"WW", &r, kDtSingleLine);
       }},
      {"text through the origin", {INT32_MAX, 0}, [](HDC dc) { TextOutW(dc, 0, 0, u"WW"); }},
      {"rectangle through the origin", {INT32_MIN, INT32_MIN}, [](HDC dc) { Rectangle(dc, 0, 0, 10, 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s(8, 8);
    s.Fill(kBackground);
    SetBkMode(s.dc(), kOpaque);
    SetWindowOrgEx(s.dc(), c.origin.x, c.origin.y, nullptr);
    c.draw(s.dc());
    EXPECT_EQ(s.CountNot(kBackground), 0);
  }
}

TEST(DeviceContext, FillPixelsWritesTheValueAsItIsWithinTheClip) {
  Surface s(4, 4);
  s.Fill(0xFFFFFFFF);
  IntersectClipRect(s.dc(), 0, 0, 2, 4);
  FillPixels(s.dc(), RECT{1, 1, 4, 3}, 0);
  EXPECT_EQ(s.at(1, 1), 0u);
  EXPECT_EQ(s.at(1, 2), 0u);
  EXPECT_EQ(s.at(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(s.at(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(s.CountNot(0xFFFFFFFF), 2);
}

TEST(DeviceContext, LinesAndFramesUseThePenAndTheBrush) {
  Surface s(20, 20);
  HPEN pen = CreatePen(kPsSolid, 1, Rgb(0, 0, 255));
  HPEN oldPen = SelectObject(s.dc(), pen);
  HBRUSH oldBrush = SelectObject(s.dc(), StockBrush(kNullBrush));
  ASSERT_TRUE(Rectangle(s.dc(), 2, 2, 12, 8));
  EXPECT_EQ(s.at(2, 2), 0xFF0000FFu);
  EXPECT_EQ(s.at(11, 7), 0xFF0000FFu);
  EXPECT_EQ(s.at(6, 5), 0u);  // not filled
  EXPECT_EQ(s.at(12, 8), 0u);  // right and bottom edges are outside
  MoveToEx(s.dc(), 0, 15, nullptr);
  LineTo(s.dc(), 10, 15);
  EXPECT_EQ(s.at(5, 15), 0xFF0000FFu);
  SelectObject(s.dc(), oldPen);
  SelectObject(s.dc(), oldBrush);
  DeleteObject(pen);
}

// A figure makes the pixels of its outline opaque in the pen's colour and leaves every other pixel as
// it was, half-transparent ones included.
TEST(DeviceContext, FiguresLeaveThePixelsBesideTheirOutlineAsTheyWere) {
  constexpr uint32_t kBackground = 0x80402010;
  for (const bool rounded : {false, true}) {
    SCOPED_TRACE(rounded);
    Surface s(30, 30);
    s.Fill(kBackground);
    HPEN pen = CreatePen(kPsSolid, 1, Rgb(255, 0, 0));
    HPEN oldPen = SelectObject(s.dc(), pen);
    HBRUSH oldBrush = SelectObject(s.dc(), StockBrush(kNullBrush));
    ASSERT_TRUE(rounded ? RoundRect(s.dc(), 5, 5, 25, 25, 6, 6) : Rectangle(s.dc(), 5, 5, 25, 25));
    int outline = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        const uint32_t p = s.at(x, y);
        EXPECT_TRUE(p == kBackground || p == 0xFFFF0000u) << x << "," << y << ": " << p;
        outline += p == 0xFFFF0000u;
      }
    }
    EXPECT_EQ(s.at(15, 5), 0xFFFF0000u);  // the middle of each side
    EXPECT_EQ(s.at(5, 15), 0xFFFF0000u);
    EXPECT_EQ(s.at(24, 15), 0xFFFF0000u);
    EXPECT_EQ(s.at(15, 24), 0xFFFF0000u);
    EXPECT_EQ(s.at(15, 15), kBackground);
    EXPECT_GT(outline, 60);
    EXPECT_LT(outline, 80);
    SelectObject(s.dc(), oldPen);
    SelectObject(s.dc(), oldBrush);
    DeleteObject(pen);
  }
}

TEST(DeviceContext, DashedPensLeaveGapsAtAnyWidth) {
  for (const int width : {1, 3}) {
    SCOPED_TRACE(width);
    Surface s(80, 20);
    HPEN pen = CreatePen(kPsDash, width, Rgb(0, 255, 0));
    ASSERT_NE(pen, nullptr);
    HPEN old = SelectObject(s.dc(), pen);
    MoveToEx(s.dc(), 0, 10, nullptr);
    ASSERT_TRUE(LineTo(s.dc(), 80, 10));
    int drawn = 0;
    for (int x = 0; x < 80; ++x) {
      const uint32_t p = s.at(x, 10);
      EXPECT_TRUE(p == 0 || p == 0xFF00FF00u) << x << ": " << p;
      drawn += p != 0;
    }
    EXPECT_GT(drawn, 20);
    EXPECT_LT(drawn, 75);
    SelectObject(s.dc(), old);
    DeleteObject(pen);
  }
}

TEST(DeviceContext, TheLinePositionMovesEvenWhereNothingShows) {
  Surface s(10, 10);
  IntersectClipRect(s.dc(), 0, 0, 2, 2);
  MoveToEx(s.dc(), 5, 5, nullptr);
  ASSERT_TRUE(LineTo(s.dc(), 9, 5));  // wholly outside the clip
  ASSERT_TRUE(LineTo(s.dc(), 9, 9));
  POINT at;
  ASSERT_TRUE(MoveToEx(s.dc(), 0, 0, &at));
  EXPECT_EQ(at, (POINT{9, 9}));
  EXPECT_EQ(s.CountNot(0), 0);
}

TEST(DeviceContext, SavedStatesGiveBackTheSelectedObjects) {
  Surface s(4, 4);
  HPEN pen = CreatePen(kPsSolid, 1, Rgb(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(Rgb(4, 5, 6));
  LOGFONTW lf;
  lf.lfHeight = -20;
  HFONT font = CreateFontIndirectW(lf);
  ASSERT_NE(font, nullptr);
  const HFONT startFont = GetCurrentFont(s.dc());
  ASSERT_NE(startFont, nullptr);
  const HPEN startPen = SelectObject(s.dc(), pen);
  const HBRUSH startBrush = SelectObject(s.dc(), brush);
  EXPECT_EQ(startPen, StockPen(kBlackPen));
  EXPECT_EQ(startBrush, StockBrush(kWhiteBrush));
  const int saved = SaveDC(s.dc());
  ASSERT_GE(saved, 1);
  EXPECT_EQ(SelectObject(s.dc(), font), startFont);
  EXPECT_EQ(SelectObject(s.dc(), StockPen(kNullPen)), pen);
  EXPECT_EQ(SelectObject(s.dc(), StockBrush(kNullBrush)), brush);
  SetTextColor(s.dc(), Rgb(9, 9, 9));
  ASSERT_TRUE(RestoreDC(s.dc(), saved));
  EXPECT_EQ(GetCurrentFont(s.dc()), startFont);
  EXPECT_EQ(GetTextColor(s.dc()), Rgb(0, 0, 0));
  // What the restored state has selected is what the next selection gives back, and it draws.
  EXPECT_EQ(SelectObject(s.dc(), StockPen(kBlackPen)), pen);
  EXPECT_EQ(SelectObject(s.dc(), StockBrush(kWhiteBrush)), brush);
  SelectObject(s.dc(), brush);
  FillRect(s.dc(), RECT{0, 0, 1, 1}, brush);
  EXPECT_EQ(s.at(0, 0), 0xFF040506u);
  SelectObject(s.dc(), StockBrush(kWhiteBrush));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
}

class DeviceContextText : public ::testing::Test {
 protected:
  void SetUp() override {
    LOGFONTW lf;
    lf.lfHeight = -14;
    SetFaceName(&lf, u"WenQuanYi Micro Hei");
    font_ = CreateFontIndirectW(lf);
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override { DeleteObject(font_); }
  HFONT font_ = nullptr;
};

TEST_F(DeviceContextText, MetricsAndExtentsFollowTheFont) {
  Surface s(10, 10);
  SelectObject(s.dc(), font_);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(s.dc(), &tm));
  EXPECT_GE(tm.tmHeight, 14);
  EXPECT_LE(tm.tmHeight, 24);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  SIZE one;
  SIZE three;
  ASSERT_TRUE(GetTextExtentPoint32W(s.dc(), u"W", &one));
  ASSERT_TRUE(GetTextExtentPoint32W(s.dc(), u"WWW", &three));
  EXPECT_GT(one.cx, 0);
  EXPECT_NEAR(three.cx, 3 * one.cx, 2);
  EXPECT_EQ(three.cy, tm.tmHeight);
  // Chinese text has glyphs of about the character height.
  SIZE chinese;
  GetTextExtentPoint32W(s.dc(), u"升级", &chinese);
  EXPECT_NEAR(chinese.cx, 28, 6);
  // The weight picks the face's bold (DejaVu Sans has one; its bold is wider).
  LOGFONTW face;
  GetObjectW(font_, &face);
  SetFaceName(&face, u"DejaVu Sans");
  HFONT regular = CreateFontIndirectW(face);
  face.lfWeight = kFwBold;
  HFONT bold = CreateFontIndirectW(face);
  SIZE regularSize;
  SIZE boldSize;
  SelectObject(s.dc(), regular);
  GetTextExtentPoint32W(s.dc(), u"WWW", &regularSize);
  SelectObject(s.dc(), bold);
  GetTextExtentPoint32W(s.dc(), u"WWW", &boldSize);
  EXPECT_GT(boldSize.cx, regularSize.cx);
  SelectObject(s.dc(), font_);
  DeleteObject(regular);
  DeleteObject(bold);
}

TEST_F(DeviceContextText, DrawTextMeasuresWrapsAlignsAndClips) {
  Surface s(200, 100);
  SelectObject(s.dc(), font_);
  SetBkMode(s.dc(), kTransparent);
  SetTextColor(s.dc(), Rgb(0, 0, 0));
  RECT single{0, 0, 60, 0};
  const int h = DrawTextW(s.dc(), u"one two three four", &single, kDtSingleLine | kDtCalcRect);
  RECT wrapped{0, 0, 60, 0};
  const int wrappedHeight = DrawTextW(s.dc(), u"one two three four", &wrapped, kDtWordBreak | kDtCalcRect);
  EXPECT_GT(Width(single), 60);  // one line does not wrap
  EXPECT_EQ(Height(single), h);
  EXPECT_LE(Width(wrapped), 60);
  EXPECT_GE(wrappedHeight, 2 * h);
  EXPECT_EQ(s.CountNot(0), 0);  // measuring draws nothing

  // Centred in both directions: the ink sits around the rectangle's centre.
  RECT box{20, 20, 180, 80};
  DrawTextW(s.dc(), u"Vesk", &box, kDtSingleLine | kDtCenter | kDtVCenter);
  const RECT ink = s.InkBox(0);
  ASSERT_FALSE(IsRectEmpty(ink));
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 50, 5);

  // Nothing is drawn outside the rectangle.
  Surface clipped(200, 40);
  SelectObject(clipped.dc(), font_);
  SetBkMode(clipped.dc(), kTransparent);
  RECT narrow{10, 5, 40, 35};
  DrawTextW(clipped.dc(), u"a rather long line of text", &narrow, kDtSingleLine);
  const RECT clippedInk = clipped.InkBox(0);
  EXPECT_GE(clippedInk.left, 10);
  EXPECT_LE(clippedInk.right, 40);

  // An ellipsis keeps the text inside the width.
  RECT ellipsis{0, 0, 50, 0};
  DrawTextW(s.dc(), u"a rather long line of text", &ellipsis, kDtSingleLine | kDtEndEllipsis | kDtCalcRect);
  EXPECT_LE(Width(ellipsis), 50);
}

TEST_F(DeviceContextText, PrefixesAreHiddenUnlessTurnedOff) {
  Surface s(10, 10);
  SelectObject(s.dc(), font_);
  RECT plain{0, 0, 500, 0};
  DrawTextW(s.dc(), u"Save", &plain, kDtSingleLine | kDtCalcRect);
  RECT prefixed{0, 0, 500, 0};
  DrawTextW(s.dc(), u"&Save", &prefixed, kDtSingleLine | kDtCalcRect);
  RECT literal{0, 0, 500, 0};
  DrawTextW(s.dc(), u"&Save", &literal, kDtSingleLine | kDtCalcRect | kDtNoPrefix);
  EXPECT_EQ(Width(prefixed), Width(plain));
  EXPECT_GT(Width(literal), Width(plain));
}

TEST_F(DeviceContextText, TextOutUsesTheColoursAndTheBackgroundMode) {
  Surface s(60, 30);
  SelectObject(s.dc(), font_);
  SetTextColor(s.dc(), Rgb(255, 0, 0));
  SetBkColor(s.dc(), Rgb(0, 255, 0));
  SetBkMode(s.dc(), kOpaque);
  ASSERT_TRUE(TextOutW(s.dc(), 2, 2, u"x"));
  EXPECT_EQ(s.at(2, 2), 0xFF00FF00u);  // the cell's background
  bool red = false;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) red = red || s.at(x, y) == 0xFFFF0000u;
  }
  EXPECT_TRUE(red);
}

// Where each placement flag puts the ink of a short text in a box.
TEST_F(DeviceContextText, PlacementFlagsPutTheTextWhereTheySay) {
  Surface s(200, 60);
  SelectObject(s.dc(), font_);
  SetBkMode(s.dc(), kTransparent);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(s.dc(), &tm));
  const RECT box{20, 5, 180, 55};
  struct Case {
    const char* name;
    UINT format;
    bool (*placed)(const RECT& ink, const RECT& box, const TEXTMETRICW& tm);
  } cases[] = {
      {"left", kDtSingleLine | kDtLeft,
       [](const RECT& ink, const RECT& b, const TEXTMETRICW& t) {
         return ink.left >= b.left && ink.left <= b.left + 3 && ink.top >= b.top && ink.bottom <= b.top + t.tmHeight;
       }},
      {"right", kDtSingleLine | kDtRight,
       [](const RECT& ink, const RECT& b, const TEXTMETRICW&) {
         return ink.right <= b.right && ink.right >= b.right - 3;
       }},
      {"centre", kDtSingleLine | kDtCenter,
       [](const RECT& ink, const RECT& b, const TEXTMETRICW&) {
         return std::abs((ink.left + ink.right) / 2 - (b.left + b.right) / 2) <= 3;
       }},
      {"bottom", kDtSingleLine | kDtBottom,
       [](const RECT& ink, const RECT& b, const TEXTMETRICW& t) {
         return ink.bottom <= b.bottom && ink.bottom >= b.bottom - t.tmDescent - 3;
       }},
      {"vertical centre", kDtSingleLine | kDtVCenter,
       [](const RECT& ink, const RECT& b, const TEXTMETRICW&) {
         return std::abs((ink.top + ink.bottom) / 2 - (b.top + b.bottom) / 2) <= 5;
       }},
      // Only single lines are placed vertically.
      {"vertical centre of several lines", kDtVCenter | kDtBottom,
       [](const RECT& ink, const RECT& b, const TEXTMETRICW& t) {
         return ink.top >= b.top && ink.bottom <= b.top + t.tmHeight;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.Fill(0);
    RECT r = box;
    EXPECT_GT(DrawTextW(s.dc(), u"Vesk", &r, c.format), 0);
    EXPECT_EQ(r, box);  // drawing leaves the rectangle as it was
    const RECT ink = s.InkBox(0);
    ASSERT_FALSE(IsRectEmpty(ink));
    EXPECT_TRUE(c.placed(ink, box, tm)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  }

  // Wrapped lines are each centred, and all of them are drawn.
  s.Fill(0);
  RECT wrapped = box;
  const int wrappedHeight = DrawTextW(s.dc(), u"one two three four five six seven", &wrapped, kDtWordBreak | kDtCenter);
  EXPECT_GE(wrappedHeight, 2 * tm.tmHeight);
  const RECT wrappedInk = s.InkBox(0);
  EXPECT_GE(Height(wrappedInk), tm.tmHeight + tm.tmAscent / 2);
  EXPECT_NEAR((wrappedInk.left + wrappedInk.right) / 2, (box.left + box.right) / 2, 4);

  // Without kDtNoClip the rectangle clips; with it the text runs on past its edge.
  s.Fill(0);
  RECT narrow{20, 5, 40, 55};
  DrawTextW(s.dc(), u"a rather long line", &narrow, kDtSingleLine | kDtNoClip);
  EXPECT_GT(s.InkBox(0).right, 60);
}

// Measuring moves only the right and bottom edges, whatever the placement asks, and drawing answers
// the same text height.
TEST_F(DeviceContextText, MeasuringKeepsTheLeftAndTopEdges) {
  Surface s(10, 10);
  SelectObject(s.dc(), font_);
  RECT plain{10, 10, 200, 100};
  const int height = DrawTextW(s.dc(), u"Vesk", &plain, kDtSingleLine | kDtCalcRect);
  for (const UINT format : {kDtSingleLine | kDtCenter, kDtSingleLine | kDtRight, kDtSingleLine | kDtVCenter,
                            kDtSingleLine | kDtBottom, kDtWordBreak | kDtCenter}) {
    SCOPED_TRACE(format);
    RECT r{10, 10, 200, 100};
    EXPECT_EQ(DrawTextW(s.dc(), u"Vesk", &r, format | kDtCalcRect), height);
    EXPECT_EQ(r, plain);
    RECT drawn{10, 10, 200, 100};
    EXPECT_EQ(DrawTextW(s.dc(), u"Vesk", &drawn, format), height);
  }
}

// What the measuring flags give for texts that do not fit.
TEST_F(DeviceContextText, BreakingAndEllipsisFlagsKeepToTheWidth) {
  Surface s(10, 10);
  SelectObject(s.dc(), font_);
  RECT one{0, 0, 500, 0};
  const int line = DrawTextW(s.dc(), u"x", &one, kDtSingleLine | kDtCalcRect);
  ASSERT_GT(line, 0);
  struct Case {
    const char* name;
    const char16_t* text;
    UINT format;
    int width;
    int minLines;
    int maxLines;
  } cases[] = {
      {"end ellipsis", u"a rather long line of text", kDtSingleLine | kDtEndEllipsis, 60, 1, 1},
      {"word ellipsis", u"a rather long line of text", kDtSingleLine | kDtWordEllipsis, 60, 1, 1},
      // The file name is what a path keeps (Windows keeps it whole).
      {"path ellipsis", u"C:\\Program Files\\Vesk\\Application\\up.exe", kDtSingleLine | kDtPathEllipsis, 100, 1, 1},
      {"words wrap", u"one two three four five six", kDtWordBreak, 60, 2, 6},
      {"a long word breaks in an edit control", u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop",
       kDtWordBreak | kDtEditControl, 60, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT whole{0, 0, 1000, 0};
    DrawTextW(s.dc(), c.text, &whole, kDtSingleLine | kDtNoPrefix | kDtCalcRect);
    ASSERT_GT(Width(whole), c.width);  // the text does not fit as it is
    RECT r{0, 0, c.width, 0};
    const int height = DrawTextW(s.dc(), c.text, &r, c.format | kDtCalcRect);
    EXPECT_LE(Width(r), c.width);
    EXPECT_GT(Width(r), 0);
    EXPECT_EQ(Height(r), height);
    EXPECT_GE(height, c.minLines * line);
    EXPECT_LE(height, c.maxLines * line);
  }
  // Tabs expand to a tab stop, wider than a space.
  RECT tab{0, 0, 500, 0};
  RECT space{0, 0, 500, 0};
  DrawTextW(s.dc(), u"a\tb", &tab, kDtSingleLine | kDtExpandTabs | kDtCalcRect);
  DrawTextW(s.dc(), u"a b", &space, kDtSingleLine | kDtCalcRect);
  EXPECT_GT(Width(tab), Width(space));
  EXPECT_EQ(s.CountNot(0), 0);  // measuring draws nothing
}

// Text keeps to a clip of several parts, moved by the window origin like any drawing.
TEST_F(DeviceContextText, TextKeepsToAClipOfSeveralParts) {
  Surface s(120, 30);
  SelectObject(s.dc(), font_);
  SetBkMode(s.dc(), kOpaque);
  SetBkColor(s.dc(), Rgb(255, 255, 255));
  HRGN left = CreateRectRgn(0, 0, 30, 30);
  HRGN right = CreateRectRgn(60, 0, 90, 30);
  ASSERT_EQ(CombineRgn(left, left, right, kRgnOr), kComplexRegion);
  SelectClipRgn(s.dc(), left);
  SetWindowOrgEx(s.dc(), -5, 0, nullptr);
  ASSERT_TRUE(TextOutW(s.dc(), 0, 2, u"WWWWWWWWWWWWWWWWWWWW"));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 120; ++x) {
      const bool inside = x < 30 || (x >= 60 && x < 90);
      if (!inside) {
        EXPECT_EQ(s.at(x, y), 0u) << x << "," << y;
      }
    }
  }
  // The opaque background shows in both parts, from the text's start moved by the origin.
  EXPECT_EQ(s.at(4, 3), 0u);
  EXPECT_EQ(s.at(5, 3) >> 24, 255u);
  EXPECT_EQ(s.at(61, 3) >> 24, 255u);
  DeleteObject(left);
  DeleteObject(right);
}

// The lines of a text are one text cell apart, whatever separates them and however many there are:
// a scrolling view sizes its range from that height.
TEST_F(DeviceContextText, LinesOfATextAreOneCellApart) {
  Surface s(10, 10);
  SelectObject(s.dc(), font_);
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(s.dc(), &tm));
  const struct {
    const char16_t* separator;
    int lines;
  } cases[] = {{u"\r\n", 1}, {u"\r\n", 2}, {u"\r\n", 20}, {u"\n", 7}};
  for (const auto& c : cases) {
    std::u16string text = u"第1行";
    for (int i = 2; i <= c.lines; ++i) text += c.separator + std::u16string(u"第行");
    RECT r{0, 0, 300, 0};
    EXPECT_EQ(DrawTextW(s.dc(), text, &r, kDtWordBreak | kDtCalcRect), c.lines * tm.tmHeight) << c.lines;
    EXPECT_EQ(Height(r), c.lines * tm.tmHeight) << c.lines;
  }
}

// A long text scrolled up inside a clipped view, as a scrolling container draws it: its rectangle
// starts far above the surface (or the window origin moves it there), and the view shows exactly
// the rows of the text that lie behind it, its last lines included; nothing lands outside the clip.
TEST_F(DeviceContextText, TextScrolledFarUpShowsTheRowsBehindTheView) {
  std::u16string text = u"第1行";
  for (int i = 2; i <= 20; ++i) text += u"\r\n第" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"行";
  constexpr int kWidth = 120;
  constexpr int kView = 120;
  constexpr UINT kFormat = kDtLeft | kDtTop | kDtWordBreak;
  Surface whole(kWidth, 600);
  SelectObject(whole.dc(), font_);
  SetBkMode(whole.dc(), kTransparent);
  SetTextColor(whole.dc(), Rgb(0x5e, 0x5e, 0x5e));
  RECT full{10, 0, kWidth - 10, 600};
  const int height = DrawTextW(whole.dc(), text, &full, kFormat);
  ASSERT_GT(height, 2 * kView);
  ASSERT_LT(height, 600 - kView);
  const RECT ink = whole.InkBox(0);
  ASSERT_GT(ink.bottom, height - 20) << "the last line is drawn";

  // Scroll offsets: none, the last lines in view, the text just gone, far beyond any text.
  const int offsets[] = {0, height - 40, height + 5, 1000000};
  for (const int offset : offsets) {
    for (const bool byOrigin : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "offset " << offset << (byOrigin ? " by the window origin" : ""));
      Surface view(kWidth, kView);
      SelectObject(view.dc(), font_);
      SetBkMode(view.dc(), kTransparent);
      SetTextColor(view.dc(), Rgb(0x5e, 0x5e, 0x5e));
      // The view's clip leaves a band of 10 rows free above and below.
      HRGN clip = CreateRectRgn(0, 10, kWidth, kView - 10);
      SelectClipRgn(view.dc(), clip);
      DeleteObject(clip);
      RECT box = full;
      if (byOrigin) {
        SetWindowOrgEx(view.dc(), 0, offset, nullptr);
      } else {
        OffsetRect(&box, 0, -offset);
      }
      EXPECT_EQ(DrawTextW(view.dc(), text, &box, kFormat), height);
      int shown = 0;
      for (int y = 0; y < kView; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const bool inside = y >= 10 && y < kView - 10;
          const int row = y + offset;
          const uint32_t behind = inside && row < 600 ? whole.at(x, row) : 0u;
          ASSERT_EQ(view.at(x, y), behind) << x << "," << y;
          shown += behind != 0;
        }
      }
      if (offset + 10 < height - 20) {
        EXPECT_GT(shown, 100) << "the view shows text";
      }
    }
  }
}

// Text is laid over the pixels with the glyphs' coverage, alpha included: on transparent pixels its
// smoothed edges come out partly transparent (premultiplied), over opaque ones everything stays
// opaque. The layered-window text path relies on both.
TEST_F(DeviceContextText, TextCoverageBecomesAlphaOverTransparentPixels) {
  // Large enough for the glyphs' stems to cover whole pixels.
  LOGFONTW lf;
  GetObjectW(font_, &lf);
  lf.lfHeight = -28;
  const UniqueFont large(CreateFontIndirectW(lf));
  ASSERT_TRUE(large);
  Surface s(160, 40);
  SelectObject(s.dc(), large.get());
  SetBkMode(s.dc(), kTransparent);
  SetTextColor(s.dc(), Rgb(255, 0, 0));
  ASSERT_TRUE(TextOutW(s.dc(), 2, 2, u"Vesk 升级"));
  int solid = 0;
  int partial = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 160; ++x) {
      const uint32_t p = s.at(x, y);
      const uint32_t alpha = p >> 24;
      // Premultiplied pure red: red equals alpha, nothing else.
      ASSERT_EQ(p, (alpha << 24) | (alpha << 16)) << x << "," << y;
      solid += alpha == 255;
      partial += alpha > 0 && alpha < 255;
    }
  }
  EXPECT_GT(solid, 40);
  EXPECT_GT(partial, 10);

  Surface opaque(160, 40);
  opaque.Fill(0xFF0000FF);
  SelectObject(opaque.dc(), large.get());
  SetBkMode(opaque.dc(), kTransparent);
  SetTextColor(opaque.dc(), Rgb(255, 0, 0));
  TextOutW(opaque.dc(), 2, 2, u"Vesk 升级");
  int changed = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 160; ++x) {
      const uint32_t p = opaque.at(x, y);
      ASSERT_EQ(p >> 24, 255u) << x << "," << y;
      ASSERT_EQ(p & 0x0000FF00u, 0u) << x << "," << y;
      changed += p != 0xFF0000FFu;
    }
  }
  EXPECT_GT(changed, 80);
  SelectObject(s.dc(), font_);
  SelectObject(opaque.dc(), font_);
}

}  // namespace
