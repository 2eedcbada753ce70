#pragma once
// An application object for the tests: Run is not used, the rest is the library's.
#include "ui/core/ui_app.h"

namespace uiapptest {

class TestApp : public norui::CUIApp {
 public:
  int Run() override { return 0; }
};

}  // namespace uiapptest
