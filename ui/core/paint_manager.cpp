/*
 * Holds the state one window shares with its tree of controls: the root, the name index, focus and
 * hot pointers, timers, option groups, fonts, notifications and the window's shape. AttachWindow
 * comes first, AttachDialog then hands over a root whose controls are registered by name, and
 * DetachWindow takes everything down again. Controls are deleted late: events run inside a
 * DispatchScope, and what they destroy is collected and deleted when the outermost scope ends.
 * Before that, ReapObjects wipes each withdrawn control from the shared lists. Managers can be
 * chained through a shared parent, in which case default colours and the default font live at the
 * top of the chain.
 */
#include "ui/core/paint_manager.h"

#include <algorithm>
#include <iterator>

#include "platform/message_queue.h"
#include "platform/region.h"
#include "platform/strings.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "ui/core/control.h"
#include "ui/core/ui_app.h"

namespace norui {

using platform::HFONT;
using platform::RECT;
using platform::SIZE;

namespace {

// The icon-title font with the given face (when not empty), height -size and the style asked for.
platform::UniqueFont MakeFont(std::u16string_view face, int size, bool bold, bool underline, bool italic,
                              platform::LOGFONTW* made) {
  platform::LOGFONTW log = platform::GetIconTitleLogFont();
  if (!face.empty()) {
    // One character of the fixed face name field is kept for the terminator, so longer names are
    // cut.
    const std::u16string cut(face.substr(0, platform::kLfFaceSize - 1));
    platform::SetFaceName(&log, cut.c_str());
  }
  log.lfCharSet = platform::kDefaultCharset;
  // A negative height asks GDI for the character height rather than the cell height: size 12
  // becomes -12.
  log.lfHeight = -size;
  if (bold) log.lfWeight += platform::kFwBold;
  if (underline) log.lfUnderline = 1;
  if (italic) log.lfItalic = 1;
  *made = log;
  return platform::UniqueFont(platform::CreateFontIndirectW(log));
}

// Returning null keeps the walk going, so every control visited is registered. Unnamed controls
// are left out, and of two controls with the same name the later one visited takes the entry.
CUIControl* RegisterName(CUIControl* control, void* data) {
  auto* index = static_cast<std::map<std::u16string, CUIControl*>*>(data);
  if (!control->GetName().empty()) (*index)[control->GetName()] = control;
  return nullptr;
}

// Accepts whatever control the walk offers first; the search flags do the choosing.
CUIControl* FirstHit(CUIControl* control, void*) { return control; }

}  // namespace

CUIPaintManager::CUIPaintManager() {
  if (CUIApp* app = GetUIApp()) app->AddPaintManager(this);
}

// Also works after DetachWindow, which leaves paintDC_ null and the lists empty. Queued
// notifications are dropped undelivered, since their listeners may be gone by now.
CUIPaintManager::~CUIPaintManager() {
  RemoveAllTimers();
  DeleteDelayedCleanup();
  asyncNotifications_.clear();
  ReleaseTree();
  ReleaseBackBuffer();
  if (paintDC_ != nullptr) platform::DeleteDC(paintDC_);
  if (CUIApp* app = GetUIApp()) app->RemovePaintManager(this);
}

void CUIPaintManager::AttachWindow(platform::HWND window) {
  window_ = window;
  // The DC that measures and makes compatible objects. A DC on the window itself would hold the
  // window's surface at its size of now, so a memory DC serves for the window's lifetime.
  if (paintDC_ == nullptr) paintDC_ = platform::CreateCompatibleDC(nullptr);
  // Size and shape settings start from zero for each attached window, so they have to be set after
  // this call.
  minInfo_ = maxInfo_ = initSize_ = SIZE{};
  sizeBox_ = caption_ = windowPadding_ = blurPadding_ = RECT{};
  roundCorner_ = blurRoundCorner_ = SIZE{};
  lastMouse_ = platform::POINT{-1, -1};

  // The untouched system record supplies the style flags; the copy gets a fixed height of 12 and
  // the default character set.
  const platform::LOGFONTW system = platform::GetIconTitleLogFont();
  platform::LOGFONTW log = system;
  log.lfCharSet = platform::kDefaultCharset;
  log.lfHeight = -12;
  defaultFont_ = tagFontInfo{};
  defaultFont_.font.reset(platform::CreateFontIndirectW(log));
  defaultFont_.faceName = log.lfFaceName;
  defaultFont_.size = 12;
  defaultFont_.bold = system.lfWeight >= platform::kFwBold;
  defaultFont_.underline = system.lfUnderline != 0;
  defaultFont_.italic = system.lfItalic != 0;
  ReadMetrics(defaultFont_);
}

void CUIPaintManager::ReleaseTree() {
  nameIndex_.clear();
  postPaint_.clear();
  // The shared pointers and root_ are cleared before anything is deleted, so a lookup made by a
  // control's destructor does not land in the half-destroyed tree.
  focus_ = hot_ = click_ = keyPress_ = nullptr;
  CUIControl* root = root_;
  root_ = nullptr;
  if (root != nullptr) DestroyControl(root);
  // Containers hand their children to the delayed cleanup as they go; no cleanup message will come.
  DeleteDelayedCleanup();
}

// The order matters: timers are stopped and the tree released while window_ is still set, because
// timer entries are tied to the window. The window handle is cleared near the end, after which
// AddDelayedCleanup destroys at once instead of posting.
void CUIPaintManager::DetachWindow() {
  RemoveAllTimers();
  DeleteDelayedCleanup();
  asyncNotifications_.clear();
  ReleaseTree();
  RemoveAllOptionGroups();
  RemoveAllFonts();
  defaultFont_ = tagFontInfo{};
  if (paintDC_ != nullptr) platform::DeleteDC(paintDC_);
  paintDC_ = nullptr;
  ReleaseBackBuffer();
  tooltip_.reset();
  window_ = nullptr;
  mouseTracking_ = captured_ = false;
}

// The control tree, the name index and the default font stay. Font handles given out by AddFont
// die here with their records.
void CUIPaintManager::ReleaseSkinResources() {
  RemoveAllFonts();
  RemoveAllOptionGroups();
  RemoveAllTimers();
}

SIZE CUIPaintManager::GetClientSize() const {
  RECT client;
  if (window_ != nullptr) platform::GetClientRect(window_, &client);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

void CUIPaintManager::SetInitSize(int cx, int cy) {
  initSize_ = SIZE{cx, cy};
  // The window is resized just while it has no root; later calls merely record the size.
  if (root_ == nullptr && window_ != nullptr) {
    platform::SetWindowPos(window_, nullptr, 0, 0, cx, cy,
                           platform::kSwpNoZOrder | platform::kSwpNoMove | platform::kSwpNoActivate);
  }
}

void CUIPaintManager::SetRoundCorner(int cx, int cy) {
  roundCorner_ = SIZE{cx, cy};
  UpdateWindowRegion();
}

void CUIPaintManager::SetWindowPadding(const RECT& padding) {
  windowPadding_ = padding;
  UpdateWindowRegion();
}

void CUIPaintManager::SetBlurRoundCorner(int cx, int cy) {
  blurRoundCorner_ = SIZE{cx, cy};
  UpdateWindowRegion();
}

void CUIPaintManager::SetBlurPadding(const RECT& padding) {
  blurPadding_ = padding;
  UpdateWindowRegion();
}

// The window system here has no desktop composition, so glass and blur are never active and the
// window always gets its rounded region (a maximized window a plain rectangle).
void CUIPaintManager::UpdateWindowRegion() {
  if (window_ == nullptr) return;
  SIZE corner = roundCorner_;
  RECT padding = windowPadding_;
  // A maximized window fills its area, so rounding and padding are dropped for this region while
  // the stored settings are kept for when it is restored.
  if (platform::IsZoomed(window_)) {
    corner = SIZE{};
    padding = RECT{};
  }
  RECT frame;
  platform::GetWindowRect(window_, &frame);
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  // GDI leaves the right and bottom edges out of the region, hence the + 1: a window 200 wide with
  // a right padding of 10 passes 191.
  platform::HRGN region = platform::CreateRoundRectRgn(padding.left, padding.top, w - padding.right + 1,
                                                       h - padding.bottom + 1, corner.cx, corner.cy);
  // After a successful call the system owns the region and it must not be deleted here; a zero
  // result leaves ownership with this code.
  if (region != nullptr && platform::SetWindowRgn(window_, region, true) == 0) platform::DeleteObject(region);
}

// Values outside 0 to 255 are clamped, so 300 is stored as 255. The value is kept even without a
// window.
void CUIPaintManager::SetTransparent(int alpha) {
  opacity_ = std::clamp(alpha, 0, 255);
  if (window_ == nullptr) return;
  shadow_.SetShadowAlpha(opacity_);
  // A window with a transparent background is presented again as a whole instead of having its
  // style changed, and not before its first show.
  if (backgroundTransparent_) {
    if (!windowShowPending_) PresentLayered();
    return;
  }
  intptr_t style = platform::GetWindowLongPtrW(window_, platform::kGwlExStyle);
  // The layered style is needed just for partial opacity; at 255 the bit is taken off again.
  if (opacity_ != 255) {
    style |= platform::kWsExLayered;
  } else {
    style &= ~static_cast<intptr_t>(platform::kWsExLayered);
  }
  platform::SetWindowLongPtrW(window_, platform::kGwlExStyle, style);
  platform::SetLayeredWindowAttributes(window_, 0, static_cast<uint8_t>(opacity_), platform::kLwaAlpha);
}

void CUIPaintManager::SetBackgroundTransparent(bool on) {
  backgroundTransparent_ = on;
  if (window_ == nullptr) return;
  const intptr_t style = platform::GetWindowLongPtrW(window_, platform::kGwlExStyle);
  // The layered style may go only at full opacity: at 128, say, SetTransparent still depends on
  // it, so it stays.
  if (!on && (style & platform::kWsExLayered) != 0 && opacity_ == 255) {
    platform::SetWindowLongPtrW(window_, platform::kGwlExStyle, style & ~static_cast<intptr_t>(platform::kWsExLayered));
    platform::InvalidateRect(window_, nullptr, false);
  }
  platform::InvalidateRect(window_, nullptr, true);
}

// The HasShadow tests make repeated calls harmless: a window that has a shadow is not attached
// twice, and one without is not detached.
void CUIPaintManager::SetShadow(bool on) {
  if (on) {
    if (window_ != nullptr && !CUIShadow::HasShadow(window_)) shadow_.AttachShadow(window_, this);
  } else if (window_ != nullptr && CUIShadow::HasShadow(window_)) {
    shadow_.DetachShadow();
  }
  shadow_.EnableShadow(on);
}

// Aero and blur exclude each other. Each setter calls the other with false only when it is turned
// on itself, so the mutual calls stop after one step.
void CUIPaintManager::SetAero(bool on) {
  aero_ = on;
  if (on) SetBlur(false);
}

void CUIPaintManager::SetGlassMargins(const RECT& margins) { glassMargins_ = margins; }

void CUIPaintManager::SetBlur(bool on) {
  blur_ = on;
  if (on) SetAero(false);
  UpdateWindowRegion();
}

// The old root, if there is one, is withdrawn before the new tree is registered, so its names
// leave the index first. It is deleted later, which lets a handler inside the old tree replace the
// dialog it belongs to.
bool CUIPaintManager::AttachDialog(CUIControl* root) {
  focus_ = hot_ = click_ = keyPress_ = nullptr;
  if (root_ != nullptr) {
    postPaint_.clear();
    AddDelayedCleanup(root_);
  }
  root_ = root;
  windowInitPending_ = windowShowPending_ = updateNeeded_ = tabFocusPending_ = true;
  return InitControls(root, nullptr);
}

// The manager is set before the names are collected. A null control gives false, which
// AttachDialog passes on.
bool CUIPaintManager::InitControls(CUIControl* control, CUIControl* parent) {
  if (control == nullptr) return false;
  control->SetManager(this, parent, true);
  control->FindControl(RegisterName, &nameIndex_, FindAll);
  return true;
}

// Removes one control from everything here that could still point at it. Any new member that
// stores control pointers needs a line here, or it will dangle after a deletion.
void CUIPaintManager::ReapObjects(CUIControl* control) {
  if (control == keyPress_) keyPress_ = nullptr;
  if (control == hot_) hot_ = nullptr;
  if (control == click_) click_ = nullptr;
  if (control == focus_) focus_ = nullptr;
  KillTimers(control);
  RemovePostPaint(control);
  const auto named = nameIndex_.find(control->GetName());
  // The entry goes only if it is this control's own. If another control has since registered the
  // same name, its entry must survive.
  if (named != nameIndex_.end() && named->second == control) nameIndex_.erase(named);
  for (auto group = optionGroups_.begin(); group != optionGroups_.end();) {
    std::erase(group->second, control);
    group = group->second.empty() ? optionGroups_.erase(group) : std::next(group);
  }
  for (const auto& queued : asyncNotifications_) {
    // The notification stays queued without its sender: DeliverNotification then skips the
    // sender's own listeners but still calls the notifiers.
    if (queued->sender == control) queued->sender = nullptr;
  }
}

// The callback returns null for each control so that the walk does not stop early.
void CUIPaintManager::ReapSubtree(CUIControl* control) {
  control->FindControl(
      [](CUIControl* each, void* data) -> CUIControl* {
        static_cast<CUIPaintManager*>(data)->ReapObjects(each);
        return nullptr;
      },
      this, FindAll);
}

// Reaping comes first, while the subtree can still be walked as it was; then the control is cut
// from its parent but keeps this manager.
void CUIPaintManager::Withdraw(CUIControl* control) {
  ReapSubtree(control);
  control->SetManager(this, nullptr, false);
}

// Without a window no cleanup message can be posted, so the control is destroyed directly.
// Otherwise it is withdrawn now and stays allocated until DeleteDelayedCleanup is called.
void CUIPaintManager::AddDelayedCleanup(CUIControl* control) {
  if (window_ == nullptr) {
    DestroyControl(control);
    return;
  }
  Withdraw(control);
  delayedCleanup_.push_back(control);
  platform::PostMessageW(window_, WM_UI_DELAYED_CLEANUP, 0, 0);
}

// Only raises the flag; the work happens in EndDispatch as the scope closes. Inside another
// dispatch the list therefore waits for the outermost one to end.
void CUIPaintManager::DeleteDelayedCleanup() {
  DispatchScope scope(this);
  cleanupDue_ = true;
}

void CUIPaintManager::DestroyControl(CUIControl* control) {
  // Code on the stack may still use it: it leaves the tree now and goes when the dispatch ends.
  if (IsDispatching()) Withdraw(control);
  // Opened after the test above, since it raises the depth itself. When no other dispatch is
  // running, its end deletes the control before this function returns.
  DispatchScope scope(this);
  doomed_.push_back(control);
}

// A null manager is allowed and makes the scope do nothing, at both ends.
CUIPaintManager::DispatchScope::DispatchScope(CUIPaintManager* manager) : manager_(manager) {
  if (manager_ != nullptr) ++manager_->dispatchDepth_;
}

CUIPaintManager::DispatchScope::~DispatchScope() {
  if (manager_ != nullptr) manager_->EndDispatch();
}

void CUIPaintManager::EndDispatch() {
  // An inner dispatch just counts down, for example from 3 to 2, and leaves the deleting to the
  // outermost one.
  if (dispatchDepth_ > 1) {
    --dispatchDepth_;
    return;
  }
  // The outermost dispatch ends: no code on the stack uses a control any more. The depth stays up
  // while deleting, so what a deletion destroys in turn (a container's children, whatever an
  // on-destroy handler removes) joins the next round instead of going in the middle of it.
  while (!doomed_.empty() || (cleanupDue_ && !delayedCleanup_.empty())) {
    // The lists are emptied into a local one before deleting, because destructors may append to
    // them and would upset a loop running over them directly.
    std::vector<CUIControl*> due;
    due.swap(doomed_);
    if (cleanupDue_) {
      due.insert(due.end(), delayedCleanup_.begin(), delayedCleanup_.end());
      delayedCleanup_.clear();
    }
    for (CUIControl* control : due) delete control;
  }
  // Reset after the loop, so controls that a deletion adds to the delayed list are taken in the
  // same drain. During the loop the depth is 1: a scope opened by a destructor goes to 2 and back
  // to 1 and does not start a second drain.
  cleanupDue_ = false;
  dispatchDepth_ = 0;
}

// Gives the topmost visible control that accepts the hit at the point, or null when there is no
// root or no hit.
CUIControl* CUIPaintManager::FindControl(platform::POINT point) const {
  if (root_ == nullptr) return nullptr;
  return root_->FindControl(FirstHit, &point, FindVisible | FindHitTest | FindTopFirst);
}

CUIControl* CUIPaintManager::FindControl(std::u16string_view name) const {
  const auto found = nameIndex_.find(std::u16string(name));
  return found == nameIndex_.end() ? nullptr : found->second;
}

// A control is listed once at most; false means it was there already.
bool CUIPaintManager::AddPostPaint(CUIControl* control) {
  if (std::find(postPaint_.begin(), postPaint_.end(), control) != postPaint_.end()) return false;
  postPaint_.push_back(control);
  return true;
}

bool CUIPaintManager::RemovePostPaint(CUIControl* control) {
  const auto found = std::find(postPaint_.begin(), postPaint_.end(), control);
  if (found == postPaint_.end()) return false;
  postPaint_.erase(found);
  return true;
}

void CUIPaintManager::Invalidate(const RECT& rect) {
  // The last argument keeps the background from being erased before the repaint.
  if (window_ != nullptr) platform::InvalidateRect(window_, &rect, false);
}

void CUIPaintManager::SetFocus(CUIControl* control) {
  // The window takes the system focus first, but only when the focused control really changes.
  if (window_ != nullptr && platform::GetFocus() != window_ && control != focus_) platform::SetFocus(window_);
  if (control == focus_) return;
  DispatchScope scope(this);
  // The old control is told while focus_ still names it, and its event carries the control about
  // to take over as sender, which may be null.
  if (CUIControl* old = focus_) {
    UIEvent event;
    event.kind = EventKillFocus;
    event.sender = control;
    event.timestamp = platform::GetTickCount();
    old->Event(event);
    SendNotify(old, u"killfocus");
    focus_ = nullptr;
  }
  // A null, foreign, hidden or disabled control gets no focus; focus_ then stays null, as the old
  // control has already lost it. This is tested after the kill-focus handlers, which may have
  // changed the control's state.
  if (control != nullptr && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
    focus_ = control;
    UIEvent event;
    event.kind = EventSetFocus;
    event.sender = control;
    event.timestamp = platform::GetTickCount();
    control->Event(event);
    SendNotify(control, u"setfocus");
  }
}

// Starts a timer under the control's own id. One that is already running is refused and keeps its
// interval, while a killed one is revived with its old real id.
bool CUIPaintManager::SetTimer(CUIControl* control, int id, uint32_t elapse) {
  CUIApp* app = GetUIApp();
  for (TimerEntry& entry : timers_) {
    if (entry.control == control && entry.id == id && entry.window == window_) {
      if (!entry.killed) return false;
      if (app == nullptr || !app->SetTimer(window_, entry.realId, elapse)) return false;
      entry.killed = false;
      return true;
    }
  }
  // Real ids are unique to the window's timers, not to a control, and cycle through 0 to 65534,
  // which fits the low word DispatchTimer reads: after 65534 comes 0.
  lastTimerId_ = (lastTimerId_ + 1) % 65535;
  if (app == nullptr || window_ == nullptr || !app->SetTimer(window_, lastTimerId_, elapse)) return false;
  timers_.push_back(TimerEntry{control, id, window_, lastTimerId_, false});
  return true;
}

bool CUIPaintManager::KillTimer(CUIControl* control, int id) {
  for (TimerEntry& entry : timers_) {
    if (entry.control == control && entry.id == id && entry.window == window_ && !entry.killed) {
      if (CUIApp* app = GetUIApp()) app->KillTimer(entry.window, entry.realId);
      // The entry is kept for reuse by SetTimer. The mark also makes DispatchTimer ignore a tick
      // that was already queued.
      entry.killed = true;
      return true;
    }
  }
  return false;
}

// Erases the entries outright, killed ones included, because the control is going away and its
// pointer must not stay behind.
void CUIPaintManager::KillTimers(CUIControl* control) {
  CUIApp* app = GetUIApp();
  std::erase_if(timers_, [&](const TimerEntry& entry) {
    if (entry.control != control) return false;
    if (!entry.killed && app != nullptr) app->KillTimer(entry.window, entry.realId);
    return true;
  });
}

void CUIPaintManager::RemoveAllTimers() {
  CUIApp* app = GetUIApp();
  for (const TimerEntry& entry : timers_) {
    // The window may be destroyed already, and its timers with it; the entries are cleared in
    // either case.
    if (!entry.killed && app != nullptr && platform::IsWindow(entry.window)) app->KillTimer(entry.window, entry.realId);
  }
  timers_.clear();
}

// Maps the real id back to the control and the id it chose: if real id 31 was started for a
// control's timer 7, that control receives an event with wParam 7. Ticks with no live entry are
// dropped.
void CUIPaintManager::DispatchTimer(platform::WPARAM wParam, platform::LPARAM lParam) {
  const uint32_t realId = platform::LoWord(wParam);
  DispatchScope scope(this);
  for (const TimerEntry& entry : timers_) {
    if (entry.window == window_ && entry.realId == realId && !entry.killed) {
      UIEvent event;
      event.kind = EventTimer;
      event.sender = entry.control;
      event.timestamp = platform::GetTickCount();
      event.wParam = static_cast<platform::WPARAM>(entry.id);
      event.lParam = lParam;
      // The handler may start or stop timers, so the entry is not used after this call.
      entry.control->Event(event);
      return;
    }
  }
}

// Duplicates are not checked for. A filter added twice is listed twice, and each removal takes out
// one entry, the earliest.
bool CUIPaintManager::AddPreMessageFilter(IUIPreMessageFilter* filter) {
  preMessageFilters_.push_back(filter);
  return true;
}

bool CUIPaintManager::RemovePreMessageFilter(IUIPreMessageFilter* filter) {
  const auto found = std::find(preMessageFilters_.begin(), preMessageFilters_.end(), filter);
  if (found == preMessageFilters_.end()) return false;
  preMessageFilters_.erase(found);
  return true;
}

bool CUIPaintManager::AddMessageFilter(IUIMessageFilter* filter) {
  messageFilters_.push_back(filter);
  return true;
}

bool CUIPaintManager::RemoveMessageFilter(IUIMessageFilter* filter) {
  const auto found = std::find(messageFilters_.begin(), messageFilters_.end(), filter);
  if (found == messageFilters_.end()) return false;
  messageFilters_.erase(found);
  return true;
}

// The group is created on first use. False means the control was a member already.
bool CUIPaintManager::AddOptionGroup(std::u16string_view name, CUIControl* control) {
  std::vector<CUIControl*>& group = optionGroups_[std::u16string(name)];
  if (std::find(group.begin(), group.end(), control) != group.end()) return false;
  group.push_back(control);
  return true;
}

// The result points into the stored group, which disappears with its last member, so it should not
// be kept across calls that remove controls.
const std::vector<CUIControl*>* CUIPaintManager::GetOptionGroup(std::u16string_view name) const {
  const auto found = optionGroups_.find(name);
  return found == optionGroups_.end() ? nullptr : &found->second;
}

void CUIPaintManager::RemoveOptionGroup(std::u16string_view name, CUIControl* control) {
  const auto found = optionGroups_.find(name);
  if (found == optionGroups_.end()) return;
  std::vector<CUIControl*>& group = found->second;
  const auto member = std::find(group.begin(), group.end(), control);
  if (member != group.end()) group.erase(member);
  // Empty groups are dropped, so GetOptionGroup answers null rather than an empty list.
  if (group.empty()) optionGroups_.erase(found);
}

bool CUIPaintManager::AddNotifier(IUINotify* notifier) {
  notifiers_.push_back(notifier);
  return true;
}

bool CUIPaintManager::RemoveNotifier(IUINotify* notifier) {
  const auto found = std::find(notifiers_.begin(), notifiers_.end(), notifier);
  if (found == notifiers_.end()) return false;
  notifiers_.erase(found);
  return true;
}

void CUIPaintManager::SendNotify(CUIControl* control, std::u16string_view type, platform::WPARAM wParam,
                                 platform::LPARAM lParam, bool async) {
  UINotification notification;
  notification.sender = control;
  notification.type = type;
  notification.wParam = wParam;
  notification.lParam = lParam;
  SendNotify(notification, async);
}

void CUIPaintManager::SendNotify(UINotification& notification, bool async) {
  // Stamped before queueing, so an asynchronous notification reports the mouse position and time
  // of its sending, not of its delivery.
  notification.mouse = lastMouse_;
  notification.timestamp = platform::GetTickCount();
  if (async) {
    asyncNotifications_.push_back(std::make_unique<UINotification>(notification));
    return;
  }
  DeliverNotification(notification);
}

// The sender's own listeners run before the manager's notifiers. The scope keeps the sender
// allocated throughout, even if a listener destroys it.
void CUIPaintManager::DeliverNotification(UINotification& notification) {
  DispatchScope scope(this);
  if (notification.sender != nullptr && !notification.sender->OnNotify.IsEmpty()) {
    notification.sender->OnNotify.Raise(&notification);
  }
  // A listener may add or remove listeners while it runs.
  for (size_t i = 0; i < notifiers_.size(); ++i) notifiers_[i]->OnNotify(notification);
}

void CUIPaintManager::DeliverAsyncNotifications() {
  DispatchScope scope(this);
  while (!asyncNotifications_.empty()) {
    // Taken off the queue before delivery, so a listener can queue more without disturbing this
    // one; the loop goes on until those are delivered too.
    std::unique_ptr<UINotification> next = std::move(asyncNotifications_.front());
    asyncNotifications_.erase(asyncNotifications_.begin());
    DeliverNotification(*next);
  }
}

// Refuses a parent whose chain leads back here. If A already has B as parent, giving B the parent
// A walks from A to B, meets this and returns false; a ring would make TopOfChain loop forever.
// Null unlinks the manager.
bool CUIPaintManager::SetSharedResourceParent(CUIPaintManager* parent) {
  for (const CUIPaintManager* p = parent; p != nullptr; p = p->sharedParent_) {
    if (p == this) return false;
  }
  sharedParent_ = parent;
  return true;
}

const CUIPaintManager* CUIPaintManager::TopOfChain() const {
  const CUIPaintManager* top = this;
  while (top->sharedParent_ != nullptr) top = top->sharedParent_;
  return top;
}

CUIPaintManager* CUIPaintManager::TopOfChain() {
  CUIPaintManager* top = this;
  while (top->sharedParent_ != nullptr) top = top->sharedParent_;
  return top;
}

// Default colours are read and written at the top of the chain, so setting one through any manager
// changes it for all that share that top.
uint32_t CUIPaintManager::GetDefaultDisabledColor() const { return TopOfChain()->defaultDisabledColor_; }
void CUIPaintManager::SetDefaultDisabledColor(uint32_t colour) { TopOfChain()->defaultDisabledColor_ = colour; }
uint32_t CUIPaintManager::GetDefaultFontColor() const { return TopOfChain()->defaultFontColor_; }
void CUIPaintManager::SetDefaultFontColor(uint32_t colour) { TopOfChain()->defaultFontColor_ = colour; }
uint32_t CUIPaintManager::GetDefaultLinkFontColor() const { return TopOfChain()->defaultLinkFontColor_; }
void CUIPaintManager::SetDefaultLinkFontColor(uint32_t colour) { TopOfChain()->defaultLinkFontColor_ = colour; }
uint32_t CUIPaintManager::GetDefaultLinkHoverFontColor() const { return TopOfChain()->defaultLinkHoverFontColor_; }
void CUIPaintManager::SetDefaultLinkHoverFontColor(uint32_t colour) {
  TopOfChain()->defaultLinkHoverFontColor_ = colour;
}
uint32_t CUIPaintManager::GetDefaultSelectedBkColor() const { return TopOfChain()->defaultSelectedBkColor_; }
void CUIPaintManager::SetDefaultSelectedBkColor(uint32_t colour) { TopOfChain()->defaultSelectedBkColor_ = colour; }

void CUIPaintManager::ReadMetrics(tagFontInfo& font) const {
  // A non-zero height marks metrics that were read before, so each font is measured once.
  if (font.font == nullptr || font.metrics.tmHeight != 0) return;
  platform::HDC dc = paintDC_ != nullptr ? paintDC_ : platform::CreateCompatibleDC(nullptr);
  const HFONT old = platform::SelectObject(dc, font.font.get());
  platform::GetTextMetricsW(dc, &font.metrics);
  // The previous font is put back first, as a font must not stay selected in a DC when either of
  // them is deleted.
  platform::SelectObject(dc, old);
  if (dc != paintDC_) platform::DeleteDC(dc);
}

tagFontInfo* CUIPaintManager::GetDefaultFontInfo() {
  tagFontInfo& font = TopOfChain()->defaultFont_;
  // Fills in the metrics now if SetDefaultFont ran while there was no DC.
  ReadMetrics(font);
  return &font;
}

HFONT CUIPaintManager::GetDefaultFont() { return TopOfChain()->defaultFont_.font.get(); }

bool CUIPaintManager::SetDefaultFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) {
  platform::LOGFONTW log;
  platform::UniqueFont font = MakeFont(face, size, bold, underline, italic, &log);
  // On failure the current default font stays in use.
  if (font == nullptr) return false;
  tagFontInfo& record = TopOfChain()->defaultFont_;
  // Replacing the record frees the old font, so handles from GetDefaultFont must be fetched again.
  // It also zeroes the metrics, without which ReadMetrics would keep the old ones.
  record = tagFontInfo{};
  record.font = std::move(font);
  // Taken from the finished description, so it holds the cut name, or the system's face when none
  // was given.
  record.faceName = log.lfFaceName;
  record.size = size;
  record.bold = bold;
  record.underline = underline;
  record.italic = italic;
  if (paintDC_ != nullptr) ReadMetrics(record);
  return true;
}

bool CUIPaintManager::SetDefaultFontById(std::u16string_view id) {
  CUIApp* app = GetUIApp();
  const tagFontInfo* font = app != nullptr ? app->GetResourceManager().GetFont(id) : nullptr;
  if (font == nullptr) return false;
  // Builds a separate font from the resource's description, so the default does not depend on that
  // record's lifetime.
  return SetDefaultFont(font->faceName, font->size, font->bold, font->underline, font->italic);
}

HFONT CUIPaintManager::AddFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) {
  platform::LOGFONTW log;
  platform::UniqueFont font = MakeFont(face, size, bold, underline, italic, &log);
  if (font == nullptr) return nullptr;
  auto record = std::make_unique<tagFontInfo>();
  record->font = std::move(font);
  record->faceName = log.lfFaceName;
  record->size = size;
  record->bold = bold;
  record->underline = underline;
  record->italic = italic;
  // The id is the position in the list: the first font gets "0", the next "1". The records are
  // allocated singly, so pointers to them stay valid while the list grows.
  record->id = platform::Utf8ToUtf16(std::to_string(fonts_.size()));
  if (paintDC_ != nullptr) ReadMetrics(*record);
  const HFONT handle = record->font.get();
  fonts_.push_back(std::move(record));
  return handle;
}

// Searches this manager, its chain of parents and the application's resources in that order, so
// the nearest font wins. An empty or unknown id gives the default font.
HFONT CUIPaintManager::GetFont(std::u16string_view id) {
  if (id.empty()) return GetDefaultFont();
  for (const auto& font : fonts_) {
    if (platform::EqualsIgnoreCaseAscii(font->id, id)) return font->font.get();
  }
  for (const CUIPaintManager* p = sharedParent_; p != nullptr; p = p->sharedParent_) {
    for (const auto& font : p->fonts_) {
      if (platform::EqualsIgnoreCaseAscii(font->id, id)) return font->font.get();
    }
  }
  if (CUIApp* app = GetUIApp()) {
    if (tagFontInfo* font = app->GetResourceManager().GetFont(id); font != nullptr && font->font != nullptr) {
      return font->font.get();
    }
  }
  return GetDefaultFont();
}

// The result is never null: an id found neither here nor in the application's resources yields the
// default font's record.
tagFontInfo* CUIPaintManager::GetFontInfo(std::u16string_view id) {
  for (const auto& font : fonts_) {
    if (platform::EqualsIgnoreCaseAscii(font->id, id)) {
      ReadMetrics(*font);
      return font.get();
    }
  }
  if (CUIApp* app = GetUIApp()) {
    if (tagFontInfo* font = app->GetResourceManager().GetFont(id)) return font;
  }
  return GetDefaultFontInfo();
}

// Finds the record behind a handle, here first and then up the chain; a handle not found yields
// the default font's record.
tagFontInfo* CUIPaintManager::GetFontInfo(HFONT handle) {
  for (const auto& font : fonts_) {
    if (font->font.get() == handle) {
      ReadMetrics(*font);
      return font.get();
    }
  }
  for (const CUIPaintManager* p = sharedParent_; p != nullptr; p = p->sharedParent_) {
    for (const auto& font : p->fonts_) {
      if (font->font.get() == handle) return font.get();
    }
  }
  return GetDefaultFontInfo();
}

// All five properties must match, the face name exactly and including case. Null tells the caller
// that no such font exists in the chain; AddFont itself does not look for duplicates.
HFONT CUIPaintManager::FindFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) {
  for (const CUIPaintManager* p = this; p != nullptr; p = p->sharedParent_) {
    for (const auto& font : p->fonts_) {
      if (font->faceName == face && font->size == size && font->bold == bold && font->underline == underline &&
          font->italic == italic) {
        return font->font.get();
      }
    }
  }
  return nullptr;
}

// Ids are counted from the list size, so the next font added is "0" again.
void CUIPaintManager::RemoveAllFonts() { fonts_.clear(); }

CUIResManager* CUIPaintManager::GetResManager() {
  CUIApp* app = GetUIApp();
  return app != nullptr ? &app->GetResourceManager() : nullptr;
}

}  // namespace norui
