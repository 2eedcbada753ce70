// Building the upgrader's main window from the embedded skin and laying it out at 500 x 408, as the
// window does when it is created and at its first paint: the build alone (markup parse, controls,
// styles, attributes), one full layout pass of the built tree, both together, and a full paint of
// the laid-out tree into an offscreen 32-bit surface.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/device_context.h"
#include "platform/module.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "tests/support/surface.h"
#include "ui/builder/builder.h"
#include "ui/core/control.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_app.h"
#include "ui/resources/zip_loader.h"

namespace {

class BenchApp : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

// Buttons come from the window's own control set; plain controls stand in with the same sizes.
class PlainButtons : public norui::IUIBuilderCallback {
 public:
  norui::CUIControl* CreateControl(std::u16string_view className) override {
    return platform::EqualsIgnoreCaseAscii(className, u"Button") ? new norui::CUIControl() : nullptr;
  }
};

// The application with the shipped skin and one offscreen window with its paint manager.
struct Setting {
  Setting() {
    setenv("VESK_WINDOW_BACKEND", "offscreen", 1);
    app.Init(platform::ProgramModule());
    app.GetResourceManager().SetLoader(std::make_unique<norui::CUIZipLoader>());
    app.GetResourceManager().Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
    platform::WNDCLASSEXW cls;
    cls.lpfnWndProc = platform::DefWindowProcW;
    cls.lpszClassName = u"ControlsBench";
    platform::RegisterClassExW(cls);
    hwnd = platform::CreateWindowExW(0, u"ControlsBench", u"", platform::kWsPopup, 0, 0, 500, 408, nullptr, nullptr);
  }
  ~Setting() { platform::DestroyWindow(hwnd); }

  BenchApp app;
  platform::HWND hwnd = nullptr;
  PlainButtons buttons;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// Builds the main layout into a fresh paint manager of the window and adopts the tree.
bool BuildMainWindow(norui::CUIPaintManager& manager) {
  Setting& setting = TheSetting();
  manager.AttachWindow(setting.hwnd);
  norui::CUIBuilder builder;
  norui::CUIControl* root = builder.Create(u"IDX_MAINFRAME", {}, &setting.buttons, &manager);
  return root != nullptr && manager.AttachDialog(root);
}

void BM_BuildMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    norui::CUIPaintManager manager;
    if (!BuildMainWindow(manager)) state.SkipWithError("the main layout did not build");
    benchmark::DoNotOptimize(manager.GetRoot());
    manager.DetachWindow();
  }
}
BENCHMARK(BM_BuildMainWindow)->Unit(benchmark::kMicrosecond);

void BM_LayoutMainWindow(benchmark::State& state) {
  norui::CUIPaintManager manager;
  if (!BuildMainWindow(manager)) state.SkipWithError("the main layout did not build");
  norui::CUIControl* root = manager.GetRoot();
  for (auto _ : state) {
    root->NeedUpdate();
    root->SetPos(platform::RECT{0, 0, 500, 408});
    benchmark::DoNotOptimize(root->GetPos());
  }
  manager.DetachWindow();
}
BENCHMARK(BM_LayoutMainWindow)->Unit(benchmark::kMicrosecond);

void BM_BuildAndLayoutMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    norui::CUIPaintManager manager;
    if (!BuildMainWindow(manager)) state.SkipWithError("the main layout did not build");
    manager.GetRoot()->SetPos(platform::RECT{0, 0, 500, 408});
    benchmark::DoNotOptimize(manager.GetRoot()->GetPos());
    manager.DetachWindow();
  }
}
BENCHMARK(BM_BuildAndLayoutMainWindow)->Unit(benchmark::kMicrosecond);

void BM_PaintMainWindow(benchmark::State& state) {
  norui::CUIPaintManager manager;
  if (!BuildMainWindow(manager)) state.SkipWithError("the main layout did not build");
  norui::CUIControl* root = manager.GetRoot();
  root->SetPos(platform::RECT{0, 0, 500, 408});
  testsupport::Surface surface(500, 408);
  const platform::RECT all{0, 0, 500, 408};
  for (auto _ : state) {
    platform::FillPixels(surface.dc(), all, 0);
    root->DoPaint(surface.dc(), all, 0);
    platform::GdiFlush();
  }
  manager.DetachWindow();
}
BENCHMARK(BM_PaintMainWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
