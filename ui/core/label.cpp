/*
 * Adds an icon and text with an optional shadow to the base control. SetAttribute turns markup
 * values into setter calls and leaves other names to the base class. During painting, PaintLayers
 * calls PaintImage before PaintText, so the text lies over the icon; both rely on the paint
 * rectangle and mode that DoPaint has stored. The icon setters only store a value and invalidate,
 * and the icon's place is worked out afresh at each paint.
 */
#include "ui/core/label.h"

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/core/paint_manager.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;

CUILabel::CUILabel() = default;
CUILabel::~CUILabel() = default;

// The copy is created with new and not kept here, so the caller owns it.
CUIControl* CUILabel::Clone() const { return new CUILabel(*this); }

std::u16string_view CUILabel::GetClass() const { return u"UILabel"; }

// The result is an untyped CUILabel pointer and must be cast back to exactly that type.
void* CUILabel::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"Label")) return this;
  return CUIControl::GetInterface(name);
}

void CUILabel::SetAttribute(std::u16string_view name, std::u16string_view value) {
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  if (is(u"iconimage")) {
    SetIconImage(value);
  } else if (is(u"disablediconimage")) {
    SetDisabledIconImage(value);
  } else if (is(u"iconsize")) {
    const platform::SIZE s = ParseSize(value);
    SetIconSize(s.cx, s.cy);
  } else if (is(u"iconmargin")) {
    SetIconMargin(ParseRect(value));
  } else if (is(u"iconalign")) {
    // Left and top have no flag of their own: they are what remains when the other flags of their
    // axis are cleared.
    static constexpr KeywordFlags kIconAlignKeywords[] = {
        {u"left", kIconAlignCenter | kIconAlignRight, 0},
        {u"center", kIconAlignRight, kIconAlignCenter},
        {u"right", kIconAlignCenter, kIconAlignRight},
        {u"top", kIconAlignVCenter | kIconAlignBottom, 0},
        {u"vcenter", kIconAlignBottom, kIconAlignVCenter},
        {u"bottom", kIconAlignVCenter, kIconAlignBottom},
    };
    SetIconAlign(ApplyKeywordFlags(iconAlign_, value, kIconAlignKeywords));
  } else if (is(u"textshadow")) {
    SetTextShadow(ParseBool(value));
  } else if (is(u"textshadowcolor")) {
    SetTextShadowColor(ParseColorStrict(value));
  } else if (is(u"textshadowoffset")) {
    // The four numbers are distances, one for each side, and not the edges of a rectangle.
    const RECT r = ParseRect(value);
    SetTextShadowOffset(r.left, r.top, r.right, r.bottom);
  } else {
    CUIControl::SetAttribute(name, value);
  }
}

void CUILabel::PaintImage(platform::HDC hdc) {
  const RECT icon = GetIconRect();
  RECT common;
  if (!platform::IntersectRect(&common, icon, paintRect_)) return;
  // A disabled label prefers its own image. If that fails to draw it is forgotten, and this paint
  // and later ones use the normal image.
  if (!IsEnabled() && !disabledIconImage_.empty()) {
    if (CUIRender::DrawImageDescription(hdc, manager_, icon, paintRect_, disabledIconImage_)) return;
    disabledIconImage_.clear();
  }
  CUIRender::DrawImageDescription(hdc, manager_, icon, paintRect_, iconImage_);
}

void CUILabel::PaintText(platform::HDC hdc) {
  if (text_.empty()) return;
  // Unset colours take the window's defaults once, at the first paint.
  if (manager_ != nullptr) {
    // Colour 0 means unset. The default is stored in the label, so a later change of the window's
    // default doesn't reach it.
    if (textColor_ == 0) textColor_ = manager_->GetDefaultFontColor();
    if (disabledTextColor_ == 0) disabledTextColor_ = manager_->GetDefaultDisabledColor();
  }
  const uint32_t colour = IsEnabled() ? textColor_ : disabledTextColor_;
  const RECT area{item_.left + textMargin_.left, item_.top + textMargin_.top, item_.right - textMargin_.right,
                  item_.bottom - textMargin_.bottom};
  // Markup is interpreted only on this path; a label with a shadow paints its text as plain text.
  if (!textShadow_) {
    RECT rc = area;
    if (showHtml_) {
      int links = 0;
      CUIRender::PaintMarkupText(hdc, manager_, rc, text_, colour, nullptr, nullptr, &links, font_, textStyle_,
                                 glowSize_, paintMode_);
    } else {
      CUIRender::PaintText(hdc, manager_, rc, text_, colour, font_, textStyle_, glowSize_, paintMode_);
    }
    return;
  }
  const uint32_t shadow = IsEnabled() ? textShadowColor_ : disabledTextColor_;
  // Each side with a positive amount gets one shifted copy of the text. Amounts of left 1, right 2
  // and 0 for the others give two copies, one moved by -1 and one by 2 horizontally.
  const struct {
    int amount;
    int dx;
    int dy;
  } copies[] = {{textShadowOffset_.left, -1, 0},
                {textShadowOffset_.top, 0, -1},
                {textShadowOffset_.bottom, 0, 1},
                {textShadowOffset_.right, 1, 0}};
  for (const auto& copy : copies) {
    if (copy.amount <= 0) continue;
    RECT rc = area;
    platform::OffsetRect(&rc, copy.dx * copy.amount, copy.dy * copy.amount);
    CUIRender::PaintText(hdc, manager_, rc, text_, shadow, font_, textStyle_, glowSize_, paintMode_);
  }
  // Painted last, so the text covers its shadow copies.
  RECT rc = area;
  CUIRender::PaintText(hdc, manager_, rc, text_, colour, font_, textStyle_, glowSize_, paintMode_);
}

void CUILabel::SetTextShadow(bool on) { textShadow_ = on; }
bool CUILabel::IsTextShadow() const { return textShadow_; }

void CUILabel::SetTextShadowOffset(int left, int top, int right, int bottom) {
  textShadowOffset_ = RECT{left, top, right, bottom};
  Invalidate();
}

RECT CUILabel::GetTextShadowOffset() const { return textShadowOffset_; }

void CUILabel::SetTextShadowColor(uint32_t argb) {
  textShadowColor_ = argb;
  Invalidate();
}

uint32_t CUILabel::GetTextShadowColor() const { return textShadowColor_; }

void CUILabel::SetIconImage(std::u16string_view image) {
  iconImage_ = image;
  Invalidate();
}

void CUILabel::SetDisabledIconImage(std::u16string_view image) {
  disabledIconImage_ = image;
  Invalidate();
}

void CUILabel::SetIconSize(int width, int height) {
  iconSize_ = platform::SIZE{width, height};
  Invalidate();
}

void CUILabel::SetIconMargin(const RECT& margin) {
  iconMargin_ = margin;
  Invalidate();
}

void CUILabel::SetIconAlign(uint32_t align) {
  iconAlign_ = align;
  Invalidate();
}

// Places the icon inside the item less its margins. The right and bottom flags are tested first
// and win over the centring flags.
RECT CUILabel::GetIconRect() const {
  const RECT& r = item_;
  const RECT& m = iconMargin_;
  const int w = iconSize_.cx;
  const int h = iconSize_.cy;
  RECT icon;
  if (iconAlign_ & kIconAlignRight) {
    icon.right = r.right - m.right;
    icon.left = icon.right - w;
  } else {
    icon.left = r.left + m.left;
    // In an item from 0 to 200 with margins 10 and 20, an icon 32 wide starts at 10 and moves by
    // (200 - 20 - 32 - 10) / 2 = 69 to 79, which leaves 69 free on either side.
    if (iconAlign_ & kIconAlignCenter) icon.left += (r.right - m.right - w - icon.left) / 2;
    icon.right = icon.left + w;
  }
  if (iconAlign_ & kIconAlignBottom) {
    icon.bottom = r.bottom - m.bottom;
    icon.top = icon.bottom - h;
  } else {
    icon.top = r.top + m.top;
    if (iconAlign_ & kIconAlignVCenter) icon.top += (r.bottom - m.bottom - h - icon.top) / 2;
    icon.bottom = icon.top + h;
  }
  // An icon without a positive width and height, such as one of size 0, takes the whole item.
  return platform::IsRectEmpty(icon) ? r : icon;
}

}  // namespace norui
