// One frame of the upgrader's main window drawn by the render engine into a 500 x 408 surface: the
// shadow nine-grid, the background colours, the title-bar buttons, the product icon, the default
// button, the progress bar and the texts of the history page (title, version, warning, the
// word-wrapped history, the button caption), with the shipped skin's images and fonts through a
// paint manager. Compared with one plain fill of the whole surface.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/device_context.h"
#include "platform/module.h"
#include "tests/support/surface.h"
#include "ui/core/paint_manager.h"
#include "ui/core/ui_app.h"
#include "ui/render/ui_render.h"
#include "ui/resources/res_manager.h"
#include "ui/resources/zip_loader.h"

namespace {

using norui::CUIRender;
using platform::RECT;

constexpr int kWidth = 500;
constexpr int kHeight = 408;

const char16_t kHistory[] =
    u"1. 全新的标签页管理，支持分组与固定标签\n"
    u"2. 下载速度提升，断点续传更加稳定\n"
    u"3. 修复了部分网页视频无法全屏播放的问题\n"
    u"4. Improved start-up time and lower memory use on older machines";

class BenchApp : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

// The application with the shipped skin, a paint manager for its fonts and an offscreen surface.
class Window {
 public:
  Window() {
    app_.GetResourceManager().SetLoader(std::make_unique<norui::CUIZipLoader>());
    ok_ = app_.GetResourceManager().Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
    ok_ = ok_ && pm_.SetDefaultFont(u"", 12, false, false, false);
  }
  bool ok() const { return ok_; }
  platform::HDC dc() const { return surface_.dc(); }
  norui::CUIPaintManager* pm() { return &pm_; }

 private:
  BenchApp app_;
  norui::CUIPaintManager pm_;
  bool ok_ = false;
  testsupport::Surface surface_{kWidth, kHeight};
};

bool Image(Window& w, const RECT& rc, std::u16string_view description) {
  return CUIRender::DrawImageDescription(w.dc(), w.pm(), rc, RECT{0, 0, kWidth, kHeight}, description);
}

void Text(Window& w, RECT rc, std::u16string_view text, uint32_t color, std::u16string_view font, platform::UINT style) {
  CUIRender::PaintText(w.dc(), w.pm(), rc, text, color, font, style, 0, norui::kPaintNormal);
}

bool DrawImages(Window& w) {
  const RECT all{0, 0, kWidth, kHeight};
  bool ok = Image(w, all, u"res='IDB_MAINFRAME_AERO' corner='11,11,11,11'");
  CUIRender::DrawColor(w.dc(), w.pm(), RECT{0, 0, kWidth, 280}, 0xFFFFFFFF);
  ok &= Image(w, RECT{444, 10, 462, 23}, u"file='IDB_SYSBTN_MIN' source='0,0,18,13'");
  ok &= Image(w, RECT{472, 10, 490, 23}, u"file='IDB_SYSBTN_CLOSE' source='0,0,18,13'");
  ok &= Image(w, RECT{107, 46, 213, 152}, u"IDB_Icon");
  CUIRender::DrawColor(w.dc(), w.pm(), RECT{0, 211, kWidth, 331}, 0xFFF7F7F7);
  ok &= Image(w, RECT{177, 352, 322, 395}, u"file='IDB_Default_Button' source='0,0,145,43'");
  ok &= Image(w, RECT{47, 340, 452, 344}, u"file='IDB_PROGRESS_BG' corner='2,0,2,0'");
  ok &= Image(w, RECT{47, 340, 252, 344}, u"file='IDB_PROGRESS_GREEN' corner='2,0,2,0'");
  return ok;
}

void DrawTexts(Window& w) {
  Text(w, RECT{253, 54, 393, 104}, u"更新维斯克浏览器", 0xFF5E5E5E, u"font20", platform::kDtLeft | platform::kDtVCenter | platform::kDtSingleLine);
  Text(w, RECT{253, 104, 393, 139}, u"最新版本：1.0.0.100", 0xFF5E5E5E, u"font1",
       platform::kDtLeft | platform::kDtVCenter | platform::kDtSingleLine);
  Text(w, RECT{0, 170, kWidth, 195}, u"您的软件版本太老已停止使用，请升级到新版本", 0xFFFF0000, u"font14",
       platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
  Text(w, RECT{60, 221, 485, 321}, kHistory, 0xFF5E5E5E, u"font14", platform::kDtLeft | platform::kDtTop | platform::kDtWordBreak);
  Text(w, RECT{177, 352, 322, 395}, u"立即更新", 0xFFFFFFFF, u"font18", platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
}

// Images first, texts over them (the button caption over the button).
bool DrawFrame(Window& w) {
  const bool ok = DrawImages(w);
  DrawTexts(w);
  return ok;
}

void BM_MainWindowFrame(benchmark::State& state) {
  Window w;
  if (!w.ok() || !DrawFrame(w)) state.SkipWithError("the skin did not load or an image is missing");
  for (auto _ : state) DrawFrame(w);
}
BENCHMARK(BM_MainWindowFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The two halves of a frame alone.
void BM_MainWindowImages(benchmark::State& state) {
  Window w;
  if (!w.ok() || !DrawImages(w)) state.SkipWithError("the skin did not load or an image is missing");
  for (auto _ : state) DrawImages(w);
}
BENCHMARK(BM_MainWindowImages)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_MainWindowTexts(benchmark::State& state) {
  Window w;
  if (!w.ok()) state.SkipWithError("the skin did not load");
  for (auto _ : state) DrawTexts(w);
}
BENCHMARK(BM_MainWindowTexts)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_FullSurfaceFill(benchmark::State& state) {
  Window w;
  platform::HBRUSH brush = platform::CreateSolidBrush(platform::Rgb(0xF7, 0xF7, 0xF7));
  for (auto _ : state) platform::FillRect(w.dc(), RECT{0, 0, kWidth, kHeight}, brush);
  platform::DeleteObject(brush);
}
BENCHMARK(BM_FullSurfaceFill)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
