#include "platform/component_services.h"

namespace platform {

// Nothing on Linux is a COM object or a common control: there is nothing to start or to end.
bool CoInitialize() { return true; }
void CoUninitialize() {}
bool OleInitialize() { return true; }
void OleUninitialize() {}
void InitCommonControls() {}

}  // namespace platform
