// Control snapshots for transition effects: a render operation that paints a control tree, so it
// lives with the controls rather than in the render engine.
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"
#include "ui/render/ui_render.h"

namespace norui {

platform::HBITMAP CUIRender::SnapshotControl(CUIControl* control, const platform::RECT* rect, int paintMode) {
  if (control == nullptr || control->GetManager() == nullptr) return nullptr;
  CUIPaintManager* pm = control->GetManager();
  CUIControl* painted = pm->GetRoot() != nullptr ? pm->GetRoot()
                        : control->GetParent() != nullptr ? control->GetParent()
                                                          : control;
  const platform::RECT item = control->GetPos();
  if (item.right <= 0 || item.bottom <= 0) return nullptr;
  const platform::RECT part = rect != nullptr ? *rect : item;
  if (platform::IsRectEmpty(part)) return nullptr;

  // The tree paints into a bitmap reaching to the control's right and bottom edges.
  platform::HBITMAP canvas = CreateDib32(nullptr, item.right, item.bottom, nullptr);
  if (canvas == nullptr) return nullptr;
  platform::HDC canvasDC = platform::CreateCompatibleDC(nullptr);
  platform::HBITMAP oldCanvas = platform::SelectObject(canvasDC, canvas);
  painted->DoPaint(canvasDC, platform::RECT{0, 0, item.right, item.bottom}, paintMode);

  platform::HBITMAP snapshot = CreateDib32(nullptr, platform::Width(part), -platform::Height(part), nullptr);
  if (snapshot != nullptr) {
    platform::HDC snapshotDC = platform::CreateCompatibleDC(nullptr);
    platform::HBITMAP oldSnapshot = platform::SelectObject(snapshotDC, snapshot);
    platform::BitBlt(snapshotDC, 0, 0, platform::Width(part), platform::Height(part), canvasDC, part.left, part.top,
                     platform::kSrcCopy);
    platform::SelectObject(snapshotDC, oldSnapshot);
    platform::DeleteDC(snapshotDC);
    platform::GdiFlush();
  }
  platform::SelectObject(canvasDC, oldCanvas);
  platform::DeleteDC(canvasDC);
  platform::DeleteObject(canvas);
  return snapshot;
}

}  // namespace norui
