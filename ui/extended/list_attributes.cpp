// The list's attributes: header and page bar, selection by wheel, and the rows' shared look.
#include <string>

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/extended/list.h"
#include "ui/extended/list_body.h"
#include "ui/extended/list_header.h"
#include "ui/extended/list_pager.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;

namespace {

// Pairs an attribute name with a pointer to the tagListInfo member it sets, so one loop serves all
// the colours. A further colour attribute needs a new table row but no new branch.
struct ColourAttribute {
  const char16_t* name;
  uint32_t tagListInfo::*field;
};
constexpr ColourAttribute kColourAttributes[] = {
    {u"itemtextcolor", &tagListInfo::textColor},
    {u"itembkcolor", &tagListInfo::bkColor},
    {u"itemalttextcolor", &tagListInfo::altTextColor},
    {u"itemaltbkcolor", &tagListInfo::altBkColor},
    {u"itemselectedtextcolor", &tagListInfo::selectedTextColor},
    {u"itemselectedbkcolor", &tagListInfo::selectedBkColor},
    {u"itemhottextcolor", &tagListInfo::hotTextColor},
    {u"itemhotbkcolor", &tagListInfo::hotBkColor},
    {u"itemdisabledtextcolor", &tagListInfo::disabledTextColor},
    {u"itemdisabledbkcolor", &tagListInfo::disabledBkColor},
    {u"itemlinecolor", &tagListInfo::lineColor},
};

// The same pairing for the image strings. The text is stored as given and is read when a row
// paints, so an image that cannot be drawn shows up there and not while the attribute is set.
struct ImageAttribute {
  const char16_t* name;
  std::u16string tagListInfo::*field;
};
constexpr ImageAttribute kImageAttributes[] = {
    {u"itembkimage", &tagListInfo::bkImage},
    {u"itemforeimage", &tagListInfo::foreImage},
    {u"itemaltbkimage", &tagListInfo::altBkImage},
    {u"itemselectedimage", &tagListInfo::selectedImage},
    {u"itemhotimage", &tagListInfo::hotImage},
    {u"itemdisabledimage", &tagListInfo::disabledImage},
};

}  // namespace

// Writes into the list info that the rows read while painting, so no row has to be visited.
// Returns true for a known item attribute even if the value changes nothing; false lets
// SetAttribute pass the name on to the layout.
bool CUIList::SetItemAttribute(std::u16string_view name, std::u16string_view value) {
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  for (const ColourAttribute& a : kColourAttributes) {
    if (!is(a.name)) continue;
    // The table row picks the member: "itemhotbkcolor" sets info_.hotBkColor. Colours do not
    // affect sizes, so a repaint is enough.
    info_.*a.field = ParseColorStrict(value);
    Invalidate();
    return true;
  }
  for (const ImageAttribute& a : kImageAttributes) {
    if (!is(a.name)) continue;
    info_.*a.field = value;
    Invalidate();
    return true;
  }
  if (is(u"itemaltbk")) {
    info_.altRows = ParseBool(value);
    Invalidate();
  } else if (is(u"itemfont")) {
    info_.font = value;
  } else if (is(u"itemtextstyle")) {
    info_.textStyle = ApplyTextStyleKeywords(info_.textStyle, value);
    NeedUpdate();
  } else if (is(u"itemtextmargin")) {
    info_.textMargin = ParseRect(value);
    NeedUpdate();
  } else if (is(u"itemshowhtml")) {
    const bool on = ParseBool(value);
    // An unchanged value still counts as handled, but skips the layout.
    if (on == info_.showHtml) return true;
    info_.showHtml = on;
    NeedUpdate();
  } else {
    return false;
  }
  return true;
}

// Tries the list's own names first, then the scroll bar names, then the item attributes, and last
// the base layout. The null tests matter because a copied list has no header, body or page bar
// until Clone sets them.
void CUIList::SetAttribute(std::u16string_view name, std::u16string_view value) {
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  if (is(u"header")) {
    // Only "hidden", in any ASCII case, hides the header; any other value, even "false", shows it.
    if (header_ != nullptr) header_->SetVisible(!EqualsIgnoreCaseAscii(value, u"hidden"));
  } else if (is(u"headerbkimage")) {
    if (header_ != nullptr) header_->SetBkImage(value);
  } else if (is(u"pager")) {
    // A boolean like the others: "true" shows the page bar.
    if (pager_ != nullptr) pager_->SetVisible(ParseBool(value));
  } else if (is(u"pagerstyle")) {
    if (pager_ != nullptr) pager_->ApplyAttributeList(value);
  } else if (is(u"scrollselect")) {
    SetScrollSelect(ParseBool(value));
  } else if (is(u"multiexpanding")) {
    SetMultiExpanding(ParseBool(value));
  } else if (is(u"vscrollbar") || is(u"hscrollbar") || is(u"vscrollbarstyle") || is(u"hscrollbarstyle") ||
             is(u"scrollbarani")) {
    // The rows scroll in the body: its scroll bars are the list's.
    if (body_ != nullptr) body_->SetAttribute(name, value);
  } else if (!SetItemAttribute(name, value)) {
    CUIVerticalLayout::SetAttribute(name, value);
  }
}

}  // namespace norui
