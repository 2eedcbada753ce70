/*
 * Gives a label or a container the behaviour of a list row. Mouse and key events change the row's
 * own hot, pushed and selected state, and selecting goes through the owner, so that the list and
 * the row agree. Painting reads colours, images, font and column rectangles from the owner's list
 * info; without an owner the row paints as its base class does. SetOwner therefore has to come
 * before the row can select through a list or draw its look. Repaints are clipped to the part of
 * the row that shows inside its container.
 */
#include "ui/extended/list_item.h"

#include <type_traits>

#include "platform/strings.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;
using platform::RECT;

namespace {

// Draws the image named in the list info; a failing image is cleared there so it is tried once.
bool DrawListImage(platform::HDC hdc, CUIPaintManager* manager, const RECT& rect, const RECT& paint,
                   std::u16string& image) {
  if (image.empty()) return false;
  if (CUIRender::DrawImageDescription(hdc, manager, rect, paint, image)) return true;
  image.clear();
  return false;
}

// The content area of the container holding a control: its rectangle less the inset and the
// visible scroll bars; false when the parent is no container.
bool ParentContentRect(const CUIControl* control, RECT* content) {
  CUIControl* parent = control->GetParent();
  auto* container = parent != nullptr ? static_cast<IUIContainer*>(parent->GetInterface(u"IContainer")) : nullptr;
  if (container == nullptr) return false;
  // Every container view is a CUIContainer's.
  const auto* box = static_cast<CUIContainer*>(container);
  const RECT inset = box->GetInset();
  const RECT& r = parent->GetPos();
  *content = RECT{r.left + inset.left, r.top + inset.top, r.right - inset.right, r.bottom - inset.bottom};
  // The bars take space from the content only while they are visible. A parent 300 wide with an
  // inset of 1 and a vertical bar of 16 has content from 1 to 283.
  if (const CUIScrollBar* bar = box->GetVerticalScrollBar(); bar != nullptr && bar->IsVisible()) {
    content->right -= bar->GetFixedWidth();
  }
  if (const CUIScrollBar* bar = box->GetHorizontalScrollBar(); bar != nullptr && bar->IsVisible()) {
    content->bottom -= bar->GetFixedHeight();
  }
  return true;
}

}  // namespace

// Index, selection and texts are copied, but owner and mouse state are not: the copy belongs to no
// list until SetOwner is called and must not look hot or pushed.
template <class Base>
CUIListItemImpl<Base>::CUIListItemImpl(const CUIListItemImpl& other)
    : Base(other), IUIListItem(), index_(other.index_), selected_(other.selected_), texts_(other.texts_) {}

template <class Base>
CUIControl* CUIListItemImpl<Base>::Clone() const {
  // A container row has cells to copy as well; a label has no children, so the call must not even
  // be compiled for it.
  if constexpr (std::is_base_of_v<CUIContainer, Base>) {
    return this->CloneChildren(new CUIListItemImpl(*this));
  } else {
    return new CUIListItemImpl(*this);
  }
}

template <class Base>
std::u16string_view CUIListItemImpl<Base>::GetClass() const {
  return u"UIListItem";
}

template <class Base>
void* CUIListItemImpl<Base>::GetInterface(std::u16string_view name) {
  // The cast comes before the conversion to void* because callers cast straight back to
  // IUIListItem*, and with several base classes that part of the object can lie at another address
  // than this.
  if (EqualsIgnoreCaseAscii(name, u"IListItem")) return static_cast<IUIListItem*>(this);
  return Base::GetInterface(name);
}

template <class Base>
uint32_t CUIListItemImpl<Base>::GetControlFlags() const {
  return kListItemControlFlags;
}

template <class Base>
bool CUIListItemImpl<Base>::Activate() {
  if (!Base::Activate()) return false;
  this->SendNotify(u"itemactive");
  return true;
}

template <class Base>
void CUIListItemImpl<Base>::SetVisible(bool visible) {
  Base::SetVisible(visible);
  // A hidden row must not stay the list's selection, so it asks the owner to select nothing (-1).
  if (!this->IsVisible() && selected_ && owner_ != nullptr) owner_->SelectItem(-1, false);
}

template <class Base>
void CUIListItemImpl<Base>::SetEnabled(bool enabled) {
  Base::SetEnabled(enabled);
  // Also drops the capture, so a button released after the row was disabled sends no "itemclick".
  if (!this->IsEnabled()) state_ = 0;
}

template <class Base>
void CUIListItemImpl<Base>::SetOwner(CUIControl* owner) {
  owner_ = owner != nullptr ? static_cast<IUIListOwner*>(owner->GetInterface(u"IListOwner")) : nullptr;
}

// Only selecting is reported to the owner; deselecting changes just this row. Returns true if the
// row already has the wanted state.
template <class Base>
bool CUIListItemImpl<Base>::Select(bool on) {
  // A disabled row can still lose the selection, or the list would show two selected rows.
  if (on && !this->IsEnabled()) return false;
  if (on == selected_) return true;
  // Set before the owner is told: should the owner call Select(true) on this row in turn, the test
  // above ends the round.
  selected_ = on;
  if (on && owner_ != nullptr) owner_->SelectItem(index_, false);
  Invalidate();
  return true;
}

// With two texts stored, column 1 gives the second and column 2 or -1 the control's own text. The
// result refers to the stored string, so copy it if it must outlive a change of the row's texts.
template <class Base>
const std::u16string& CUIListItemImpl<Base>::GetText(int column) const {
  if (column >= 0 && column < static_cast<int>(texts_.size())) return texts_[static_cast<size_t>(column)];
  return Base::GetText();
}

template <class Base>
void CUIListItemImpl<Base>::SetText(int column, std::u16string_view text) {
  if (column < 0) return;
  // Grows the texts as needed: setting column 3 on a row without texts makes four entries, the
  // first three empty. A negative column is ignored.
  if (column >= static_cast<int>(texts_.size())) texts_.resize(static_cast<size_t>(column) + 1);
  texts_[static_cast<size_t>(column)] = text;
  Invalidate();
}

template <class Base>
void CUIListItemImpl<Base>::DoEvent(UIEvent& event) {
  const bool mouseEvent = event.kind >= kMouseEventFirst && event.kind <= kMouseEventLast;
  if (!this->IsMouseEnabled() && mouseEvent) {
    // The owner handles the event; going on to the base too would hand it to the list twice.
    if (owner_ != nullptr) {
      owner_->DoEvent(event);
    } else {
      Base::DoEvent(event);
    }
    return;
  }
  const bool enabled = this->IsEnabled();
  const RECT& item = this->GetPos();
  switch (event.kind) {
    case EventKeyDown:
      if (enabled && owner_ != nullptr) {
        switch (event.key) {
          case platform::kVkReturn:
          case platform::kVkEnd:
          case platform::kVkHome:
          case platform::kVkUp:
          case platform::kVkDown:
            // Returning keeps the key from reaching the base as well. A disabled row does not take
            // this way; its keys go to the base.
            owner_->DoEvent(event);
            return;
          default:
            break;
        }
      }
      break;
    case EventMouseEnter:
      if (!enabled) break;
      state_ |= kListItemHot;
      Invalidate();
      return;
    case EventMouseLeave:
      state_ &= ~kListItemHot;
      Invalidate();
      return;
    case EventButtonDown:
      if (!enabled || !platform::PtInRect(item, event.mouse)) break;
      // The capture flag ties the release to this press: without it, EventButtonUp is left to the
      // base and sends no "itemclick".
      state_ |= kListItemPushed | kListItemCaptured;
      Select(true);
      Invalidate();
      return;
    case EventButtonUp:
      if ((state_ & kListItemCaptured) == 0) break;
      state_ &= ~(kListItemPushed | kListItemCaptured);
      // Dragging off the row before letting go cancels the click, while the pushed and captured
      // state has already ended either way.
      if (platform::PtInRect(item, event.mouse)) this->SendNotify(u"itemclick");
      // The mouse may have left the row while the button was held, so the hot look is taken back
      // here too.
      if (!this->IsPointWithin(event.mouse)) state_ &= ~kListItemHot;
      Invalidate();
      return;
    case EventDoubleClick:
      if (!enabled) break;
      Activate();
      return;
    case EventRightButtonDown:
      if (!enabled || !platform::PtInRect(item, event.mouse)) break;
      Select(true);
      Invalidate();
      // Unlike the left button, the right one still goes on to the base after the row is selected.
      Base::DoEvent(event);
      return;
    case EventRightButtonUp:
      if (!platform::PtInRect(item, event.mouse)) break;
      this->SendNotify(u"itemrclick");
      return;
    default:
      break;
  }
  Base::DoEvent(event);
}

// Narrows the row's rectangle to what can be seen before asking the window to repaint. A row from
// 380 to 420 in content that ends at 400 repaints 380 to 400, and one scrolled out entirely
// repaints nothing.
template <class Base>
void CUIListItemImpl<Base>::Invalidate() {
  if (!this->IsVisible()) return;
  RECT content;
  if (!ParentContentRect(this, &content)) {
    Base::Invalidate();
    return;
  }
  RECT invalid;
  if (!platform::IntersectRect(&invalid, this->GetPos(), content)) return;
  this->MarkMemCacheDirty();
  for (CUIControl* p = this->GetParent(); p != nullptr; p = p->GetParent()) {
    // An ancestor that paints from a cached picture would show the old row, so the caches on the
    // way up are marked until nothing of the row is left visible.
    p->MarkMemCacheDirty();
    if (!platform::IntersectRect(&invalid, invalid, p->GetPos())) return;
  }
  if (CUIPaintManager* manager = this->GetManager()) manager->Invalidate(invalid);
}

template <class Base>
void CUIListItemImpl<Base>::DrawItemBk(platform::HDC hdc, const RECT& rect) {
  tagListInfo* info = owner_ != nullptr ? owner_->GetListInfo() : nullptr;
  if (info == nullptr) return;
  const bool disabled = !this->IsEnabled();
  const bool hot = (state_ & kListItemHot) != 0;
  // Later tests win: disabled over selected over hot over the plain or alternate colour. A hot or
  // selected colour of 0 leaves the earlier one, but a disabled colour of 0 means no fill. With
  // the default settings a hot and selected row gets 0xFFC1E3FF.
  uint32_t colour = IsAlternate(*info) ? info->altBkColor : info->bkColor;
  if (hot && info->hotBkColor != 0) colour = info->hotBkColor;
  if (selected_ && info->selectedBkColor != 0) colour = info->selectedBkColor;
  if (disabled) colour = info->disabledBkColor;
  CUIPaintManager* manager = this->GetManager();
  if (colour != 0) CUIRender::DrawColor(hdc, manager, rect, colour);

  const RECT& paint = this->paintRect_;
  bool drawn = false;
  // The images follow the same ranking but fall through: a disabled, selected row without a
  // disabled image tries the selected one. A failing image is emptied in the shared list info, so
  // the other rows stop trying it as well.
  if (disabled) drawn = DrawListImage(hdc, manager, rect, paint, info->disabledImage);
  if (!drawn && selected_) drawn = DrawListImage(hdc, manager, rect, paint, info->selectedImage);
  if (!drawn && hot) drawn = DrawListImage(hdc, manager, rect, paint, info->hotImage);
  if (!drawn) {
    drawn = DrawListImage(hdc, manager, rect, paint, IsAlternate(*info) ? info->altBkImage : info->bkImage);
  }
  // The line is drawn only where no image was; a fill colour does not suppress it. For a row whose
  // bottom is 40 it lies at 39, the last line inside the row.
  if (!drawn && info->lineColor != 0) {
    const RECT line{rect.left, rect.bottom - 1, rect.right, rect.bottom - 1};
    CUIRender::PaintLine(hdc, manager, line, 1, info->lineColor, platform::kPsSolid, this->paintMode_);
  }
}

template <class Base>
void CUIListItemImpl<Base>::DrawItemText(platform::HDC hdc, const RECT& rect) {
  tagListInfo* info = owner_ != nullptr ? owner_->GetListInfo() : nullptr;
  if (info == nullptr) return;
  uint32_t colour = IsAlternate(*info) ? info->altTextColor : info->textColor;
  // Same ranking as the background, but without a test for 0: a hot or selected text colour
  // replaces the one before it whatever its value.
  if ((state_ & kListItemHot) != 0) colour = info->hotTextColor;
  if (selected_) colour = info->selectedTextColor;
  if (!this->IsEnabled()) colour = info->disabledTextColor;
  CUIPaintManager* manager = this->GetManager();
  const RECT& m = info->textMargin;
  const auto draw = [&](RECT rc, std::u16string_view text) {
    if (text.empty()) return;
    if (info->showHtml) {
      int links = 0;
      CUIRender::PaintMarkupText(hdc, manager, rc, text, colour, nullptr, nullptr, &links, info->font,
                                 info->textStyle, 0, this->paintMode_);
    } else {
      CUIRender::PaintText(hdc, manager, rc, text, colour, info->font, info->textStyle, 0, this->paintMode_);
    }
  };
  // With no column or just one, the control's own text is drawn across the row and the texts set
  // per column are not used.
  if (info->columns < 2) {
    draw(RECT{rect.left + m.left, rect.top + m.top, rect.right - m.right, rect.bottom - m.bottom}, Base::GetText());
    return;
  }
  for (int i = 0; i < info->columns && i < kListMaxColumns; ++i) {
    // Columns past the stored texts stay blank; the control's own text does not fill in, unlike in
    // GetText.
    if (i >= static_cast<int>(texts_.size())) break;
    const RECT& column = info->columnRects[static_cast<size_t>(i)];
    // Left and right come from the column, top and bottom from the row. A column from 100 to 200
    // with side margins of 2 draws its text between 102 and 198.
    draw(RECT{column.left + m.left, rect.top + m.top, column.right - m.right, rect.bottom - m.bottom},
         texts_[static_cast<size_t>(i)]);
  }
}

template <class Base>
void CUIListItemImpl<Base>::PaintBkImage(platform::HDC hdc) {
  if (owner_ == nullptr) {
    Base::PaintBkImage(hdc);
    return;
  }
  DrawItemBk(hdc, this->GetPos());
}

template <class Base>
void CUIListItemImpl<Base>::PaintForeImage(platform::HDC hdc) {
  tagListInfo* info = owner_ != nullptr ? owner_->GetListInfo() : nullptr;
  if (info == nullptr) {
    Base::PaintForeImage(hdc);
    return;
  }
  // A failing image is cleared for the whole list here too.
  DrawListImage(hdc, this->GetManager(), this->GetPos(), this->paintRect_, info->foreImage);
}

template <class Base>
void CUIListItemImpl<Base>::PaintText(platform::HDC hdc) {
  if (owner_ == nullptr) {
    Base::PaintText(hdc);
    return;
  }
  DrawItemText(hdc, this->GetPos());
}

// The member templates are defined in this source file, so other files can link only against the
// bases instantiated here. A row built on another base needs its own line.
template class CUIListItemImpl<CUILabel>;
template class CUIListItemImpl<CUIContainer>;

}  // namespace norui
