/*
 * Maps a markup class name to a newly allocated extended control.
 */
#include "ui/extended/extended_controls.h"

#include "platform/strings.h"
#include "ui/extended/ani_button.h"
#include "ui/extended/ani_label.h"
#include "ui/extended/ani_tab_layout.h"
#include "ui/extended/list.h"
#include "ui/extended/list_header.h"
#include "ui/extended/list_header_item.h"
#include "ui/extended/list_item.h"

namespace norui {

// The control comes back without a parent, so the caller has to put it into a container or delete
// it.
CUIControl* CreateExtendedControl(std::u16string_view className) {
  using platform::EqualsIgnoreCaseAscii;
  // The whole name is compared, so "List" does not catch "ListHeader" and the order of the tests
  // is free.
  if (EqualsIgnoreCaseAscii(className, u"AniTabLayout")) return new CUIAniTabLayout();
  if (EqualsIgnoreCaseAscii(className, u"AniLabel")) return new CUIAniLabel();
  if (EqualsIgnoreCaseAscii(className, u"AniButton")) return new CUIAniButton();
  if (EqualsIgnoreCaseAscii(className, u"List")) return new CUIList();
  if (EqualsIgnoreCaseAscii(className, u"ListHeader")) return new CUIListHeader();
  if (EqualsIgnoreCaseAscii(className, u"ListHeaderItem")) return new CUIListHeaderItem();
  if (EqualsIgnoreCaseAscii(className, u"ListLabelItem")) return new CUIListLabelItem();
  if (EqualsIgnoreCaseAscii(className, u"ListContainerItem")) return new CUIListContainerItem();
  return nullptr;
}

}  // namespace norui
