#include "ui/controls/progress.h"

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/core/number_text.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;

CUIProgress::CUIProgress() { textStyle_ = platform::DT_SINGLELINE | platform::DT_CENTER; }
CUIProgress::~CUIProgress() = default;

CUIControl* CUIProgress::Clone() const { return new CUIProgress(*this); }

std::u16string_view CUIProgress::GetClass() const { return u"UIProgress"; }

void* CUIProgress::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"Progress")) return this;
  return CUILabel::GetInterface(name);
}

void CUIProgress::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (EqualsIgnoreCaseAscii(name, u"hor")) {
    SetHorizontal(ParseBool(value));
  } else if (EqualsIgnoreCaseAscii(name, u"min")) {
    SetMinValue(ParseDecimal(value));
  } else if (EqualsIgnoreCaseAscii(name, u"max")) {
    SetMaxValue(ParseDecimal(value));
  } else if (EqualsIgnoreCaseAscii(name, u"value")) {
    SetValue(ParseDecimal(value));
  } else if (EqualsIgnoreCaseAscii(name, u"isstretchfore")) {
    SetStretchForeImage(ParseBool(value));
  } else {
    CUILabel::SetAttribute(name, value);
  }
}

void CUIProgress::SetHorizontal(bool on) {
  if (horizontal_ == on) return;
  horizontal_ = on;
  Invalidate();
}

void CUIProgress::SetStretchForeImage(bool on) {
  if (stretchFore_ == on) return;
  stretchFore_ = on;
  Invalidate();
}

void CUIProgress::SetMinValue(int value) {
  min_ = value;
  Invalidate();
}

void CUIProgress::SetMaxValue(int value) {
  max_ = value;
  Invalidate();
}

void CUIProgress::SetValue(int value) {
  value_ = value;
  Invalidate();
}

}  // namespace norui
