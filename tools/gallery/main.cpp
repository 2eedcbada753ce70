// vesk-gallery: one window that shows the UI library's list, animated label, button and tabs, and a
// scrolling container, built from the gallery's own skin. Every notification of the window is
// written to standard output, one line each.
#include <cstdio>
#include <memory>

#include "platform/module.h"
#include "tools/gallery/gallery_window.h"
#include "ui/core/message_loop.h"
#include "ui/core/ui_app.h"
#include "ui/resources/zip_loader.h"

namespace {

class CGalleryApp : public norui::CUIApp {
 public:
  bool Init(platform::ModuleHandle instance) override {
    if (!CUIApp::Init(instance)) return false;
    norui::tagSkinInfo skin;
    std::u16string_view(u"IDR_SKIN").copy(skin.name, 259);
    std::u16string_view(u"SKIN").copy(skin.resourceType, 259);
    return LoadSkin(skin, std::make_unique<norui::CUIZipLoader>());
  }

  int Run() override {
    norui::CUIMessageLoop loop;
    AddMessageLoop(&loop);
    CGalleryWindow window(stdout);
    const platform::DWORD style = platform::kWsPopup | platform::kWsVisible | platform::kWsMinimizeBox;
    const bool created = window.Create(nullptr, u"norui gallery", style, 0, 0, 0, 0, 0) != nullptr;
    if (created) {
      SetMainWindow(window.GetHWND());
      loop.Run();
    }
    RemoveMessageLoop();
    return created ? 0 : 1;
  }
};

}  // namespace

int main() {
  CGalleryApp app;
  if (!app.Init(platform::ProgramModule())) {
    std::fprintf(stderr, "vesk-gallery: the skin cannot be loaded\n");
    return 1;
  }
  const int status = app.Run();
  app.Term();
  return status;
}
