// Control snapshots: the window's tree paints, the control's part is cut out.
#include <gtest/gtest.h>

#include "platform/module.h"
#include "tests/render/render_support.h"
#include "ui/core/container.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_app.h"
#include "ui/render/ui_render.h"

namespace {

using norui::CUIRender;
using platform::RECT;

uint32_t Pixel(platform::HBITMAP bitmap, int x, int y) {
  platform::GdiFlush();
  return bitmap->pixel(x, y);
}

TEST(SnapshotControl, TheRootPaintsAndTheControlsPartIsCopied) {
  rendertest::TestApp app;
  ASSERT_TRUE(app.GetResourceManager().Init(platform::ProgramModule(), rendertest::TestSkinRoot(), u""));
  norui::CUIPaintManager pm;
  auto* root = new norui::CUIContainer;
  auto* child = new norui::CUIControl;
  root->SetBkColor(0xFFFF0000);
  child->SetBkColor(0xFF0000FF);
  root->Add(child);
  pm.AttachDialog(root);
  root->SetPos(RECT{0, 0, 40, 30});
  child->SetPos(RECT{10, 10, 20, 20});

  platform::HBITMAP whole = CUIRender::SnapshotControl(child);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width(), 10);
  EXPECT_EQ(whole->height(), 10);
  EXPECT_EQ(Pixel(whole, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Pixel(whole, 9, 9), 0xFF0000FFu);
  platform::DeleteObject(whole);

  // A part around the control shows the root around it.
  const RECT around{5, 5, 15, 15};
  platform::HBITMAP part = CUIRender::SnapshotControl(child, &around);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Pixel(part, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(part, 9, 9), 0xFF0000FFu);
  platform::DeleteObject(part);

  // Without a paint manager there is nothing to paint.
  norui::CUIControl loose;
  loose.SetPos(RECT{0, 0, 10, 10});
  EXPECT_EQ(CUIRender::SnapshotControl(&loose), nullptr);
  EXPECT_EQ(CUIRender::SnapshotControl(nullptr), nullptr);
}

}  // namespace
