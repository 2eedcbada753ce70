/*
 * Selecting a page shows it beside the previous one and moves both by timer until the new one
 * fills its place. SelectItem sets curSel_, oldSel_ and the direction, StartSlide takes the target
 * rectangle from the ordinary tab layout, and PlaceSlide offsets both pages from it at each step.
 * OnAnimationStop reads the same two indexes to hide one page and focus the other.
 */
#include "ui/extended/ani_tab_layout.h"

#include "platform/strings.h"
#include "ui/core/attribute_values.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;

CUIAniTabLayout::CUIAniTabLayout() : CUIAnimation(this) {}

// Running slides stay with the original.
CUIAniTabLayout::CUIAniTabLayout(const CUIAniTabLayout& other)
    : CUITabLayout(other),
      CUIAnimation(this),
      slide_(other.slide_),
      vertical_(other.vertical_),
      backwards_(other.backwards_),
      framePeriod_(other.framePeriod_),
      frameCount_(other.frameCount_),
      slideRect_(other.slideRect_) {}

CUIControl* CUIAniTabLayout::Clone() const { return CloneChildren(new CUIAniTabLayout(*this)); }

std::u16string_view CUIAniTabLayout::GetClass() const { return u"UIAniTabLayout"; }

void* CUIAniTabLayout::GetInterface(std::u16string_view name) {
  if (EqualsIgnoreCaseAscii(name, u"AniTabLayout")) return this;
  return CUITabLayout::GetInterface(name);
}

void CUIAniTabLayout::SetSlideAnimation(bool on) { slide_ = on; }
bool CUIAniTabLayout::IsSlideAnimation() const { return slide_; }
void CUIAniTabLayout::SetSlideVertical(bool on) { vertical_ = on; }
bool CUIAniTabLayout::IsSlideVertical() const { return vertical_; }

void CUIAniTabLayout::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (EqualsIgnoreCaseAscii(name, u"ani_vertical")) {
    SetSlideVertical(ParseBool(value));
  } else if (EqualsIgnoreCaseAscii(name, u"animation")) {
    SetSlideAnimation(ParseBool(value));
  }
  CUITabLayout::SetAttribute(name, value);
}

bool CUIAniTabLayout::SelectItem(int index) {
  if (!slide_) return CUITabLayout::SelectItem(index);
  if (index < 0 || index >= GetCount()) return false;
  if (index == curSel_) return true;
  backwards_ = index < curSel_;
  oldSel_ = curSel_;
  curSel_ = index;
  GetItemAt(index)->SetVisible(true);
  StartSlide();
  // Selecting page 2 while the slide from 0 to 1 still runs makes 1 the previous page, so page 0
  // has to be hidden here.
  for (int i = 0; i < GetCount(); ++i) {
    if (i != curSel_ && i != oldSel_) GetItemAt(i)->SetVisible(false);
  }
  SendNotify(u"tabselect", static_cast<platform::WPARAM>(curSel_), static_cast<platform::LPARAM>(oldSel_));
  return true;
}

void CUIAniTabLayout::StartSlide() {
  // The base version is named so that the pages land at their resting places rather than at a
  // slide frame; the rectangle read next is the reference for both offsets. SelectItem has checked
  // the index, so the page exists.
  CUITabLayout::SetPos(item_);
  slideRect_ = GetItemAt(curSel_)->GetPos();
  PlaceSlide(0, frameCount_);
  StopAnimation(kMainAnimationId);
  // Without a timer (no window yet) the slide would never end and both pages would stay shown:
  // it ends at once instead.
  if (!StartAnimation(kMainAnimationId, framePeriod_, frameCount_, false, false)) OnAnimationStop(kMainAnimationId);
}

// For a page 200 wide sliding forwards, half is 100 and t is -100. Frame 0 of 5 puts the new page
// at +100 and the old one at -100; frame 1 gives u = -20, so +80 and -120; frame 5 ends at 0 and
// -200. Going backwards flips the signs.
void CUIAniTabLayout::PlaceSlide(int frame, int frames) {
  const RECT& r = slideRect_;
  const int half = vertical_ ? (r.bottom - r.top) / 2 : (r.right - r.left) / 2;
  const int t = backwards_ ? half : -half;
  const int u = t * frame / frames;
  const auto place = [&](CUIControl* page, int offset) {
    if (page == nullptr) return;
    page->SetPos(vertical_ ? RECT{r.left, r.top + offset, r.right, r.bottom + offset}
                           : RECT{r.left + offset, r.top, r.right + offset, r.bottom});
  };
  place(GetItemAt(curSel_), u - t);
  if (oldSel_ != curSel_) place(GetItemAt(oldSel_), t + u);
}

void CUIAniTabLayout::SetPos(const RECT& rect) {
  CUITabLayout::SetPos(rect);
  if (!IsAnimationRunning(kMainAnimationId)) return;
  CUIControl* page = GetItemAt(curSel_);
  if (page == nullptr) return;
  // The base has just put the page at rest within the new rectangle, so the offsets must be taken
  // from there.
  slideRect_ = page->GetPos();
  PlaceSlide(GetCurrentFrame(kMainAnimationId), frameCount_);
}

void CUIAniTabLayout::OnAnimationStep(int id, int frames, int frame) {
  if (id == kMainAnimationId) PlaceSlide(frame, frames);
}

void CUIAniTabLayout::OnAnimationStop(int id) {
  if (id != kMainAnimationId) return;
  // With equal indexes, hiding the previous page would hide the current one.
  if (oldSel_ != curSel_) {
    if (CUIControl* previous = GetItemAt(oldSel_)) previous->SetVisible(false);
  }
  if (CUIControl* page = GetItemAt(curSel_)) page->SetFocus();
  NeedUpdate();
  SendNotify(u"animatiofinish", static_cast<platform::WPARAM>(id));
}

void CUIAniTabLayout::DoEvent(UIEvent& event) {
  if (event.kind == EventTimer && event.wParam == static_cast<platform::WPARAM>(kMainAnimationId)) {
    OnAnimationElapse(kMainAnimationId);
  }
  CUITabLayout::DoEvent(event);
}

}  // namespace norui
