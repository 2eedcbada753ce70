/*
 * Turns input events into state bits and notifications for a button, and paints the images, icon,
 * text and cross-fade that fit those bits. DoEvent keeps the hot, pushed and captured bits in
 * state_; a release over the button leads to Activate, which sends "lclick" and then lets SetCheck
 * change the check mark, the rest of the option group and the linked tab page. The paint methods
 * read the same bits and fall back from a state's own look to the basic one, where an empty string
 * or a zero colour means not set. SetAttribute fills these looks through the name tables below.
 */
#include "ui/controls/button.h"

#include <string>

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/core/paint_manager.h"
#include "ui/core/tab_layout.h"
#include "ui/render/status_image.h"
#include "ui/render/ui_render.h"
#include "ui/resources/number_text.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;

namespace {

// Pairs an attribute name with the slot it fills. SetAttribute scans the table and compares
// without ASCII case, so the names must be unique but their order is free.
struct ImageAttribute {
  const char16_t* name;
  CUIButton::Image image;
};
constexpr ImageAttribute kImageAttributes[] = {
    {u"normalimage", CUIButton::kNormal},
    {u"hotimage", CUIButton::kHot},
    {u"pushedimage", CUIButton::kPushed},
    {u"focusedimage", CUIButton::kFocused},
    {u"disabledimage", CUIButton::kDisabled},
    {u"checkedimage", CUIButton::kChecked},
    {u"checkedhotimage", CUIButton::kCheckedHot},
    {u"checkedpushedimage", CUIButton::kCheckedPushed},
    {u"checkedfocusedimage", CUIButton::kCheckedFocused},
    {u"checkeddisabledimage", CUIButton::kCheckedDisabled},
    {u"halfcheckedimage", CUIButton::kHalfChecked},
    {u"halfcheckedhotimage", CUIButton::kHalfCheckedHot},
    {u"halfcheckedpushedimage", CUIButton::kHalfCheckedPushed},
    {u"halfcheckedfocusedimage", CUIButton::kHalfCheckedFocused},
    {u"halfcheckeddisabledimage", CUIButton::kHalfCheckedDisabled},
};

// The checked disabled icon has no attribute.
struct IconAttribute {
  const char16_t* name;
  CUIButton::Icon icon;
};
constexpr IconAttribute kIconAttributes[] = {
    {u"hoticonimage", CUIButton::kHotIcon},
    {u"pushediconimage", CUIButton::kPushedIcon},
    {u"focusediconimage", CUIButton::kFocusedIcon},
    {u"checkediconimage", CUIButton::kCheckedIcon},
    {u"checkedhoticonimage", CUIButton::kCheckedHotIcon},
    {u"checkedpushediconimage", CUIButton::kCheckedPushedIcon},
    {u"checkedfocusediconimage", CUIButton::kCheckedFocusedIcon},
};

struct FontAttribute {
  const char16_t* name;
  CUIButton::Font font;
};
constexpr FontAttribute kFontAttributes[] = {
    {u"hotfont", CUIButton::kHotFont},
    {u"pushedfont", CUIButton::kPushedFont},
    {u"focusedfont", CUIButton::kFocusedFont},
    {u"checkedfont", CUIButton::kCheckedFont},
    {u"checkedhotfont", CUIButton::kCheckedHotFont},
    {u"checkedpushedfont", CUIButton::kCheckedPushedFont},
    {u"checkedfocusedfont", CUIButton::kCheckedFocusedFont},
};

struct ColorAttribute {
  const char16_t* name;
  CUIButton::TextColor color;
};
constexpr ColorAttribute kColorAttributes[] = {
    {u"hottextcolor", CUIButton::kHotColor},
    {u"pushedtextcolor", CUIButton::kPushedColor},
    {u"focusedtextcolor", CUIButton::kFocusedColor},
    {u"checkedtextcolor", CUIButton::kCheckedColor},
    {u"checkedhottextcolor", CUIButton::kCheckedHotColor},
    {u"checkedpushedtextcolor", CUIButton::kCheckedPushedColor},
    {u"checkedfocusedtextcolor", CUIButton::kCheckedFocusedColor},
    {u"checkeddisabledtextcolor", CUIButton::kCheckedDisabledColor},
};

// Builds the modifier text that fades one image while it is drawn: level 64 gives fade='64'.
// PaintEffect passes levels whose sum is 255.
std::u16string FadeModifier(int level) { return u"fade='" + platform::Utf8ToUtf16(std::to_string(level)) + u"'"; }

}  // namespace

// Filling the list with -1 means that no state names a cell, so ApplyStatusList changes nothing
// until a status image has been read.
CUIButton::CUIButton() {
  textStyle_ = platform::kDtSingleLine | platform::kDtVCenter | platform::kDtCenter;
  status_.list.fill(-1);
}

// The manager's group list holds plain pointers, so the button has to be taken out before it is
// gone; otherwise SetCheck of another member would walk onto it.
CUIButton::~CUIButton() {
  if (manager_ != nullptr && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
}

// The copy takes over the group name, check mark and state bits, but copying does not call
// AddOptionGroup. It joins the group through SetManager with init, or when SetGroup gives it
// another name.
CUIControl* CUIButton::Clone() const { return new CUIButton(*this); }

std::u16string_view CUIButton::GetClass() const { return u"UIButton"; }

// The pointer travels as void*, so a caller asking for "Button" must cast it back to exactly
// CUIButton*, as SetCheck does for the members of a group.
void* CUIButton::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"Button")) return this;
  return CUILabel::GetInterface(name);
}

uint32_t CUIButton::GetControlFlags() const {
  return (IsKeyboardEnabled() ? kControlFlagTabStop : 0) | (IsEnabled() ? kControlFlagSetCursor : 0);
}

bool CUIButton::Activate() {
  if (!CUILabel::Activate()) return false;
  // The click's handler may close the window or remove this button; it stays until this returns.
  CUIPaintManager::DispatchScope scope(manager_);
  // The click is announced before the check mark changes, so "lclick" comes ahead of any
  // "checkchanged" from the next line.
  SendNotify(u"lclick");
  // In a group the wanted value is always true, so clicking a checked radio button ends in
  // SetCheck's early return. Without a group the value flips: checked_ true gives false || false,
  // which unchecks.
  if (option_) SetCheck(!group_.empty() || !checked_, true);
  return true;
}

// A group name set while there was no manager has only been stored by SetGroup; this is where the
// button is registered under it. The destructor and SetGroup undo the registration.
void CUIButton::SetManager(CUIPaintManager* manager, CUIControl* parent, bool init) {
  CUILabel::SetManager(manager, parent, init);
  if (init && manager != nullptr && !group_.empty()) manager->AddOptionGroup(group_, this);
}

void CUIButton::SetEnabled(bool enabled) {
  CUILabel::SetEnabled(enabled);
  // Dropping the pushed and captured bits cancels a press in progress: a later button-up finds no
  // capture and does not click. For example 0x5A (checked, hot, pushed, captured) becomes 0x02.
  if (!IsEnabled()) state_ &= kButtonChecked;
}

// Cases that return have consumed the event; those that break, and kinds without a case, end in
// the label's handler at the bottom.
void CUIButton::DoEvent(UIEvent& event) {
  // With the mouse disabled, mouse events go to the parent as if the button were not there;
  // keyboard and focus events still reach the switch below.
  if (!IsMouseEnabled() && event.kind >= kMouseEventFirst && event.kind <= kMouseEventLast) {
    if (parent_ != nullptr) {
      parent_->DoEvent(event);
    } else {
      CUILabel::DoEvent(event);
    }
    return;
  }
  const bool enabled = IsEnabled();
  switch (event.kind) {
    case EventKeyDown:
      if ((event.key == platform::kVkSpace || event.key == platform::kVkReturn) && IsKeyboardEnabled()) {
        Activate();
        return;
      }
      break;
    case EventSetFocus:
    case EventKillFocus:
      // Losing the focus is accepted even while disabled, so a button disabled while focused does
      // not keep focused_ set. Gaining it needs an enabled button.
      if (event.kind == EventKillFocus) {
        focused_ = false;
      } else if (enabled) {
        focused_ = true;
      }
      if (!images_[kFocused].empty()) Invalidate();
      return;
    case EventMouseHover:
      if (enabled) SendNotify(u"mousehover");
      return;
    case EventMouseEnter:
      // The hot bit lets a repeated enter event pass without a second "mouseenter" or a restarted
      // fade; the label receives the event either way.
      if (enabled && (state_ & kButtonHot) == 0) {
        state_ |= kButtonHot;
        if (HasHotLook()) {
          Invalidate();
          // Effect 1 is the fade towards the hot image and effect 2 the fade back; PaintEffect
          // tells them apart by this number.
          if (fade_) StartEffect(1, fadeInSpeed_, 0, false);
        }
        SendNotify(u"mouseenter");
      }
      CUILabel::DoEvent(event);
      return;
    case EventMouseLeave:
      // The bit is dropped only when the position really lies outside, so a leave event with the
      // mouse still within the button changes nothing here.
      if (enabled && (state_ & kButtonHot) != 0 && !IsPointWithin(event.mouse)) {
        state_ &= ~kButtonHot;
        if (HasHotLook()) {
          Invalidate();
          // No fade-out starts during a press. That includes the leave event made on button-up,
          // because the captured bit is still set at that moment.
          if (fade_ && (state_ & kButtonCaptured) == 0) StartEffect(2, fadeOutSpeed_, 0, false);
        }
        SendNotify(u"mouseleave");
      }
      // While the press is held the label is not told that the mouse left.
      if ((state_ & kButtonCaptured) != 0) return;
      CUILabel::DoEvent(event);
      return;
    case EventButtonDown:
    case EventDoubleClick:
      if (enabled) {
        // Pushed is the visible look, whereas captured records that the press began on this
        // button; EventButtonUp needs the latter to decide whether the release concerns it. A
        // double click counts as a full press, so its release can click again.
        state_ |= kButtonPushed | kButtonCaptured;
        Invalidate();
        if (event.kind == EventDoubleClick) SendNotify(u"ldbclick");
        SendNotify(u"ldown");
      }
      return;
    case EventButtonUp: {
      if ((state_ & kButtonPushed) != 0) {
        state_ &= ~kButtonPushed;
        Invalidate();
      }
      // Without the captured bit the press began elsewhere, or the button was disabled in between:
      // neither "lup" nor a click follows.
      if ((state_ & kButtonCaptured) == 0) return;
      // Released elsewhere: the button hears that the mouse left while it still holds it.
      if (!IsPointWithin(event.mouse)) {
        // A copy is changed, so the caller's event keeps its kind and the position can still be
        // tested below.
        UIEvent leave = event;
        leave.kind = EventMouseLeave;
        Event(leave);
      }
      // Cleared after the leave event, which depends on the bit, and before the notification and
      // Activate, so their handlers find the press finished.
      state_ &= ~kButtonCaptured;
      Invalidate();
      SendNotify(u"lup");
      // A click needs the release inside the item and this button as the control the manager finds
      // there. If another control is found at that point, only "lup" is sent.
      if (platform::PtInRect(item_, event.mouse) && manager_ != nullptr && manager_->FindControl(event.mouse) == this) {
        Activate();
      }
      return;
    }
    case EventRightButtonDown:
      if (enabled) SendNotify(u"rdown");
      return;
    case EventRightButtonUp:
      SendNotify(u"rup");
      // No state bit records a right press, so "rclick" depends only on where the right button is
      // released.
      if (platform::PtInRect(item_, event.mouse) && manager_ != nullptr && manager_->FindControl(event.mouse) == this) {
        SendNotify(u"rclick");
      }
      return;
    default:
      break;
  }
  CUILabel::DoEvent(event);
}

// The behaviour attributes are tried first, then the four look tables, and whatever is left goes
// to the label. The first match ends the search.
void CUIButton::SetAttribute(std::u16string_view name, std::u16string_view value) {
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  if (is(u"group")) {
    SetGroup(value);
  } else if (is(u"panel")) {
    SetPanel(value);
  } else if (is(u"option")) {
    SetOption(ParseBool(value));
  } else if (is(u"checked")) {
    // SetCheck ignores a button that is not an option, so option='true' has to be applied before
    // checked='true'. As notify is true, this also sends "checkchanged", and in a group with a
    // manager it selects the linked page.
    SetCheck(ParseBool(value), true);
  } else if (is(u"checkedtext")) {
    SetCheckedText(value);
  } else if (is(u"statusimage")) {
    SetStatusImage(value);
  } else if (is(u"fade")) {
    SetFade(ParseBool(value));
  } else if (is(u"fadespeed")) {
    SetFadeSpeed(static_cast<uint32_t>(ParseDecimal(value)));
  } else if (is(u"fadeinspeed")) {
    SetFadeInSpeed(static_cast<uint32_t>(ParseDecimal(value)));
  } else if (is(u"fadeoutspeed")) {
    SetFadeOutSpeed(static_cast<uint32_t>(ParseDecimal(value)));
  } else if (is(u"paintmode")) {
    // Any other value is swallowed: it neither resets the mode nor reaches the label.
    if (EqualsIgnoreCaseAscii(value, u"paintnormal")) SetPaintMode(kButtonPaintNormal);
  } else {
    for (const ImageAttribute& a : kImageAttributes) {
      if (is(a.name)) return SetStateImage(a.image, value);
    }
    for (const IconAttribute& a : kIconAttributes) {
      if (is(a.name)) return SetStateIcon(a.icon, value);
    }
    for (const FontAttribute& a : kFontAttributes) {
      if (is(a.name)) return SetStateFont(a.font, value);
    }
    for (const ColorAttribute& a : kColorAttributes) {
      if (is(a.name)) return SetStateTextColor(a.color, ParseColorStrict(value));
    }
    CUILabel::SetAttribute(name, value);
  }
}

const std::u16string& CUIButton::GetCheckedText() const { return checkedText_; }

void CUIButton::SetCheckedText(std::u16string_view text) {
  checkedText_ = text;
  // The checked text can show only while the button is an option, so otherwise there is nothing to
  // repaint.
  if (option_) Invalidate();
}

const std::u16string& CUIButton::GetStatusImage() const { return statusImage_; }

// The previous strip data is replaced as a whole, but states that the new list does not name keep
// the image they already have.
void CUIButton::SetStatusImage(std::u16string_view description) {
  statusImage_ = description;
  status_ = ReadStatusImage(description);
  ApplyStatusList();
}

void CUIButton::ApplyStatusList() {
  // Cells are cut only for the states that name one: the count may run to thousands of millions.
  for (size_t i = 0; i < status_.list.size(); ++i) {
    const int cell = status_.list[i];
    // The list position is the Image value and the entry is a cell number counted from 0. With 3
    // cells, entry 2 at position 1 gives kHot the last cell, while entries -1 and 3 are skipped.
    if (cell >= 0 && cell < status_.cellCount) SetStateImage(static_cast<Image>(i), status_.Cell(cell));
  }
}

const std::u16string& CUIButton::GetStateImage(Image which) const { return images_[which]; }

// There is no check for an equal value: DrawStateImage empties an entry that failed to draw, so
// setting the same description again gives it another try.
void CUIButton::SetStateImage(Image which, std::u16string_view description) {
  images_[which] = description;
  Invalidate();
}

const std::u16string& CUIButton::GetStateIcon(Icon which) const { return icons_[which]; }

void CUIButton::SetStateIcon(Icon which, std::u16string_view description) {
  icons_[which] = description;
  Invalidate();
}

uint32_t CUIButton::GetStateTextColor(TextColor which) const { return colors_[which]; }

void CUIButton::SetStateTextColor(TextColor which, uint32_t colour) {
  if (colors_[which] == colour) return;
  colors_[which] = colour;
  Invalidate();
}

// Not const, because the fallback is stored: after this call a later change of textColor_ no
// longer reaches the checked colour. If textColor_ is 0 as well, the result is 0 and the colour
// stays unset.
uint32_t CUIButton::GetCheckedTextColor() {
  if (colors_[kCheckedColor] == 0) colors_[kCheckedColor] = textColor_;
  return colors_[kCheckedColor];
}

const std::u16string& CUIButton::GetStateFont(Font which) const { return fonts_[which]; }

void CUIButton::SetStateFont(Font which, std::u16string_view id) {
  if (EqualsIgnoreCaseAscii(fonts_[which], id)) return;
  fonts_[which] = id;
  Invalidate();
}

void CUIButton::SetOption(bool on) {
  option_ = on;
  if (!on) {
    // The mark is cleared directly because SetCheck would return at once now that option_ is
    // false. No "checkchanged" is sent.
    checked_ = false;
    state_ &= ~kButtonChecked;
  }
  Invalidate();
}

void CUIButton::SetGroup(std::u16string_view name) {
  if (group_ == name) return;
  // The old group is looked up by its name, so the button must leave before group_ is overwritten.
  // An empty new name leaves it ungrouped, and its clicks then toggle.
  if (manager_ != nullptr && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
  group_ = name;
  if (manager_ != nullptr && !group_.empty()) manager_->AddOptionGroup(group_, this);
}

void CUIButton::SetPanel(std::u16string_view name) {
  if (panel_ != name) panel_ = name;
}

bool CUIButton::IsChecked() const { return option_ && checked_; }

// The early return keeps "checkchanged" to real changes. The mark is set before the other members
// are visited, and they are called with false, which skips the walk, so the recursion is one level
// deep.
void CUIButton::SetCheck(bool checked, bool notify) {
  if (!option_ || checked_ == checked) return;
  CUIPaintManager::DispatchScope scope(manager_);
  checked_ = checked;
  if (checked) {
    state_ |= kButtonChecked;
  } else {
    state_ &= ~kButtonChecked;
  }
  // In a managed group only the button being checked notifies. When B is clicked while A is
  // checked, A is unchecked silently and B alone sends "checkchanged".
  if (!group_.empty() && manager_ != nullptr) {
    if (checked) {
      // Members may leave the group while they are unchecked: walk a copy.
      if (const std::vector<CUIControl*>* members = manager_->GetOptionGroup(group_)) {
        const std::vector<CUIControl*> others = *members;
        for (CUIControl* other : others) {
          auto* button = static_cast<CUIButton*>(other->GetInterface(u"Button"));
          // Members that are not buttons are passed over, and those already unchecked return at
          // once.
          if (button != nullptr && button != this) button->SetCheck(false, notify);
        }
      }
      if (notify) {
        // The linked page is selected before "checkchanged" goes out. A panel name that finds no
        // control, or one whose parent is not a tab layout, is ignored.
        if (!panel_.empty()) {
          CUIControl* page = manager_->FindControl(panel_);
          CUIControl* parent = page != nullptr ? page->GetParent() : nullptr;
          auto* tabs = parent != nullptr ? static_cast<CUITabLayout*>(parent->GetInterface(u"TabLayout")) : nullptr;
          if (tabs != nullptr) tabs->SelectItemOf(page);
        }
        SendNotify(u"checkchanged");
      }
    }
  } else if (notify) {
    SendNotify(u"checkchanged");
  }
  // The check mark may switch both text and font, so a button sized by its content has to be
  // measured again.
  if (autoWidth_ || autoHeight_) NeedParentUpdateRemeasure();
  Invalidate();
}

// The mark shows only while the button is also checked: PaintStatusImage tests IsChecked first.
void CUIButton::SetHalfChecked(bool on) {
  halfChecked_ = on;
  Invalidate();
}

void CUIButton::SetFadeSpeed(uint32_t ms) {
  fadeInSpeed_ = ms;
  fadeOutSpeed_ = ms;
}

// DoEvent asks this before repainting or fading on enter and leave. One set colour, image or icon
// is enough, taken from the checked or the unchecked set.
bool CUIButton::HasHotLook() const {
  if (IsChecked()) {
    return colors_[kCheckedHotColor] != 0 || !images_[kCheckedHot].empty() || !icons_[kCheckedHotIcon].empty();
  }
  return colors_[kHotColor] != 0 || !images_[kHot].empty() || !icons_[kHotIcon].empty();
}

const std::u16string& CUIButton::StateText() const {
  return IsChecked() && !checkedText_.empty() ? checkedText_ : text_;
}

// Tries focused, pushed, then hot, skipping unset fonts: a focused, hot button with just a hot
// font uses that one. A checked button falls back to the checked font and then to font_, not to
// the unchecked state fonts.
const std::u16string& CUIButton::StateFont() const {
  const bool focused = IsFocused();
  const bool pushed = (state_ & kButtonPushed) != 0;
  const bool hot = (state_ & kButtonHot) != 0;
  if (IsChecked()) {
    const std::u16string* font = !fonts_[kCheckedFont].empty() ? &fonts_[kCheckedFont] : &font_;
    if (focused && !fonts_[kCheckedFocusedFont].empty()) {
      font = &fonts_[kCheckedFocusedFont];
    } else if (pushed && !fonts_[kCheckedPushedFont].empty()) {
      font = &fonts_[kCheckedPushedFont];
    } else if (hot && !fonts_[kCheckedHotFont].empty()) {
      font = &fonts_[kCheckedHotFont];
    }
    return *font;
  }
  if (focused && !fonts_[kFocusedFont].empty()) return fonts_[kFocusedFont];
  if (pushed && !fonts_[kPushedFont].empty()) return fonts_[kPushedFont];
  if (hot && !fonts_[kHotFont].empty()) return fonts_[kHotFont];
  return font_;
}

// Measures with the same text and font that PaintText draws, so the two must keep using the same
// helpers.
platform::SIZE CUIButton::EstimateSize(platform::SIZE available, bool sizeChanged) {
  return EstimateTextSize(available, sizeChanged, StateText(), StateFont());
}

bool CUIButton::DrawStateImage(platform::HDC hdc, std::u16string& image, std::u16string_view modifier) {
  if (image.empty()) return false;
  if (DrawImage(hdc, image, modifier)) return true;
  // Emptying the stored description keeps a bad image from being tried at every paint; from then
  // on the state counts as having no image.
  image.clear();
  return false;
}

// Only the highest state in the bits gets a try, and if its image is missing the base is drawn,
// not the next state's. With 0x18 (pushed and hot) and no pushed image, the result is the base
// image even if a hot image exists.
void CUIButton::PaintChain(platform::HDC hdc, uint32_t state, Image disabled, Image pushed, Image hot, Image focused,
                           Image base, bool paintNormal) {
  if ((state & kButtonDisabled) != 0) {
    if (DrawStateImage(hdc, images_[disabled])) return;
  } else if ((state & kButtonPushed) != 0) {
    if (DrawStateImage(hdc, images_[pushed])) return;
  } else if ((state & kButtonHot) != 0) {
    if (paintNormal) DrawStateImage(hdc, images_[base]);
    if (DrawStateImage(hdc, images_[hot])) return;
  } else if ((state & kButtonFocused) != 0) {
    if (DrawStateImage(hdc, images_[focused])) return;
  }
  DrawStateImage(hdc, images_[base]);
}

void CUIButton::PaintStatusImage(platform::HDC hdc) {
  // The focused and disabled bits are refreshed from the control at each call, since PaintChain
  // looks at the bits alone.
  if (IsFocused()) {
    state_ |= kButtonFocused;
  } else {
    state_ &= ~kButtonFocused;
  }
  if (!IsEnabled()) {
    state_ |= kButtonDisabled;
  } else {
    state_ &= ~kButtonDisabled;
  }
  // Any value but -1 replaces the real state for the image: 0x0A (checked, hot) draws the checked
  // hot image whatever the button is doing. Half-checked images and the paint-normal mode play no
  // part here.
  if (auxState_ != -1) {
    const auto aux = static_cast<uint32_t>(auxState_);
    if ((aux & kButtonChecked) != 0) {
      PaintChain(hdc, aux, kCheckedDisabled, kCheckedPushed, kCheckedHot, kCheckedFocused, kChecked, false);
    } else {
      PaintChain(hdc, aux, kDisabled, kPushed, kHot, kFocused, kNormal, false);
    }
    return;
  }
  const bool paintNormal = paintNormalMode_ == kButtonPaintNormal;
  if (!IsChecked()) {
    PaintChain(hdc, state_, kDisabled, kPushed, kHot, kFocused, kNormal, paintNormal);
  } else if (halfChecked_) {
    PaintChain(hdc, state_, kHalfCheckedDisabled, kHalfCheckedPushed, kHalfCheckedHot, kHalfCheckedFocused, kHalfChecked,
               paintNormal);
  } else {
    PaintChain(hdc, state_, kCheckedDisabled, kCheckedPushed, kCheckedHot, kCheckedFocused, kChecked, paintNormal);
  }
}

void CUIButton::PaintImage(platform::HDC hdc) {
  const RECT icon = GetIconRect();
  RECT common;
  if (!platform::IntersectRect(&common, icon, paintRect_)) return;
  const bool pushed = (state_ & kButtonPushed) != 0;
  const bool hot = (state_ & kButtonHot) != 0;
  const bool focused = IsFocused();
  // Candidates in order of preference: the state's icon, the checked or disabled icon, the plain
  // icon. Unlike PaintChain, a missing or failing entry moves on to the next slot. A checked, hot
  // button without a checked hot icon tries the checked icon, then iconImage_.
  std::u16string* chain[3] = {};
  if (!IsEnabled()) {
    chain[0] = IsChecked() ? &icons_[kCheckedDisabledIcon] : nullptr;
    chain[1] = &disabledIconImage_;
  } else if (IsChecked()) {
    chain[0] = pushed ? &icons_[kCheckedPushedIcon] : hot ? &icons_[kCheckedHotIcon] : focused ? &icons_[kCheckedFocusedIcon] : nullptr;
    chain[1] = &icons_[kCheckedIcon];
  } else {
    chain[0] = pushed ? &icons_[kPushedIcon] : hot ? &icons_[kHotIcon] : focused ? &icons_[kFocusedIcon] : nullptr;
  }
  chain[2] = &iconImage_;
  for (std::u16string* image : chain) {
    if (image == nullptr || image->empty()) continue;
    if (CUIRender::DrawImageDescription(hdc, manager_, icon, paintRect_, *image)) return;
    image->clear();
  }
}

void CUIButton::PaintText(platform::HDC hdc) {
  const std::u16string& text = StateText();
  if (text.empty()) return;
  if (manager_ != nullptr) {
    // The defaults are stored in the members, so they are fetched once and later changes of the
    // manager's defaults do not alter this button.
    if (textColor_ == 0) textColor_ = manager_->GetDefaultFontColor();
    if (disabledTextColor_ == 0) disabledTextColor_ = manager_->GetDefaultDisabledColor();
  }
  // Must follow the lines above, which may have just filled in disabledTextColor_.
  if (colors_[kCheckedDisabledColor] == 0) colors_[kCheckedDisabledColor] = disabledTextColor_;
  const bool focused = IsFocused();
  const bool pushed = (state_ & kButtonPushed) != 0;
  const bool hot = (state_ & kButtonHot) != 0;
  uint32_t colour = textColor_;
  if (IsChecked()) {
    colour = colors_[kCheckedColor] != 0 ? colors_[kCheckedColor] : textColor_;
    // For a checked button pushed and hot win over focused, while in the unchecked branch focused
    // comes first. With both colours set, a focused button being pressed shows the pushed colour
    // if checked and the focused colour if not.
    if (pushed && colors_[kCheckedPushedColor] != 0) {
      colour = colors_[kCheckedPushedColor];
    } else if (hot && colors_[kCheckedHotColor] != 0) {
      colour = colors_[kCheckedHotColor];
    } else if (focused && colors_[kCheckedFocusedColor] != 0) {
      colour = colors_[kCheckedFocusedColor];
    }
    if (!IsEnabled()) colour = colors_[kCheckedDisabledColor];
  } else {
    if (focused && colors_[kFocusedColor] != 0) {
      colour = colors_[kFocusedColor];
    } else if (pushed && colors_[kPushedColor] != 0) {
      colour = colors_[kPushedColor];
    } else if (hot && colors_[kHotColor] != 0) {
      colour = colors_[kHotColor];
    }
    if (!IsEnabled()) colour = disabledTextColor_;
  }
  RECT rc{item_.left + textMargin_.left, item_.top + textMargin_.top, item_.right - textMargin_.right,
          item_.bottom - textMargin_.bottom};
  if (showHtml_) {
    int links = 0;
    CUIRender::PaintMarkupText(hdc, manager_, rc, text, colour, nullptr, nullptr, &links, StateFont(), textStyle_,
                               glowSize_, paintMode_);
  } else {
    CUIRender::PaintText(hdc, manager_, rc, text, colour, StateFont(), textStyle_, glowSize_, paintMode_);
  }
}

// Paints one frame of the hot fade in place of the usual layers; other effects, or a button with
// fading off, go to the label.
void CUIButton::PaintEffect(platform::HDC hdc, const RECT& paint, int* handled) {
  int kind = 0;
  if (!fade_ || !GetEffect(&kind) || (kind != 1 && kind != 2)) {
    CUILabel::PaintEffect(hdc, paint, handled);
    return;
  }
  Image hot = kHot;
  Image base = IsFocused() && !images_[kFocused].empty() ? kFocused : kNormal;
  if (IsChecked() && halfChecked_) {
    hot = kHalfCheckedHot;
    base = IsFocused() && !images_[kHalfCheckedFocused].empty() ? kHalfCheckedFocused : kHalfChecked;
  } else if (IsChecked()) {
    hot = kCheckedHot;
    base = IsFocused() && !images_[kCheckedFocused].empty() ? kCheckedFocused : kChecked;
  }
  // Without a hot image, or once the target is reached, the effect is settled at its end values
  // and stopped. Zero in handled reports that nothing was painted here.
  if (images_[hot].empty() || effect_.currentX >= effect_.targetX) {
    effect_.currentX = effect_.targetX;
    effect_.currentY = effect_.targetY;
    StopEffect(true, true);
    *handled = 0;
    return;
  }
  *handled = 1;
  CUIRenderClip clip;
  CUIRender::ClipToRect(hdc, paintRect_, clip);
  // The layers go from back to front: the two fading images must lie over the background and under
  // icon, text and border.
  PaintBkColor(hdc);
  PaintBkImage(hdc);
  PaintForeColor(hdc);
  PaintForeImage(hdc);
  const int c = static_cast<int>(effect_.currentX);
  // The two levels are complements on a 0 to 255 scale, and currentX rises in both directions. At
  // 64, fading in draws the base at 191 and the hot image at 64; fading out swaps them.
  const int r = 255 - c;
  const bool paintNormal = paintNormalMode_ == kButtonPaintNormal;
  const int baseLevel = kind == 1 ? r : c;
  const int hotLevel = kind == 1 ? c : r;
  // In paint-normal mode the base gets no fade modifier, so just the hot image above it changes
  // strength.
  DrawStateImage(hdc, images_[base], paintNormal ? std::u16string() : FadeModifier(baseLevel));
  DrawStateImage(hdc, images_[hot], FadeModifier(hotLevel));
  PaintImage(hdc);
  PaintText(hdc);
  PaintBorder(hdc);
}

}  // namespace norui
