#pragma once
// The UI library's application object as the tests and benchmarks use it, and the shipped skin.
#include "ui/core/ui_app.h"
#include "ui/resources/res_manager.h"

namespace testsupport {

// Run is not used; everything else is the library's.
class TestApp : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

// The resource manager reads the shipped skin that the program embeds (vesk_embed_skin) through
// the library's zip reader; false when it does not load.
bool UseShippedSkin(norui::CUIResManager& resources);

}  // namespace testsupport
