#pragma once
// The Pango context each thread lays text out with (Pango's font maps belong to one thread).
#include <pango/pango.h>

namespace platform {

PangoContext* ThreadPangoContext();

}  // namespace platform
