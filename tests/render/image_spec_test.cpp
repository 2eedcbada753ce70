// Reading image descriptions into the fields that draw them.
#include "ui/render/image_spec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using norui::ImageSpec;
using platform::RECT;

ImageSpec Read(std::u16string_view text, const RECT& rc, std::vector<ImageSpec>* collected = nullptr) {
  ImageSpec spec = norui::MakeImageSpec(text, rc);
  norui::ApplyImageDescription(spec, text, rc, [&](const ImageSpec& s) {
    if (collected) collected->push_back(s);
  });
  return spec;
}

TEST(ImageSpec, BareNameIsTheWholeTextWithDefaults) {
  const RECT rc{5, 6, 105, 56};
  const ImageSpec spec = Read(u"IDB_Icon", rc);
  EXPECT_EQ(spec.name, u"IDB_Icon");
  EXPECT_TRUE(spec.dest == rc);
  EXPECT_TRUE(spec.source == RECT{});
  EXPECT_TRUE(spec.corner == RECT{});
  EXPECT_EQ(spec.fade, 255);
  EXPECT_EQ(spec.mask, 0u);
  EXPECT_TRUE(spec.resType.empty());
  EXPECT_FALSE(spec.hole || spec.xtiled || spec.ytiled || spec.scale);
}

TEST(ImageSpec, DestIsAnchoredAndHeldInsideTheControl) {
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
    const ImageSpec spec = Read(c.text, c.rc);
    EXPECT_TRUE(spec.dest == c.dest) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
                                     << " -> " << spec.dest.left << "," << spec.dest.top << "," << spec.dest.right
                                     << "," << spec.dest.bottom;
  }
}

TEST(ImageSpec, ExtremeDestValuesDoNotOverflow) {
  const ImageSpec spec = Read(u"file='x' dest='2147483647,-2147483648,99999999999,5'", RECT{100, 100, 200, 200});
  EXPECT_EQ(spec.dest.left, 2147483647);
  EXPECT_EQ(spec.dest.right, 200);
}

TEST(ImageSpec, KeysAndValues) {
  const RECT rc{0, 0, 10, 10};
  ImageSpec spec = Read(u"file='a' restype='PNG' source='1,2,3,4' corner='5;6;7;8' mask='#ff00ff' fade='300' "
                        u"hole='TRUE' xtiled='true' ytiled='yes' scale='True'",
                        rc);
  EXPECT_EQ(spec.name, u"a");
  EXPECT_EQ(spec.resType, u"PNG");
  EXPECT_TRUE(spec.source == (RECT{1, 2, 3, 4}));
  EXPECT_TRUE(spec.corner == (RECT{5, 6, 7, 8}));  // any one character separates
  EXPECT_EQ(spec.mask, 0x00FF00FFu);
  EXPECT_EQ(spec.fade, 44);  // 300 keeps its low 8 bits
  EXPECT_TRUE(spec.hole);
  EXPECT_TRUE(spec.xtiled);
  EXPECT_FALSE(spec.ytiled);
  EXPECT_TRUE(spec.scale);

  EXPECT_EQ(Read(u"file='a' fade='-1'", rc).fade, 255);
  EXPECT_EQ(Read(u"file='a' fade='128'", rc).fade, 128);
  // Keys match with case; unknown keys and empty values are ignored.
  spec = Read(u"file='a' Fade='10' colour='red' source=''", rc);
  EXPECT_EQ(spec.fade, 255);
  EXPECT_TRUE(spec.source == RECT{});
  // A malformed pair ends reading; what was read stays.
  spec = Read(u"file='a' fade='10' source=1,2,3,4 hole='true'", rc);
  EXPECT_EQ(spec.fade, 10);
  EXPECT_FALSE(spec.hole);
}

TEST(ImageSpec, FileAndRestypeDrawTheImageCollectedSoFar) {
  const RECT rc{0, 0, 10, 10};
  std::vector<ImageSpec> drawn;
  ImageSpec last = Read(u"file='a' source='0,0,10,10' file='b'", rc, &drawn);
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

TEST(ImageSpec, TheModifierCountsItsOwnImagesAndOverrides) {
  const RECT rc{0, 0, 10, 10};
  std::vector<ImageSpec> drawn;
  ImageSpec spec = norui::MakeImageSpec(u"file='a' source='0,0,1,1'", rc);
  const auto collect = [&](const ImageSpec& s) { drawn.push_back(s); };
  norui::ApplyImageDescription(spec, u"file='a' source='0,0,1,1'", rc, collect);
  norui::ApplyImageDescription(spec, u"source='3,3,4,4'", rc, collect);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(spec.name, u"a");
  EXPECT_TRUE(spec.source == (RECT{3, 3, 4, 4}));
  // The modifier's first file starts its own count: it replaces the name without drawing.
  norui::ApplyImageDescription(spec, u"file='b'", rc, collect);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(spec.name, u"b");
}

}  // namespace
