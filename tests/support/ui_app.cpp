/*
 * Installs a zip loader and then starts the resource manager on the skin resource of the program's
 * own module.
 */
#include "tests/support/ui_app.h"

#include <memory>

#include "platform/module.h"
#include "ui/resources/zip_loader.h"

namespace testsupport {

bool UseShippedSkin(norui::CUIResManager& resources) {
  resources.SetLoader(std::make_unique<norui::CUIZipLoader>());
  return resources.Init(platform::ProgramModule(), u"IDR_SKIN", u"SKIN");
}

}  // namespace testsupport
