/*
 * Implements the state, layout requests, hit testing and default event handling shared by all
 * controls. Setters store a value and then either repaint through Invalidate or mark a control for
 * layout through NeedUpdate and its variants, which also tell the manager. SetPos ends that cycle:
 * it stores the rectangle, clears the update flags and invalidates the visible area. Input enters
 * through Event, where the OnEvent delegates can stop it, and goes on to DoEvent, which handles it
 * or passes it up the parent chain. Most services depend on manager_, so a control without one
 * keeps its state but repaints nothing, has no timers and sends no notifications.
 */
#include "ui/core/control.h"

#include <algorithm>

#include "platform/strings.h"
#include "platform/window.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_app.h"
#include "ui/render/ui_render.h"

namespace norui {

using platform::RECT;
using platform::SIZE;

CUIControl::CUIControl() = default;

// Fields missing from this list start at their defaults, so a clone begins detached and with null
// handles, and the two destructors never free the same region, bitmap or device context. A new
// attribute has to be added here, or clones silently lose it.
CUIControl::CUIControl(const CUIControl& other)
    : name_(other.name_),
      id_(other.id_),
      updateNeeded_(other.updateNeeded_),
      forceRemeasure_(other.forceRemeasure_),
      contextMenuUsed_(other.contextMenuUsed_),
      item_(other.item_),
      margin_(other.margin_),
      fixedXY_(other.fixedXY_),
      fixedSize_(other.fixedSize_),
      minSize_(other.minSize_),
      maxSize_(other.maxSize_),
      visible_(other.visible_),
      internVisible_(other.internVisible_),
      enabled_(other.enabled_),
      regionHitTest_(other.regionHitTest_),
      // The region is rebuilt from its image at the next paint.
      regionDirty_(other.regionHitTest_ && !other.regionImage_.empty()),
      regionImage_(other.regionImage_),
      mouseEnabled_(other.mouseEnabled_),
      keyboardEnabled_(other.keyboardEnabled_),
      focused_(other.focused_),
      float_(other.float_),
      sizeChanged_(other.sizeChanged_),
      floatAlign_(other.floatAlign_),
      floatMargin_(other.floatMargin_),
      font_(other.font_),
      text_(other.text_),
      textColor_(other.textColor_),
      disabledTextColor_(other.disabledTextColor_),
      textStyle_(other.textStyle_),
      textMargin_(other.textMargin_),
      showHtml_(other.showHtml_),
      glowSize_(other.glowSize_),
      autoWidth_(other.autoWidth_),
      autoHeight_(other.autoHeight_),
      auxState_(other.auxState_),
      toolTip_(other.toolTip_),
      cursor_(other.cursor_),
      shortcut_(other.shortcut_),
      userData_(other.userData_),
      bkColor_(other.bkColor_),
      bkImage_(other.bkImage_),
      foreColor_(other.foreColor_),
      foreImage_(other.foreImage_),
      borderColor_(other.borderColor_),
      focusBorderColor_(other.focusBorderColor_),
      colorHSL_(other.colorHSL_),
      borderSize_(other.borderSize_),
      borderRound_(other.borderRound_),
      paintRect_(other.paintRect_),
      paintMode_(other.paintMode_),
      // A running effect is not copied: its timer and snapshot belong to the original.
      memCache_(other.memCache_) {}

// The derived part is already gone here, so virtual calls reach the versions in CUIControl, and an
// OnDestroy handler must not use the control as its derived class. The handler still finds
// manager_ and parent_ set, but the cache and region are released. The manager is told last, after
// the steps that may still need it.
CUIControl::~CUIControl() {
  ReleaseMemCache();
  DeleteRegion();
  StopEffect(true, true);
  if (!OnDestroy.IsEmpty()) OnDestroy.Raise(this);
  OnInit.Clear();
  OnDestroy.Clear();
  OnSize.Clear();
  OnEvent.Clear();
  OnNotify.Clear();
  if (manager_ != nullptr) manager_->ReapObjects(this);
}

// The caller owns the result. A derived class has to override this, or its clones come out as
// plain CUIControl objects.
CUIControl* CUIControl::Clone() const { return new CUIControl(*this); }

std::u16string_view CUIControl::GetClass() const { return u"UIControl"; }

void* CUIControl::GetInterface(std::u16string_view name) {
  return platform::EqualsIgnoreCaseAscii(name, u"Control") ? this : nullptr;
}

uint32_t CUIControl::GetControlFlags() const { return 0; }

bool CUIControl::Activate() { return IsVisible() && IsEnabled(); }

CUIPaintManager* CUIControl::GetManager() const { return manager_; }

void CUIControl::SetManager(CUIPaintManager* manager, CUIControl* parent, bool init) {
  manager_ = manager;
  parent_ = parent;
  // A control attached without a parent, such as a root, is not initialised here even when init is
  // true.
  if (init && parent != nullptr) Init();
}

CUIControl* CUIControl::GetParent() const { return parent_; }

// The point counts if the control found there is this one or one of its descendants. A point
// inside the rectangle but covered by an unrelated control therefore gives false.
bool CUIControl::IsPointWithin(platform::POINT point) {
  if (!platform::PtInRect(item_, point) || manager_ == nullptr) return false;
  for (CUIControl* found = manager_->FindControl(point); found != nullptr; found = found->GetParent()) {
    if (found == this) return true;
  }
  return false;
}

const std::u16string& CUIControl::GetID() const { return id_; }

void CUIControl::SetID(std::u16string_view id) {
  // The comparison ignores case, so a new id that differs only in case is dropped and the old
  // spelling stays.
  if (platform::EqualsIgnoreCaseAscii(id_, id)) return;
  id_ = id;
}

const std::u16string& CUIControl::GetName() const { return name_; }
void CUIControl::SetName(std::u16string_view name) { name_ = name; }

const std::u16string& CUIControl::GetText() const { return text_; }

void CUIControl::SetText(std::u16string_view text) {
  // Compares with the stored text, in which escapes are already converted. Setting the same string
  // with an escape again therefore repeats the whole update.
  if (text_ == text) return;
  // The work is done on a copy, so text may be a view into text_ itself.
  std::u16string stored(text);
  const std::pair<std::u16string_view, char16_t> escapes[] = {{u"{\\n}", u'\n'}, {u"{\\r}", u'\r'}, {u"{\\t}", u'\t'}};
  for (const auto& [escape, ch] : escapes) {
    // Each four-character escape shrinks to one character, and the search resumes just after it.
    // In a{\n}b the match at 1 is replaced, the next search starts at 2, and three characters
    // remain.
    for (size_t at = stored.find(escape); at != std::u16string::npos; at = stored.find(escape, at + 1)) {
      stored.replace(at, escape.size(), 1, ch);
    }
  }
  text_ = std::move(stored);
  // With automatic sizing the new text may need a different size, so the parent has to measure
  // again. Otherwise a repaint is enough.
  if (autoWidth_ || autoHeight_) NeedParentUpdateRemeasure();
  Invalidate();
}

void CUIControl::SetFont(std::u16string_view id) {
  if (platform::EqualsIgnoreCaseAscii(font_, id)) return;
  font_ = id;
  if (autoWidth_ || autoHeight_) NeedParentUpdateRemeasure();
  Invalidate();
}

const std::u16string& CUIControl::GetFont() const { return font_; }

uint32_t CUIControl::GetTextStyle() const { return textStyle_; }
void CUIControl::SetTextStyle(uint32_t style) {
  textStyle_ = style;
  Invalidate();
}
uint32_t CUIControl::GetTextColor() const { return textColor_; }
void CUIControl::SetTextColor(uint32_t colour) {
  textColor_ = colour;
  Invalidate();
}
void CUIControl::SetDisabledTextColor(uint32_t colour) {
  disabledTextColor_ = colour;
  Invalidate();
}
uint32_t CUIControl::GetDisabledTextColor() const { return disabledTextColor_; }
void CUIControl::SetTextMargin(const RECT& margin) {
  textMargin_ = margin;
  Invalidate();
}
RECT CUIControl::GetTextMargin() const { return textMargin_; }

namespace {
// Stores a value and reports whether it changed.
template <class T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

bool CUIControl::IsShowHtml() const { return showHtml_; }
void CUIControl::SetShowHtml(bool on) {
  if (Store(showHtml_, on)) Invalidate();
}
int CUIControl::GetGlowSize() const { return glowSize_; }
void CUIControl::SetGlowSize(int size) {
  if (Store(glowSize_, size)) Invalidate();
}

uint32_t CUIControl::GetBkColor() const { return bkColor_; }
void CUIControl::SetBkColor(uint32_t colour) {
  if (Store(bkColor_, colour)) Invalidate();
}
const std::u16string& CUIControl::GetBkImage() const { return bkImage_; }
void CUIControl::SetBkImage(std::u16string_view image) {
  if (Store(bkImage_, std::u16string(image))) Invalidate();
}
uint32_t CUIControl::GetForeColor() const { return foreColor_; }
void CUIControl::SetForeColor(uint32_t colour) {
  if (Store(foreColor_, colour)) Invalidate();
}
const std::u16string& CUIControl::GetForeImage() const { return foreImage_; }
void CUIControl::SetForeImage(std::u16string_view image) {
  if (Store(foreImage_, std::u16string(image))) Invalidate();
}
uint32_t CUIControl::GetBorderColor() const { return borderColor_; }
void CUIControl::SetBorderColor(uint32_t colour) {
  if (Store(borderColor_, colour)) Invalidate();
}
uint32_t CUIControl::GetFocusBorderColor() const { return focusBorderColor_; }
void CUIControl::SetFocusBorderColor(uint32_t colour) {
  if (Store(focusBorderColor_, colour)) Invalidate();
}
bool CUIControl::IsColorHSL() const { return colorHSL_; }
void CUIControl::SetColorHSL(bool on) {
  if (Store(colorHSL_, on)) Invalidate();
}
int CUIControl::GetBorderSize() const { return borderSize_; }
void CUIControl::SetBorderSize(int size) {
  if (Store(borderSize_, size)) Invalidate();
}
SIZE CUIControl::GetBorderRound() const { return borderRound_; }
void CUIControl::SetBorderRound(int cx, int cy) {
  borderRound_ = SIZE{cx, cy};
  Invalidate();
}

const RECT& CUIControl::GetPos() const { return item_; }
int CUIControl::GetWidth() const { return item_.right - item_.left; }
int CUIControl::GetHeight() const { return item_.bottom - item_.top; }
int CUIControl::GetX() const { return item_.left; }
int CUIControl::GetY() const { return item_.top; }

// Without alignment flags the control sits at fixedXY_ from the parent's corner. With flags, each
// axis is handled separately, and an axis with no flag of its own keeps the fixedXY_ position. If
// several flags of a group are set, the first one tested wins, so left beats right, centre and
// stretch.
RECT CUIControl::PlaceFloat(const RECT& p) const {
  RECT r;
  r.left = p.left + fixedXY_.cx;
  r.top = p.top + fixedXY_.cy;
  r.right = r.left + fixedSize_.cx;
  r.bottom = r.top + fixedSize_.cy;
  if (floatAlign_ == 0) return r;
  const int w = fixedSize_.cx;
  const int h = fixedSize_.cy;
  if (floatAlign_ & kFloatAlignLeft) {
    r.left = p.left + floatMargin_.left;
    r.right = r.left + w;
  } else if (floatAlign_ & kFloatAlignRight) {
    r.right = p.right - floatMargin_.right;
    r.left = r.right - w;
  } else if (floatAlign_ & kFloatAlignCenter) {
    // The margin shifts the centred position. In a parent from 100 to 300, a width of 50 and a
    // left margin of 10 give 100 + 75 + 10, so the control spans 185 to 235.
    r.left = p.left + (p.right - p.left - w) / 2 + floatMargin_.left;
    r.right = r.left + w;
  } else if (floatAlign_ & kFloatAlignStretch) {
    // Stretching takes both edges from the parent and ignores the fixed width.
    r.left = p.left + floatMargin_.left;
    r.right = p.right - floatMargin_.right;
  }
  if (floatAlign_ & kFloatAlignTop) {
    r.top = p.top + floatMargin_.top;
    r.bottom = r.top + h;
  } else if (floatAlign_ & kFloatAlignBottom) {
    r.bottom = p.bottom - floatMargin_.bottom;
    r.top = r.bottom - h;
  } else if (floatAlign_ & kFloatAlignVCenter) {
    r.top = p.top + (p.bottom - p.top - h) / 2 + floatMargin_.top;
    r.bottom = r.top + h;
  } else if (floatAlign_ & kFloatAlignVStretch) {
    r.top = p.top + floatMargin_.top;
    r.bottom = p.bottom - floatMargin_.bottom;
  }
  return r;
}

void CUIControl::SetPos(const RECT& rect) {
  RECT r = rect;
  // An inverted rectangle collapses to zero size at its left or top edge, so width and height are
  // not negative.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;

  // Starts from the old place so that the area the control leaves is repainted too. An empty old
  // rectangle has nothing to erase, so the new one is used.
  RECT invalid = platform::IsRectEmpty(item_) ? r : item_;
  const RECT old = item_;
  // Set before OnSize is raised so that handlers can read it. A forced remeasure reports a change
  // even when the size is the same, while a plain move does not.
  sizeChanged_ = forceRemeasure_ || r.right - r.left != old.right - old.left || r.bottom - r.top != old.bottom - old.top;
  item_ = r;
  MarkMemCacheDirty();

  // The flag stops recursion: a handler that calls SetPos moves the control without raising OnSize
  // again. The event is raised for moves as well as size changes.
  if (!inOnSize_ && !OnSize.IsEmpty()) {
    inOnSize_ = true;
    OnSize.Raise(this);
    inOnSize_ = false;
  }

  // A floating control ignores the position it was given. This runs after the handler, so changes
  // the handler makes to the fixed size or alignment take effect here.
  if (float_ && parent_ != nullptr) item_ = PlaceFloat(parent_->GetPos());

  platform::UnionRect(&invalid, invalid, item_);
  // Cleared after the handler, so an update it requested for this control counts as met by this
  // pass.
  updateNeeded_ = false;
  forceRemeasure_ = false;

  // Clips the dirty area by each ancestor in turn. Once nothing is left, the control cannot be
  // seen and no repaint is requested.
  bool visibleInAncestors = true;
  for (CUIControl* p = parent_; p != nullptr; p = p->GetParent()) {
    if (!platform::IntersectRect(&invalid, invalid, p->GetPos())) {
      visibleInAncestors = false;
      break;
    }
  }
  if (visibleInAncestors && manager_ != nullptr) manager_->Invalidate(invalid);

  if (regionHitTest_ && region_ != nullptr) {
    // The region is in the same coordinates as item_, so it has to travel with the control. With
    // an origin of 10 and a new left of 25 it shifts by 15. It is only moved, not scaled to a new
    // size.
    platform::OffsetRgn(region_, item_.left - regionOrigin_.left, item_.top - regionOrigin_.top);
    regionOrigin_ = item_;
  }
}

RECT CUIControl::GetMargin() const { return margin_; }
void CUIControl::SetMargin(const RECT& margin) {
  margin_ = margin;
  NeedParentUpdate();
}

namespace {
// Floating controls place themselves; the others are placed by their parent's layout.
void LayoutChanged(CUIControl& control) {
  if (control.IsFloat()) {
    control.NeedUpdate();
  } else {
    control.NeedParentUpdate();
  }
}
}  // namespace

SIZE CUIControl::GetFixedXY() const { return fixedXY_; }
// The offset is used only on an axis without float alignment, as PlaceFloat shows.
void CUIControl::SetFixedXY(int x, int y) {
  fixedXY_ = SIZE{x, y};
  LayoutChanged(*this);
}
int CUIControl::GetFixedWidth() const { return fixedSize_.cx; }
void CUIControl::SetFixedWidth(int cx) {
  // A negative width is ignored and the previous one stays.
  if (cx < 0) return;
  fixedSize_.cx = cx;
  LayoutChanged(*this);
}
int CUIControl::GetFixedHeight() const { return fixedSize_.cy; }
void CUIControl::SetFixedHeight(int cy) {
  if (cy < 0) return;
  fixedSize_.cy = cy;
  LayoutChanged(*this);
}
void CUIControl::SetFixedSize(int cx, int cy) {
  fixedSize_ = SIZE{cx, cy};
  LayoutChanged(*this);
}
SIZE CUIControl::GetFixedSize() const { return fixedSize_; }

int CUIControl::GetMinWidth() const { return minSize_.cx; }
void CUIControl::SetMinWidth(int cx) {
  // An unchanged value returns early, which saves a layout pass. Negative limits are refused.
  if (cx < 0 || cx == minSize_.cx) return;
  minSize_.cx = cx;
  LayoutChanged(*this);
}
int CUIControl::GetMaxWidth() const { return maxSize_.cx; }
void CUIControl::SetMaxWidth(int cx) {
  if (cx < 0 || cx == maxSize_.cx) return;
  maxSize_.cx = cx;
  LayoutChanged(*this);
}
int CUIControl::GetMinHeight() const { return minSize_.cy; }
void CUIControl::SetMinHeight(int cy) {
  if (cy < 0 || cy == minSize_.cy) return;
  minSize_.cy = cy;
  LayoutChanged(*this);
}
int CUIControl::GetMaxHeight() const { return maxSize_.cy; }
void CUIControl::SetMaxHeight(int cy) {
  if (cy < 0 || cy == maxSize_.cy) return;
  maxSize_.cy = cy;
  LayoutChanged(*this);
}
void CUIControl::SetFloatMargin(const RECT& margin) {
  floatMargin_ = margin;
  LayoutChanged(*this);
}
RECT CUIControl::GetFloatMargin() const { return floatMargin_; }
uint32_t CUIControl::GetFloatAlign() const { return floatAlign_; }
void CUIControl::SetFloatAlign(uint32_t align) {
  floatAlign_ = align;
  LayoutChanged(*this);
}
bool CUIControl::IsAutoWidth() const { return autoWidth_; }
void CUIControl::SetAutoWidth(bool on) {
  autoWidth_ = on;
  Invalidate();
}
bool CUIControl::IsAutoHeight() const { return autoHeight_; }
void CUIControl::SetAutoHeight(bool on) {
  autoHeight_ = on;
  Invalidate();
}
int CUIControl::GetAuxState() const { return auxState_; }
void CUIControl::SetAuxState(int state) {
  auxState_ = state;
  Invalidate();
}

const std::u16string& CUIControl::GetToolTip() const { return toolTip_; }
void CUIControl::SetToolTip(std::u16string_view text) { toolTip_ = text; }
uint16_t CUIControl::GetCursor() const { return cursor_; }
void CUIControl::SetCursor(uint16_t id) {
  cursor_ = id;
  Invalidate();
}
char16_t CUIControl::GetShortcut() const { return shortcut_; }
void CUIControl::SetShortcut(char16_t ch) { shortcut_ = ch; }
bool CUIControl::IsContextMenuUsed() const { return contextMenuUsed_; }
void CUIControl::SetContextMenuUsed(bool on) { contextMenuUsed_ = on; }
const std::u16string& CUIControl::GetUserData() const { return userData_; }
void CUIControl::SetUserData(std::u16string_view text) { userData_ = text; }
uintptr_t CUIControl::GetTag() const { return tag_; }
void CUIControl::SetTag(uintptr_t tag) { tag_ = tag; }

// Two independent switches must both be on. Hiding through internVisible_ leaves visible_ alone,
// so the control's own setting survives.
bool CUIControl::IsVisible() const { return visible_ && internVisible_; }

void CUIControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Taken before the change so that a layout is requested only if the combined visibility differs.
  // While internVisible_ is false, toggling visible_ moves nothing.
  const bool wasVisible = IsVisible();
  visible_ = visible;
  if (focused_) focused_ = false;
  // A hidden control must not remain the manager's focus control.
  if (!visible && manager_ != nullptr && manager_->GetFocus() == this) manager_->SetFocus(nullptr);
  if (IsVisible() != wasVisible) NeedParentUpdate();
}

// Unlike SetVisible, this requests neither layout nor repaint, so the caller has to arrange for
// them.
void CUIControl::SetInternVisible(bool visible) {
  internVisible_ = visible;
  if (!visible && manager_ != nullptr && manager_->GetFocus() == this) manager_->SetFocus(nullptr);
}

bool CUIControl::IsEnabled() const { return enabled_; }
void CUIControl::SetEnabled(bool enabled) {
  if (Store(enabled_, enabled)) Invalidate();
}
bool CUIControl::IsMouseEnabled() const { return mouseEnabled_; }
void CUIControl::SetMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
bool CUIControl::IsKeyboardEnabled() const { return keyboardEnabled_; }
void CUIControl::SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
bool CUIControl::IsFocused() const { return focused_; }

void CUIControl::SetFocus() {
  if (manager_ != nullptr) manager_->SetFocus(this);
}

bool CUIControl::IsFloat() const { return float_; }
void CUIControl::SetFloat(bool on) {
  // Switching the mode adds the control to the parent's flow or takes it out, so the parent is
  // updated rather than this control alone.
  if (Store(float_, on)) NeedParentUpdate();
}

bool CUIControl::IsRgn() const { return regionHitTest_; }
void CUIControl::SetRgn(bool on) {
  // The old region is dropped in either case. Turning the mode on only marks it dirty, and without
  // an image there is nothing to build.
  DeleteRegion();
  regionHitTest_ = on;
  regionDirty_ = on && !regionImage_.empty();
  Invalidate();
}
const std::u16string& CUIControl::GetRgnImage() const { return regionImage_; }
void CUIControl::SetRgnImage(std::u16string_view image) {
  DeleteRegion();
  regionOrigin_ = RECT{};
  regionImage_ = image;
  regionDirty_ = regionHitTest_ && !regionImage_.empty();
  Invalidate();
}

// The control owns the handle. Resetting it to null makes repeated calls harmless and sends hit
// tests back to the plain rectangle.
void CUIControl::DeleteRegion() {
  if (region_ == nullptr) return;
  platform::DeleteObject(region_);
  region_ = nullptr;
}

// Each filter applies only if its flag is set, and proc makes the final choice. With FindHitTest,
// data must point to a POINT, because it is cast and read here before proc sees it.
CUIControl* CUIControl::FindControl(FindControlProc proc, void* data, uint32_t flags) {
  if ((flags & FindVisible) && !IsVisible()) return nullptr;
  if ((flags & FindEnabled) && !IsEnabled()) return nullptr;
  if (flags & FindHitTest) {
    if (!mouseEnabled_) return nullptr;
    const auto* point = static_cast<const platform::POINT*>(data);
    if (!platform::PtInRect(item_, *point)) return nullptr;
    // Until the region has been built, the rectangle test alone decides.
    if (regionHitTest_ && region_ != nullptr && !platform::PtInRegion(region_, point->x, point->y)) return nullptr;
  }
  return proc(this, data);
}

void CUIControl::Init() {
  // A false result from the delegates skips DoInit, so a handler can replace the default
  // initialisation.
  if (OnInit.Raise(this)) DoInit();
}

void CUIControl::DoInit() {}

void CUIControl::Event(UIEvent& event) {
  // An event delegate may remove this control; it stays until the dispatch ends.
  CUIPaintManager::DispatchScope scope(manager_);
  // A false result ends the event here: neither this control's DoEvent nor its parents see it.
  if (OnEvent.Raise(&event)) DoEvent(event);
}

// Cases that return are finished, and the rest go to the parent. They go straight to its DoEvent,
// so the parent's OnEvent is not raised for them. A disabled control skips the switch and passes
// everything but timers upward.
void CUIControl::DoEvent(UIEvent& event) {
  if (enabled_) {
    switch (event.kind) {
      case EventSetCursor:
        // A cursor id of 0 stands for the arrow.
        platform::SetCursor(platform::LoadCursorW(cursor_ == 0 ? platform::kIdcArrow : cursor_));
        return;
      case EventSetFocus:
        focused_ = true;
        return;
      case EventKillFocus:
        focused_ = false;
        return;
      case EventContextMenu:
        if (contextMenuUsed_) {
          SendNotify(u"menu", event.wParam, event.lParam);
          return;
        }
        // Without its own menu the control lets the event climb, and the first enabled ancestor
        // that uses one sends the notification in its own name, if none on the way handles it
        // otherwise.
        break;
      case EventMouseHover:
        SendNotify(u"mousehover");
        return;
      default:
        break;
    }
  }
  // Outside the enabled test, so a running effect goes on in a disabled control. Timers do not
  // climb to the parent, since an id has meaning only for the control that set it. Effect ticks
  // are also reported as "timer".
  if (event.kind == EventTimer) {
    if (event.wParam == static_cast<platform::WPARAM>(kEffectTimerId) && effect_.running) StepEffect();
    SendNotify(u"timer", event.wParam, event.lParam);
    return;
  }
  if (parent_ != nullptr) parent_->DoEvent(event);
}

SIZE CUIControl::EstimateSize(SIZE available, bool sizeChanged) {
  return EstimateTextSize(available, sizeChanged, text_, font_);
}

SIZE CUIControl::EstimateTextSize(SIZE available, bool sizeChanged, std::u16string_view text, std::u16string_view font) {
  // When the size has not changed, this returns the result of the last measurement, which is kept
  // in fixedSize_.
  if (manager_ == nullptr || text.empty() || !sizeChanged || !(autoWidth_ || autoHeight_)) return fixedSize_;
  // The text may use the larger of the fixed and available widths, less the margins. With 200
  // available, no fixed width and margins of 5, it runs from 5 to 195.
  RECT measured{textMargin_.left, 0, std::max(fixedSize_.cx, available.cx) - textMargin_.right, 9999};
  // The calculation flag makes the text routine size the rectangle instead of drawing. The
  // ellipsis flag is masked out so that the full text is measured, not a shortened one.
  const platform::UINT style = (textStyle_ & ~platform::kDtEndEllipsis) | platform::kDtCalcRect;
  if (showHtml_) {
    int links = 0;
    CUIRender::PaintMarkupText(manager_->GetPaintDC(), manager_, measured, text, 0, nullptr, nullptr, &links, font,
                               style, glowSize_, paintMode_);
  } else {
    CUIRender::PaintText(manager_->GetPaintDC(), manager_, measured, text, 0, font, style, glowSize_, paintMode_);
  }
  // The margins are added back, so text 60 wide with margins of 5 needs 70.
  int w = textMargin_.left + textMargin_.right + (measured.right - measured.left);
  int h = textMargin_.top + textMargin_.bottom + (measured.bottom - measured.top);
  // A limit of zero means no limit. The minimum is applied last and wins over a smaller maximum.
  if (maxSize_.cx > 0 && w > maxSize_.cx) w = maxSize_.cx;
  if (maxSize_.cy > 0 && h > maxSize_.cy) h = maxSize_.cy;
  if (minSize_.cx > 0 && w < minSize_.cx) w = minSize_.cx;
  if (minSize_.cy > 0 && h < minSize_.cy) h = minSize_.cy;
  // An axis that is not automatic gets its fixed size back, untouched by the limits above.
  if (!autoWidth_) w = fixedSize_.cx;
  if (!autoHeight_) h = fixedSize_.cy;
  // Stored for later calls and for layout. It also becomes a lower bound for the text width in the
  // next measurement.
  fixedSize_ = SIZE{w, h};
  return fixedSize_;
}

void CUIControl::SetMemCache(bool on) {
  memCache_ = on;
  if (!on) ReleaseMemCache();
}
bool CUIControl::IsMemCache() const { return memCache_; }
void CUIControl::MarkMemCacheDirty() { memCacheDirty_ = true; }

void CUIControl::ReleaseMemCache() {
  // The device context goes first, because GDI does not delete a bitmap that is still selected
  // into one.
  if (cacheDC_ != nullptr) {
    platform::DeleteDC(cacheDC_);
    cacheDC_ = nullptr;
  }
  if (cacheBitmap_ != nullptr) {
    platform::DeleteObject(cacheBitmap_);
    cacheBitmap_ = nullptr;
  }
}

// Ancestors may hold this control's pixels in their own caches, so each one is marked dirty on the
// way up. The walk stops at the first ancestor that clips the area away, since nothing above it
// shows the change.
void CUIControl::Invalidate() {
  if (!IsVisible()) return;
  RECT invalid = item_;
  MarkMemCacheDirty();
  for (CUIControl* p = parent_; p != nullptr; p = p->GetParent()) {
    p->MarkMemCacheDirty();
    if (!platform::IntersectRect(&invalid, invalid, p->GetPos())) return;
  }
  if (manager_ != nullptr) manager_->Invalidate(invalid);
}

// Only marks the control and tells the manager. The flag stays set until SetPos runs, so several
// changes can share one layout.
void CUIControl::NeedUpdate() {
  updateNeeded_ = true;
  if (manager_ != nullptr) manager_->NeedUpdate();
  Invalidate();
}

// Used when a change affects the control's place among its siblings. Without a parent, the control
// itself is marked instead.
void CUIControl::NeedParentUpdate() {
  if (parent_ != nullptr) {
    parent_->NeedUpdate();
  } else {
    NeedUpdate();
  }
  // Covers a parent that has no manager yet, whose own request would reach nobody.
  if (manager_ != nullptr) manager_->NeedUpdate();
}

// The forced flag makes the next SetPos report a size change even for an identical rectangle, so
// content is measured again.
void CUIControl::NeedUpdateRemeasure() {
  forceRemeasure_ = true;
  NeedUpdate();
}

// Sets the flag on the parent, or on this control if it has none, so the remeasure starts at the
// level that hands out the space.
void CUIControl::NeedParentUpdateRemeasure() {
  CUIControl* target = parent_ != nullptr ? parent_ : this;
  target->forceRemeasure_ = true;
  target->NeedUpdate();
}

// Returns false when there is no manager, so a timer cannot be started before the control is
// attached.
bool CUIControl::SetTimer(int id, uint32_t elapse) {
  return manager_ != nullptr && manager_->SetTimer(this, id, elapse);
}

bool CUIControl::KillTimer(int id) { return manager_ != nullptr && manager_->KillTimer(this, id); }

// Delivery is left entirely to the manager, so a detached control's notifications are dropped.
void CUIControl::SendNotify(std::u16string_view type, platform::WPARAM wParam, platform::LPARAM lParam, bool async) {
  if (manager_ != nullptr) manager_->SendNotify(this, type, wParam, lParam, async);
}

}  // namespace norui
