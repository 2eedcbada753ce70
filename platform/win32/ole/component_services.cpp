#include "platform/component_services.h"

// Last, so that its macros never meet the names of our headers.
#include <windows.h>
// These need <windows.h> first.
#include <commctrl.h>
#include <ole2.h>

namespace platform {

// S_FALSE says the thread had it already: that counts, and is ended like a first start.
bool CoInitialize() { return SUCCEEDED(::CoInitialize(nullptr)); }
void CoUninitialize() { ::CoUninitialize(); }
bool OleInitialize() { return SUCCEEDED(::OleInitialize(nullptr)); }
void OleUninitialize() { ::OleUninitialize(); }
void InitCommonControls() { ::InitCommonControls(); }

}  // namespace platform
