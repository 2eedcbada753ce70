#pragma once
// The library's extended controls by markup class name, for the CreateControl of an application's
// window: the builder does not make these classes itself.
#include <string_view>

namespace norui {

class CUIControl;

// "AniTabLayout", "AniLabel", "AniButton", "List", "ListHeader", "ListHeaderItem", "ListLabelItem"
// and "ListContainerItem" (names without case); null for any other name.
CUIControl* CreateExtendedControl(std::u16string_view className);

}  // namespace norui
