// Reading image descriptions into the fields that draw them.
#include "ui/render/image_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using norui::ImageParams;
using platform::RECT;

ImageParams Read(std::u16string_view text, const RECT& rc, std::vector<ImageParams>* collected = nullptr) {
  ImageParams params = norui::MakeImageParams(text, rc);
  norui::ApplyImageDescription(params, text, rc, [&](const ImageParams& s) {
    if (collected) collected->push_back(s);
  });
  return params;
}

TEST(ImageParams, BareNameIsTheWholeTextWithDefaults) {
  const RECT rc{5, 6, 105, 56};
  const ImageParams params = Read(u"IDB_Icon", rc);
  EXPECT_EQ(params.name, u"IDB_Icon");
  EXPECT_TRUE(params.dest == rc);
  EXPECT_TRUE(params.source == RECT{});
  EXPECT_TRUE(params.corner == RECT{});
  EXPECT_EQ(params.fade, 255);
  EXPECT_EQ(params.mask, 0u);
  EXPECT_TRUE(params.resType.empty());
  EXPECT_FALSE(params.hole || params.xtiled || params.ytiled || params.scale);
}

TEST(ImageParams, DestIsAnchoredAndHeldInsideTheControl) {
  struct Case {
    const char16_t* text;
    RECT rc;
    RECT dest;
  };
  const Case cases[] = {
      // Both horizontal values negative: from the right edge; a 16-pixel box ending 4 before it.
      {u"file='x' dest='-20,2,-4,18'", {0, 0, 100, 50}, {80, 2, 96, 18}},
      {u"file='x' dest='-20,2,-4,18'", {10, 20, 110, 70}, {90, 22, 106, 38}},
      // Both vertical values negative: from the bottom edge.
      {u"file='x' dest='2,-18,20,-2'", {0, 0, 100, 50}, {2, 32, 20, 48}},
      // Only one negative value: both count from the left (top).
      {u"file='x' dest='-5,-5,10,10'", {10, 10, 110, 60}, {5, 5, 20, 20}},
      // Right and bottom beyond the control are held at its edges; left and top are not.
      {u"file='x' dest='90,40,120,70'", {0, 0, 100, 50}, {90, 40, 100, 50}},
      {u"file='x' dest='-120,0,-1,10'", {0, 0, 100, 50}, {-20, 0, 99, 10}},
      // Missing numbers at the end read as 0 (then held inside).
      {u"file='x' dest='3,4'", {0, 0, 100, 50}, {3, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    const ImageParams params = Read(c.text, c.rc);
    EXPECT_TRUE(params.dest == c.dest) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
                                     << " -> " << params.dest.left << "," << params.dest.top << "," << params.dest.right
                                     << "," << params.dest.bottom;
  }
}

TEST(ImageParams, ExtremeDestValuesDoNotOverflow) {
  const ImageParams params = Read(u"file='x' dest='2147483647,-2147483648,99999999999,5'", RECT{100, 100, 200, 200});
  EXPECT_EQ(params.dest.left, 100 + norui::kImageReach);
  EXPECT_EQ(params.dest.top, 100 - norui::kImageReach);
  EXPECT_EQ(params.dest.right, 200);
}

TEST(ImageParams, RectangleNumbersAreHeldToTheImageReach) {
  constexpr int32_t kReach = norui::kImageReach;
  struct Case {
    const char16_t* text;
    RECT source;
    RECT corner;
  };
  const Case cases[] = {
      {u"file='x' source='-2147483648,16777217,2147483647,-99999999999' corner='-16777217,16777216,-16777216,5'",
       {-kReach, kReach, kReach, -kReach}, {-kReach, kReach, -kReach, 5}},
      {u"file='x' source='-16777216,0,16777216,1' corner='1,2,3,4'", {-kReach, 0, kReach, 1}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const ImageParams params = Read(c.text, RECT{0, 0, 10, 10});
    EXPECT_TRUE(params.source == c.source) << params.source.left << "," << params.source.top << ","
                                           << params.source.right << "," << params.source.bottom;
    EXPECT_TRUE(params.corner == c.corner) << params.corner.left << "," << params.corner.top << ","
                                           << params.corner.right << "," << params.corner.bottom;
  }
  EXPECT_TRUE(norui::ReadFourNumbers(u"99999999999;-99999999999") == (RECT{kReach, -kReach, 0, 0}));
}

TEST(ImageParams, KeysAndValues) {
  const RECT rc{0, 0, 10, 10};
  ImageParams params = Read(u"file='a' restype='PNG' source='1,2,3,4' corner='5;6;7;8' mask='#ff00ff' fade='300' "
                        u"hole='TRUE' xtiled='true' ytiled='yes' scale='True'",
                        rc);
  EXPECT_EQ(params.name, u"a");
  EXPECT_EQ(params.resType, u"PNG");
  EXPECT_TRUE(params.source == (RECT{1, 2, 3, 4}));
  EXPECT_TRUE(params.corner == (RECT{5, 6, 7, 8}));  // any one character separates
  EXPECT_EQ(params.mask, 0x00FF00FFu);
  EXPECT_EQ(params.fade, 44);  // 300 keeps its low 8 bits
  EXPECT_TRUE(params.hole);
  EXPECT_TRUE(params.xtiled);
  EXPECT_FALSE(params.ytiled);
  EXPECT_TRUE(params.scale);

  EXPECT_EQ(Read(u"file='a' fade='-1'", rc).fade, 255);
  EXPECT_EQ(Read(u"file='a' fade='128'", rc).fade, 128);
  // Keys match with case; unknown keys and empty values are ignored.
  params = Read(u"file='a' Fade='10' colour='red' source=''", rc);
  EXPECT_EQ(params.fade, 255);
  EXPECT_TRUE(params.source == RECT{});
  // A malformed pair ends reading; what was read stays.
  params = Read(u"file='a' fade='10' source=1,2,3,4 hole='true'", rc);
  EXPECT_EQ(params.fade, 10);
  EXPECT_FALSE(params.hole);
}

TEST(ImageParams, FileAndRestypeDrawTheImageCollectedSoFar) {
  const RECT rc{0, 0, 10, 10};
  std::vector<ImageParams> drawn;
  ImageParams last = Read(u"file='a' source='0,0,10,10' file='b'", rc, &drawn);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].name, u"a");
  EXPECT_TRUE(drawn[0].source == (RECT{0, 0, 10, 10}));
  EXPECT_EQ(last.name, u"b");
  EXPECT_TRUE(last.source == (RECT{0, 0, 10, 10}));  // fields carry over

  drawn.clear();
  last = Read(u"res='a' res='b'", rc, &drawn);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(last.name, u"b");

  drawn.clear();
  last = Read(u"file='a' restype='PNG'", rc, &drawn);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].name, u"a");
  EXPECT_TRUE(drawn[0].resType.empty());
  EXPECT_EQ(last.resType, u"PNG");

  // A res pair names the image without counting one.
  drawn.clear();
  last = Read(u"res='a' file='b'", rc, &drawn);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(last.name, u"b");
}

TEST(ImageParams, TheModifierCountsItsOwnImagesAndOverrides) {
  const RECT rc{0, 0, 10, 10};
  std::vector<ImageParams> drawn;
  ImageParams params = norui::MakeImageParams(u"file='a' source='0,0,1,1'", rc);
  const auto collect = [&](const ImageParams& s) { drawn.push_back(s); };
  norui::ApplyImageDescription(params, u"file='a' source='0,0,1,1'", rc, collect);
  norui::ApplyImageDescription(params, u"source='3,3,4,4'", rc, collect);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(params.name, u"a");
  EXPECT_TRUE(params.source == (RECT{3, 3, 4, 4}));
  // The modifier's first file starts its own count: it replaces the name without drawing.
  norui::ApplyImageDescription(params, u"file='b'", rc, collect);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(params.name, u"b");
}

}  // namespace
