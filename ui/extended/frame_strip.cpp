/*
 * Reads strip settings from attributes and cuts a single frame out of the strip image at paint
 * time. The attribute half only stores values; the checks on size, frame and image wait until
 * DrawFrameStrip, which turns a frame number into a source rectangle and passes it to the control
 * as text.
 */
#include "ui/extended/frame_strip.h"

#include <string>

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"
#include "ui/resources/number_text.h"
#include "ui/resources/res_manager.h"

namespace norui {

namespace {

bool IsPrefixed(std::u16string_view name, std::u16string_view prefix, std::u16string_view suffix) {
  // The length is compared first, so both substr calls stay within the name; "ani_" with "image"
  // takes only names of 9 characters.
  return name.size() == prefix.size() + suffix.size() &&
         platform::EqualsIgnoreCaseAscii(name.substr(0, prefix.size()), prefix) &&
         platform::EqualsIgnoreCaseAscii(name.substr(prefix.size()), suffix);
}

std::u16string Number(int value) { return platform::Utf8ToUtf16(std::to_string(value)); }

}  // namespace

bool SetFrameStripAttribute(tagFrameStrip& strip, std::u16string_view prefix, std::u16string_view name,
                            std::u16string_view value) {
  if (IsPrefixed(name, prefix, u"image")) {
    strip.image = value;
  } else if (IsPrefixed(name, prefix, u"frameloop")) {
    strip.loop = ParseBool(value);
  } else if (IsPrefixed(name, prefix, u"frameelapse")) {
    strip.elapse = ParseDecimal(value);
  } else if (IsPrefixed(name, prefix, u"framecount")) {
    strip.frames = ParseDecimal(value);
  } else if (IsPrefixed(name, prefix, u"framesize")) {
    strip.frameSize = ParseSize(value);
  } else {
    return false;
  }
  return true;
}

bool DrawFrameStrip(CUIControl& control, platform::HDC hdc, const tagFrameStrip& strip, int frame) {
  const int w = strip.frameSize.cx;
  const int h = strip.frameSize.cy;
  if (w < 1 || h < 1 || frame < 0 || strip.image.empty() || control.GetManager() == nullptr) return false;
  CUIResManager* resources = control.GetManager()->GetResManager();
  const tagImageInfo* image = resources != nullptr ? resources->GetImageEx(strip.image) : nullptr;
  if (image == nullptr) return false;
  const int columns = image->width / w;
  if (columns < 1) return false;
  // With an image 300 wide and frames of 100 by 50 there are 3 columns, so frame 4 falls in column
  // 1 of row 1: x = 100, y = 50 and the source is '100,50,200,100'.
  const int x = frame % columns * w;
  const int y = frame / columns * h;
  const std::u16string source =
      u"source='" + Number(x) + u"," + Number(y) + u"," + Number(x + w) + u"," + Number(y + h) + u"'";
  return control.DrawImage(hdc, strip.image, source);
}

}  // namespace norui
