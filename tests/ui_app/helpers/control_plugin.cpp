// A plug-in library of the UI library: it exports the control factory, which knows no class.
namespace norui {
class CUIControl;
}

extern "C" __attribute__((visibility("default"))) norui::CUIControl* CreateControl(const char16_t*) { return nullptr; }
