// Loading the shipped skin as the upgrader does at start-up: open the embedded archive (copy and
// index it), read the catalogue, read and parse the main layout, and decode every image the
// archive carries. Each part is measured alone and then the whole.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/module.h"
#include "ui/resources/markup.h"
#include "ui/resources/res_manager.h"
#include "ui/resources/zip_loader.h"

namespace {

// Resource ids that DecodeImages asks for in this order; an id that yields no image ends the pass
// there.
const char16_t* const kImages[] = {
    u"IDB_MAINFRAME_AERO", u"IDB_Default_Button", u"IDB_SYSBTN_CLOSE", u"IDB_SYSBTN_MIN",
    u"IDB_RadioBtn",       u"IDB_CheckBtn",       u"IDB_Icon",         u"IDB_Combo_VScrollbar",
    u"IDB_PROGRESS_BG",    u"IDB_PROGRESS_GREEN",
};

// The loader has to be set before Init, which opens the archive through it.
bool OpenSkin(norui::CUIResManager& manager) {
  manager.SetLoader(std::make_unique<norui::CUIZipLoader>());
  return manager.Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
}

// The layout text is declared before the markup, so the buffer handed to LoadFromMem outlives the
// parser. Success needs both a parse and a valid root node.
bool ParseLayout(norui::CUIResManager& manager) {
  const std::string layout = manager.GetFileData(u"IDX_MAINFRAME");
  norui::CUIMarkup markup;
  return markup.LoadFromMem(reinterpret_cast<const uint8_t*>(layout.data()), layout.size(), norui::kMarkupUtf8) &&
         markup.GetRoot().IsValid();
}

bool DecodeImages(norui::CUIResManager& manager) {
  for (const char16_t* id : kImages) {
    if (manager.GetImage(id) == nullptr) return false;
  }
  return true;
}

// The loader is local to the iteration, so its destruction is timed along with the opening.
void BM_OpenArchive(benchmark::State& state) {
  for (auto _ : state) {
    norui::CUIZipLoader loader;
    if (!loader.Open(platform::ProgramModule(), u"IDR_SKIN", u"SKIN")) state.SkipWithError("no skin");
  }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMicrosecond);

void BM_OpenArchiveAndCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    norui::CUIResManager manager;
    if (!OpenSkin(manager)) state.SkipWithError("no skin");
  }
}
BENCHMARK(BM_OpenArchiveAndCatalogue)->Unit(benchmark::kMicrosecond);

// The layout text is read once ahead of the loop, which leaves only the parse and the markup's
// construction and destruction in the measure. DoNotOptimize keeps the otherwise unused result
// alive.
void BM_MainLayout(benchmark::State& state) {
  norui::CUIResManager manager;
  OpenSkin(manager);
  const std::string layout = manager.GetFileData(u"IDX_MAINFRAME");
  for (auto _ : state) {
    norui::CUIMarkup markup;
    benchmark::DoNotOptimize(
        markup.LoadFromMem(reinterpret_cast<const uint8_t*>(layout.data()), layout.size(), norui::kMarkupUtf8));
  }
}
BENCHMARK(BM_MainLayout)->Unit(benchmark::kMicrosecond);

// Each iteration gets a new manager, so no image obtained in an earlier pass can be handed out
// again. Opening the skin happens while the clock is paused.
void BM_DecodeImages(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<norui::CUIResManager>();
    OpenSkin(*manager);
    state.ResumeTiming();
    if (!DecodeImages(*manager)) state.SkipWithError("an image is missing");
    state.PauseTiming();
    // Destroyed by hand while the clock is paused; left to the end of the scope, the release of
    // the decoded images would be timed.
    manager.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DecodeImages)->Unit(benchmark::kMicrosecond);

// The whole start-up path of the skin.
void BM_WholeSkin(benchmark::State& state) {
  // The steps run in order and stop at the first failure; the manager's construction and
  // destruction count towards the time here.
  for (auto _ : state) {
    norui::CUIResManager manager;
    if (!OpenSkin(manager) || !ParseLayout(manager) || !DecodeImages(manager)) state.SkipWithError("skin incomplete");
  }
}
BENCHMARK(BM_WholeSkin)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
