/*
 * Turns the text of an image description into ImageParams, without loading or drawing an image
 * itself. MakeImageParams sets the starting fields, then ApplyImageDescription takes the pairs in
 * text order, each overwriting its field, so the later of two equal keys wins. The rectangles are
 * read by ReadFourNumbers, and dest is then placed relative to the control.
 */
#include "ui/render/image_params.h"

#include <algorithm>
#include <climits>

#include "platform/strings.h"
#include "ui/resources/image_description.h"
#include "ui/resources/number_text.h"

namespace norui {
namespace {

// An offset from an edge, held at the ends of the coordinate range.
int32_t Offset(int32_t edge, int32_t by) {
  // The sum is made in 64 bits, so it cannot overflow before it is clamped.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{edge} + by, INT32_MIN, INT32_MAX));
}

// dest: a pair of negative values counts from the right (bottom) edge, anything else from the left
// (top) edge; the far edges are held inside the control.
platform::RECT DestInside(const platform::RECT& given, const platform::RECT& rc) {
  platform::RECT dest;
  // For a control spanning 100..300, left -50 and right -10 give 250..290, while 10 and 500 give
  // 110..300 after the cut at the right edge. Both values of a pair must be negative to count from
  // the far edge.
  const bool fromRight = given.left < 0 && given.right < 0;
  const bool fromBottom = given.top < 0 && given.bottom < 0;
  dest.left = Offset(fromRight ? rc.right : rc.left, given.left);
  dest.right = Offset(fromRight ? rc.right : rc.left, given.right);
  dest.top = Offset(fromBottom ? rc.bottom : rc.top, given.top);
  dest.bottom = Offset(fromBottom ? rc.bottom : rc.top, given.bottom);
  dest.right = std::min(dest.right, rc.right);
  dest.bottom = std::min(dest.bottom, rc.bottom);
  return dest;
}

}  // namespace

platform::RECT ReadFourNumbers(std::u16string_view text) {
  int32_t values[4] = {};
  size_t pos = 0;
  for (int i = 0; i < 4 && pos < text.size(); ++i) {
    // The loop condition has just shown that pos is inside the text, so this step goes no further
    // than its end. "5,10" gives left 5 and top 10, with right and bottom 0.
    if (i > 0) ++pos;  // the separator
    values[i] = std::clamp(ReadDecimal(text, pos), -kImageReach, kImageReach);
  }
  return platform::RECT{values[0], values[1], values[2], values[3]};
}

bool IsTrueText(std::u16string_view text) { return platform::EqualsIgnoreCaseAscii(text, u"true"); }

ImageParams MakeImageParams(std::u16string_view description, const platform::RECT& rc) {
  ImageParams params;
  params.name = description;
  params.dest = rc;
  return params;
}

void ApplyImageDescription(ImageParams& params, std::u16string_view text, const platform::RECT& rc,
                           const std::function<void(const ImageParams&)>& drawCollected) {
  int images = 0;
  ReadImageDescription(text, [&](std::u16string_view key, std::u16string_view value) {
    if (key == u"file" || key == u"restype") {
      // With two file pairs, a.png and then b.png, the first is handed over when the second is
      // met; the last image is left in params for the caller to draw. An empty drawCollected skips
      // the handing over.
      if (images > 0 && drawCollected) drawCollected(params);
      ++images;
      (key == u"file" ? params.name : params.resType) = value;
    } else if (key == u"res") {
      // Sets the name without counting an image, so a file pair that follows replaces it and
      // nothing is drawn in between.
      params.name = value;
    } else if (key == u"dest") {
      params.dest = DestInside(ReadFourNumbers(value), rc);
    } else if (key == u"source") {
      params.source = ReadFourNumbers(value);
    } else if (key == u"corner") {
      params.corner = ReadFourNumbers(value);
    } else if (key == u"mask") {
      params.mask = ParseHexColor(value);
    } else if (key == u"fade") {
      params.fade = static_cast<uint8_t>(ParseDecimal(value));
    } else if (key == u"hole") {
      // Any value other than "true" clears the switch, so a modifier can turn off what the
      // description turned on.
      params.hole = IsTrueText(value);
    } else if (key == u"xtiled") {
      params.xtiled = IsTrueText(value);
    } else if (key == u"ytiled") {
      params.ytiled = IsTrueText(value);
    } else if (key == u"scale") {
      params.scale = IsTrueText(value);
    }
  });
}

}  // namespace norui
