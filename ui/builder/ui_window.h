#pragma once
// A top-level window that shows a control tree: the platform window wrapper with a paint manager.
// Creation builds the tree from the skin markup the window names; the paint manager sees every
// message first, then the window's own handlers, then the default procedure.
#include <string_view>

#include "platform/messages.h"
#include "ui/builder/builder.h"
#include "ui/core/message_loop.h"
#include "ui/core/paint_manager.h"
#include "ui/core/std_window.h"
#include "ui/core/ui_event.h"

namespace norui {

class CUIControl;

class CUIWindow : public CStdWindow, public IUIAppMessageFilter, public IUINotify, public IUIBuilderCallback {
 public:
  CUIWindow() = default;
  ~CUIWindow() override;

  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // Creation, destruction, size changes, hit testing and composition changes; true only where a
  // message needs no further handling.
  virtual bool HandleCustomMessage(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                   platform::LPARAM lParam, platform::LRESULT& result);
  // The markup the window is built from (a skin id or markup text), its resource type and the name
  // of the Window element to use; empty for none.
  virtual std::u16string_view GetSkinFile() const;
  virtual std::u16string_view GetSkinType() const;
  virtual std::u16string_view GetSkinWindowName() const;
  // Whether the control keeps a caption point from dragging the window.
  virtual bool IsCaptionBlocker(CUIControl* control) const;
  // Runs once the tree is built and adopted, inside the window's creation.
  virtual void InitWindow();
  virtual void OnSizeTypeChanged(platform::WPARAM type);
  virtual void OnCompositionChanged();
  // The hit code of a screen point (lParam): caption bands and sizing borders of the skin; 0 leaves
  // the point to the default handling.
  virtual platform::LRESULT OnNcHitTest(platform::HWND hwnd, platform::WPARAM wParam, platform::LPARAM lParam);

  bool PreTranslateMessage(platform::MSG* msg) override;
  void OnNotify(UINotification& notification) override;
  CUIControl* CreateControl(std::u16string_view className) override;

  CUIPaintManager& GetPaintManager() { return paintManager_; }

 protected:
  CUIPaintManager paintManager_;
  platform::WPARAM lastSizeType_ = platform::kSizeRestored;

 private:
  void OnCreate();
};

}  // namespace norui
