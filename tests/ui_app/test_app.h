#pragma once
// An application object for the tests: Run is not used, the rest is the library's.
#include "tests/support/ui_app.h"

namespace uiapptest {

using testsupport::TestApp;

}  // namespace uiapptest
