#pragma once
// The paint manager of one window: it owns the window's control tree, keeps its name index, fonts,
// default colours and window attributes, multiplexes control timers on the application's timer
// thread, and delivers control notifications to the window's listeners.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_context.h"
#include "platform/font_handle.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/core/message_filters.h"
#include "ui/core/shadow.h"
#include "ui/core/tooltip_window.h"
#include "ui/core/ui_event.h"
#include "ui/render/render_host.h"
#include "ui/resources/resource_records.h"

namespace norui {

class CUIControl;

// Posted to the window to delete the controls waiting for delayed cleanup.
inline constexpr platform::UINT WM_UI_DELAYED_CLEANUP = platform::kWmApp + 1;

class CUIPaintManager : public IUIRenderHost {
 public:
  CUIPaintManager();
  ~CUIPaintManager() override;
  CUIPaintManager(const CUIPaintManager&) = delete;
  CUIPaintManager& operator=(const CUIPaintManager&) = delete;

  // Held while code that uses controls of this window runs (a message, a notification, an event):
  // controls destroyed meanwhile, the tree of a window destroyed meanwhile among them, are deleted
  // when the outermost scope ends, so a handler may close the window or remove its own sender.
  class DispatchScope {
   public:
    explicit DispatchScope(CUIPaintManager* manager);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

   private:
    CUIPaintManager* manager_;
  };
  bool IsDispatching() const { return dispatchDepth_ > 0; }

  // Window.
  void AttachWindow(platform::HWND window);
  // Timers, delayed cleanup, queued notifications, the name index, the tree, option groups, fonts,
  // the window DC and the back buffer are released; the window handle is cleared.
  void DetachWindow();
  platform::HWND GetPaintWindow() const { return window_; }
  platform::HDC GetPaintDC() const { return paintDC_; }
  platform::SIZE GetClientSize() const;

  // Window attributes.
  void SetInitSize(int cx, int cy);
  platform::SIZE GetInitSize() const { return initSize_; }
  void SetSizeBox(const platform::RECT& box) { sizeBox_ = box; }
  platform::RECT GetSizeBox() const { return sizeBox_; }
  void SetCaptionRect(const platform::RECT& caption) { caption_ = caption; }
  platform::RECT GetCaptionRect() const { return caption_; }
  void SetRoundCorner(int cx, int cy);
  platform::SIZE GetRoundCorner() const { return roundCorner_; }
  void SetWindowPadding(const platform::RECT& padding);
  platform::RECT GetWindowPadding() const { return windowPadding_; }
  void SetBlurRoundCorner(int cx, int cy);
  void SetBlurPadding(const platform::RECT& padding);
  void SetMinInfo(int cx, int cy) { minInfo_ = platform::SIZE{cx, cy}; }
  platform::SIZE GetMinInfo() const { return minInfo_; }
  void SetMaxInfo(int cx, int cy) { maxInfo_ = platform::SIZE{cx, cy}; }
  platform::SIZE GetMaxInfo() const { return maxInfo_; }
  void SetTransparent(int alpha);
  int GetTransparent() const { return opacity_; }
  void SetBackgroundTransparent(bool on);
  bool IsBackgroundTransparent() const override { return backgroundTransparent_; }
  // The window system here has no desktop composition: glass and blur are never in effect.
  bool IsGlassActive() const override { return false; }
  void SetAero(bool on);
  bool IsAero() const { return aero_; }
  void SetGlassMargins(const platform::RECT& margins);
  void SetBlur(bool on);
  bool IsBlur() const { return blur_; }
  void SetUseGdiplusText(bool on) { gdiplusText_ = on; }
  bool IsUseGdiplusText() const override { return gdiplusText_; }
  void SetMaxTooltipWidth(int width) { maxTooltipWidth_ = width; }

  // The window shadow: on attaches it (once) and enables it, off detaches and disables it.
  void SetShadow(bool on);
  void SetShadowImage(std::u16string_view image) { shadow_.SetShadowImage(image); }
  void SetShadowActiveImage(std::u16string_view image) { shadow_.SetShadowActiveImage(image); }
  void SetShadowTransparent(bool on) { shadow_.SetShadowTransparent(on); }
  void SetShadowBorder(const platform::RECT& border) {
    shadow_.SetShadowBorder(border.left, border.top, border.right, border.bottom);
  }
  CUIShadow& GetShadow() { return shadow_; }
  // The tip window, made on the first hover over a control with a tooltip; null before.
  CUITooltipWindow* GetTooltipWindow() const { return tooltip_.get(); }
  int GetMaxTooltipWidth() const { return maxTooltipWidth_; }

  // Tree.
  // Adopts a new root: the input controls are cleared, an old root goes to the delayed cleanup, the
  // pending flags are set and the tree is attached.
  bool AttachDialog(CUIControl* root);
  CUIControl* GetRoot() const { return root_; }
  // Attaches the subtree to this window and registers its names.
  bool InitControls(CUIControl* control, CUIControl* parent = nullptr);
  // Forgets a control being destroyed: it leaves the name index, the input controls, the post-paint
  // list, the option groups, its timers and the senders of queued notifications.
  void ReapObjects(CUIControl* control);
  // ReapObjects for the control and everything under it: a subtree that leaves the tree.
  void ReapSubtree(CUIControl* control);
  void AddDelayedCleanup(CUIControl* control);
  // Deletes the controls waiting for delayed cleanup; inside a dispatch, when it ends.
  void DeleteDelayedCleanup();
  // Deletes a control that left its container now, or, inside a dispatch, withdrawn from the tree
  // when the outermost dispatch ends.
  void DestroyControl(CUIControl* control);
  CUIControl* FindControl(platform::POINT point) const;
  CUIControl* FindControl(std::u16string_view name) const;
  bool AddPostPaint(CUIControl* control);
  bool RemovePostPaint(CUIControl* control);
  const std::vector<CUIControl*>& GetPostPaintControls() const { return postPaint_; }

  // Layout and invalidation.
  void NeedUpdate() { updateNeeded_ = true; }
  bool IsUpdateNeeded() const { return updateNeeded_; }
  bool IsWindowInitPending() const { return windowInitPending_; }
  bool IsWindowShowPending() const { return windowShowPending_; }
  void Invalidate(const platform::RECT& rect);
  // Fonts, option groups and timers: what a reloaded skin makes anew.
  void ReleaseSkinResources();

  // The window's messages, before the window's own handlers; true when handled, with the answer.
  bool MessageHandler(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                      platform::LRESULT& result);
  // Keyboard navigation of a message of the thread's loop; true when consumed.
  bool TranslateMessage(const platform::MSG* msg);
  // Moves the focus to the next (or previous) tab stop of the tree.
  bool SetNextTabControl(bool forward = true);
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return captured_; }
  // While off, mouse and keyboard messages reach no control.
  void SetInputEnabled(bool on) { inputEnabled_ = on; }
  bool IsInputEnabled() const { return inputEnabled_; }

  // Filters; adding one that is present appends it again, removing removes the first.
  bool AddPreMessageFilter(IUIPreMessageFilter* filter);
  bool RemovePreMessageFilter(IUIPreMessageFilter* filter);
  bool AddMessageFilter(IUIMessageFilter* filter);
  bool RemoveMessageFilter(IUIMessageFilter* filter);

  // Option groups: the controls of a group name, of which one is selected at a time.
  bool AddOptionGroup(std::u16string_view name, CUIControl* control);
  const std::vector<CUIControl*>* GetOptionGroup(std::u16string_view name) const;
  void RemoveOptionGroup(std::u16string_view name, CUIControl* control);
  void RemoveAllOptionGroups() { optionGroups_.clear(); }

  // Focus.
  CUIControl* GetFocus() const { return focus_; }
  void SetFocus(CUIControl* control);
  platform::POINT GetMousePos() const override { return lastMouse_; }

  // Control timers, multiplexed on the application's timer thread.
  bool SetTimer(CUIControl* control, int id, uint32_t elapse);
  bool KillTimer(CUIControl* control, int id);
  void KillTimers(CUIControl* control);
  void RemoveAllTimers();
  // A timer message of the window (low word of wParam = the real timer id) becomes EventTimer for
  // the control that owns the timer; killed timers drop late messages.
  void DispatchTimer(platform::WPARAM wParam, platform::LPARAM lParam);

  // Notifications.
  bool AddNotifier(IUINotify* notifier);
  bool RemoveNotifier(IUINotify* notifier);
  void SendNotify(UINotification& notification, bool async = false);
  void SendNotify(CUIControl* control, std::u16string_view type, platform::WPARAM wParam = 0,
                  platform::LPARAM lParam = 0, bool async = false);
  // Delivers and frees every queued notification, oldest first.
  void DeliverAsyncNotifications();

  // Shared resources: default colours and fonts come from the top of the parent chain.
  bool SetSharedResourceParent(CUIPaintManager* parent);
  CUIPaintManager* GetSharedResourceParent() const { return sharedParent_; }
  uint32_t GetDefaultDisabledColor() const;
  void SetDefaultDisabledColor(uint32_t colour);
  uint32_t GetDefaultFontColor() const;
  void SetDefaultFontColor(uint32_t colour);
  uint32_t GetDefaultLinkFontColor() const override;
  void SetDefaultLinkFontColor(uint32_t colour);
  uint32_t GetDefaultLinkHoverFontColor() const override;
  void SetDefaultLinkHoverFontColor(uint32_t colour);
  uint32_t GetDefaultSelectedBkColor() const override;
  void SetDefaultSelectedBkColor(uint32_t colour);

  // Fonts.
  tagFontInfo* GetDefaultFontInfo();
  platform::HFONT GetDefaultFont();
  bool SetDefaultFont(std::u16string_view face, int size, bool bold, bool underline, bool italic);
  bool SetDefaultFontById(std::u16string_view id);
  platform::HFONT AddFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) override;
  platform::HFONT GetFont(std::u16string_view id) override;
  tagFontInfo* GetFontInfo(std::u16string_view id);
  tagFontInfo* GetFontInfo(platform::HFONT font) override;
  platform::HFONT FindFont(std::u16string_view face, int size, bool bold, bool underline, bool italic) override;

  // The application's resource manager, or null without an application.
  CUIResManager* GetResManager() override;
  void RemoveAllFonts();

 private:
  struct TimerEntry {
    CUIControl* control;
    int id;
    platform::HWND window;
    uint32_t realId;
    bool killed;
  };

  const CUIPaintManager* TopOfChain() const;
  CUIPaintManager* TopOfChain();
  void ReadMetrics(tagFontInfo& font) const;
  // The control leaves the tree but keeps this manager, for deletion later.
  void Withdraw(CUIControl* control);
  void EndDispatch();
  void DeliverNotification(UINotification& notification);
  void UpdateWindowRegion();
  void ReleaseTree();
  // The rows of the message table, after the filters.
  bool HandleOwnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam,
                        platform::LRESULT& result);
  void OnPaint();
  // Lays out what asked for it; true when the whole tree was laid out.
  bool LayOut();
  void PaintTree(platform::HDC hdc, const platform::RECT& paint);
  void PaintLayered(bool full, platform::RECT paint);
  void PaintBuffered(platform::HDC target, bool full, const platform::RECT& paint);
  // The older way: the kept back buffer, painted and copied to the target.
  void PaintBackBuffer(platform::HDC target, bool full, const platform::RECT& paint);
  // The back buffer of the client size, made when missing; false when it cannot be made.
  bool EnsureBackBuffer();
  void ReleaseBackBuffer();
  void PresentLayered();
  void OnPrintClient(platform::HDC hdc);
  void OnGetMinMaxInfo(platform::MINMAXINFO* info) const;
  bool OnSetCursor(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnContextMenu(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnMouseMove(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnButtonDown(int kind, platform::WPARAM wParam, platform::LPARAM lParam);
  void OnButtonUp(int kind, platform::WPARAM wParam, platform::LPARAM lParam);
  void OnDoubleClick(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnMouseWheel(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnMouseHover(platform::WPARAM wParam, platform::LPARAM lParam);
  void OnMouseLeave();
  void ShowTooltip(CUIControl* control);
  void HideTooltip();
  void OnKeyDown(platform::WPARAM wParam);
  void OnKeyUp(platform::WPARAM wParam);
  bool OnChar(int kind, platform::WPARAM wParam, platform::LPARAM lParam);
  void OnClose();
  // The control at a client point when it belongs to this window.
  CUIControl* OwnControlAt(platform::POINT point) const;
  UIEvent MakeEvent(int kind, CUIControl* sender) const;
  // A mouse button event: the message's parameters, the key state from the low word of wParam.
  UIEvent MakeButtonEvent(int kind, CUIControl* sender, platform::WPARAM wParam, platform::LPARAM lParam) const;

  platform::HWND window_ = nullptr;
  int opacity_ = 255;
  platform::HDC paintDC_ = nullptr;
  platform::HDC offscreenDC_ = nullptr;
  platform::HBITMAP offscreenBitmap_ = nullptr;
  std::unique_ptr<CUITooltipWindow> tooltip_;
  int maxTooltipWidth_ = 2000;
  CUIControl* root_ = nullptr;
  CUIControl* focus_ = nullptr;
  CUIControl* hot_ = nullptr;
  CUIControl* click_ = nullptr;
  CUIControl* keyPress_ = nullptr;
  platform::POINT lastMouse_{-1, -1};
  platform::SIZE minInfo_;
  platform::SIZE maxInfo_;
  platform::SIZE initSize_;
  platform::RECT sizeBox_;
  platform::SIZE roundCorner_;
  platform::RECT windowPadding_;
  platform::SIZE blurRoundCorner_;
  platform::RECT blurPadding_;
  platform::RECT caption_;
  uint32_t lastTimerId_ = 4096;
  bool windowInitPending_ = true;
  bool windowShowPending_ = true;
  bool updateNeeded_ = false;
  bool tabFocusPending_ = false;
  bool backgroundTransparent_ = false;
  bool aero_ = false;
  bool blur_ = false;
  platform::RECT glassMargins_;
  bool gdiplusText_ = false;
  bool mouseTracking_ = false;
  bool captured_ = false;
  bool inputEnabled_ = true;
  std::vector<IUINotify*> notifiers_;
  std::vector<TimerEntry> timers_;
  std::vector<IUIPreMessageFilter*> preMessageFilters_;
  std::vector<IUIMessageFilter*> messageFilters_;
  std::vector<CUIControl*> postPaint_;
  std::vector<CUIControl*> delayedCleanup_;
  // Nesting of the dispatch scopes on the stack, and what waits for the outermost one to end.
  int dispatchDepth_ = 0;
  std::vector<CUIControl*> doomed_;
  // The delayed cleanup was asked for inside a dispatch: it runs when the dispatch ends.
  bool cleanupDue_ = false;
  std::vector<std::unique_ptr<UINotification>> asyncNotifications_;
  std::map<std::u16string, CUIControl*> nameIndex_;
  std::map<std::u16string, std::vector<CUIControl*>, std::less<>> optionGroups_;
  CUIPaintManager* sharedParent_ = nullptr;
  uint32_t defaultDisabledColor_ = 0xFFA7A6AA;
  uint32_t defaultFontColor_ = 0xFF000000;
  uint32_t defaultLinkFontColor_ = 0xFF0000FF;
  uint32_t defaultLinkHoverFontColor_ = 0xFFD3215F;
  uint32_t defaultSelectedBkColor_ = 0xFFBAE4FF;
  tagFontInfo defaultFont_;
  std::vector<std::unique_ptr<tagFontInfo>> fonts_;
  CUIShadow shadow_;
};

}  // namespace norui
