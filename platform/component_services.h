#pragma once
// The system services that the thread of a program's windows starts before its first window: the
// component object model (COM) and OLE on the calling thread, in a single-threaded apartment, and
// the window classes of the common controls. An initialisation that succeeded is ended once, by
// the matching call on the same thread; one that failed is not ended.
//
// Windows: CoInitialize and CoUninitialize, OleInitialize and OleUninitialize (ole32),
// InitCommonControls (comctl32).
// Linux: there are no such services and no code of ours needs them there: the calls succeed and
// change nothing, in platform/linux/posix/component_services.cpp.

namespace platform {

// True when COM can be used on the calling thread, also when the thread had it already in the same
// kind of apartment; false when the thread has it in another kind, or the system refused.
bool CoInitialize();
void CoUninitialize();
// As CoInitialize, for OLE, which brings COM with it.
bool OleInitialize();
void OleUninitialize();
// The common controls' window classes are registered with the system.
void InitCommonControls();

}  // namespace platform
