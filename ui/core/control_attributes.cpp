// The attribute vocabulary of every control and the attribute lists that styles and inline texts hold.
#include <string>
#include <utility>
#include <vector>

#include "platform/strings.h"
#include "ui/core/attribute_values.h"
#include "ui/core/control.h"
#include "ui/core/ui_app.h"
#include "ui/resources/markup.h"
#include "ui/resources/number_text.h"

namespace norui {
namespace {

using platform::EqualsIgnoreCaseAscii;

// The second column lists the flags a keyword rules out, the third the flag it stands for.
// Horizontal words name horizontal flags alone and vertical words vertical ones, so left and
// bottom can stand together.
constexpr KeywordFlags kFloatAlignKeywords[] = {
    {u"null", ~0u, 0},
    {u"left", kFloatAlignCenter | kFloatAlignRight, kFloatAlignLeft},
    {u"center", kFloatAlignLeft | kFloatAlignRight, kFloatAlignCenter},
    {u"right", kFloatAlignLeft | kFloatAlignCenter, kFloatAlignRight},
    {u"auto", kFloatAlignLeft | kFloatAlignCenter | kFloatAlignRight, kFloatAlignStretch},
    {u"top", kFloatAlignVCenter | kFloatAlignBottom, kFloatAlignTop},
    {u"vcenter", kFloatAlignTop | kFloatAlignBottom, kFloatAlignVCenter},
    {u"bottom", kFloatAlignTop | kFloatAlignVCenter, kFloatAlignBottom},
    {u"vauto", kFloatAlignTop | kFloatAlignVCenter | kFloatAlignBottom, kFloatAlignVStretch},
};

// The system cursor a cursor keyword names, or 0 for an unknown keyword.
uint16_t CursorId(std::u16string_view name) {
  // The numbers are the predefined cursor ids of Win32. None of them is 0, which leaves 0 free to
  // mean that no keyword matched.
  static constexpr std::pair<const char16_t*, uint16_t> kCursors[] = {
      {u"arrow", 32512},   {u"ibeam", 32513},    {u"wait", 32514},     {u"cross", 32515},
      {u"uparrow", 32516}, {u"size", 32640},     {u"icon", 32641},     {u"sizenwse", 32642},
      {u"sizenesw", 32643}, {u"sizewe", 32644},  {u"sizens", 32645},   {u"sizeall", 32646},
      {u"no", 32648},      {u"hand", 32649},     {u"appstarting", 32650}, {u"help", 32651},
  };
  for (const auto& [keyword, id] : kCursors) {
    if (EqualsIgnoreCaseAscii(name, keyword)) return id;
  }
  return 0;
}

// The styles being applied on this thread, innermost last: a style that names itself, directly or
// through others, is not applied again inside itself.
thread_local std::vector<std::u16string> t_stylesInProgress;

}  // namespace

// Compares the name with one attribute after another, ignoring ASCII case, and hands the parsed
// value to the matching setter. A name that matches nothing is dropped without an error.
void CUIControl::SetAttribute(std::u16string_view name, std::u16string_view value) {
  const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
  if (is(u"style")) {
    ApplyAttributeList(value);
  } else if (is(u"pos")) {
    // The value gives edges, not a size: left 10, top 20, right 110, bottom 50 puts the control at
    // 10,20 with a width of 100 and a height of 30.
    const platform::RECT r = ParseRect(value);
    SetFixedXY(r.left, r.top);
    SetFixedWidth(r.right - r.left);
    SetFixedHeight(r.bottom - r.top);
  } else if (is(u"floatmargin")) {
    SetFloatMargin(ParseRect(value));
  } else if (is(u"floatalign")) {
    // The current flags go in as the starting point, so the keywords adjust the alignment already
    // set instead of starting from nothing.
    SetFloatAlign(ApplyKeywordFlags(floatAlign_, value, kFloatAlignKeywords));
  } else if (is(u"margin")) {
    SetMargin(ParseRect(value));
  } else if (is(u"bkcolor") || is(u"bkcolor1")) {
    // Both names write the same colour, so the one applied later wins.
    SetBkColor(ParseColorLenient(value));
  } else if (is(u"bordercolor")) {
    SetBorderColor(ParseColorStrict(value));
  } else if (is(u"focusbordercolor")) {
    SetFocusBorderColor(ParseColorStrict(value));
  } else if (is(u"colorhsl")) {
    SetColorHSL(ParseBool(value));
  } else if (is(u"bordersize")) {
    SetBorderSize(ParseDecimal(value));
  } else if (is(u"borderround")) {
    const platform::SIZE s = ParseSize(value);
    SetBorderRound(s.cx, s.cy);
  } else if (is(u"bkimage")) {
    SetBkImage(value);
  } else if (is(u"forecolor")) {
    SetForeColor(ParseColorLenient(value));
  } else if (is(u"foreimage")) {
    SetForeImage(value);
  } else if (is(u"width")) {
    SetFixedWidth(ParseDecimal(value));
  } else if (is(u"height")) {
    SetFixedHeight(ParseDecimal(value));
  } else if (is(u"minwidth")) {
    SetMinWidth(ParseDecimal(value));
  } else if (is(u"minheight")) {
    SetMinHeight(ParseDecimal(value));
  } else if (is(u"maxwidth")) {
    SetMaxWidth(ParseDecimal(value));
  } else if (is(u"maxheight")) {
    SetMaxHeight(ParseDecimal(value));
  } else if (is(u"autowidth")) {
    SetAutoWidth(ParseBool(value));
  } else if (is(u"autoheight")) {
    SetAutoHeight(ParseBool(value));
  } else if (is(u"name")) {
    SetName(value);
  } else if (is(u"id")) {
    SetID(value);
  } else if (is(u"text")) {
    SetText(value);
  } else if (is(u"font")) {
    SetFont(value);
  } else if (is(u"textstyle")) {
    SetTextStyle(ApplyTextStyleKeywords(textStyle_, value));
  } else if (is(u"textcolor")) {
    SetTextColor(ParseColorStrict(value));
  } else if (is(u"disabledtextcolor")) {
    SetDisabledTextColor(ParseColorStrict(value));
  } else if (is(u"textmargin")) {
    SetTextMargin(ParseRect(value));
  } else if (is(u"showhtml")) {
    SetShowHtml(ParseBool(value));
  } else if (is(u"glowsize")) {
    SetGlowSize(ParseDecimal(value));
  } else if (is(u"tooltip")) {
    SetToolTip(value);
  } else if (is(u"userdata")) {
    SetUserData(value);
  } else if (is(u"enabled")) {
    SetEnabled(ParseBool(value));
  } else if (is(u"mouse")) {
    SetMouseEnabled(ParseBool(value));
  } else if (is(u"keyboard")) {
    SetKeyboardEnabled(ParseBool(value));
  } else if (is(u"visible")) {
    SetVisible(ParseBool(value));
  } else if (is(u"rgn")) {
    SetRgn(ParseBool(value));
  } else if (is(u"rgnimage")) {
    SetRgnImage(value);
  } else if (is(u"float")) {
    SetFloat(ParseBool(value));
  } else if (is(u"shortcut")) {
    // Only the first UTF-16 unit counts, and an empty value sets the shortcut to 0.
    SetShortcut(value.empty() ? char16_t{0} : value.front());
  } else if (is(u"menu")) {
    SetContextMenuUsed(ParseBool(value));
  } else if (is(u"cursor")) {
    // An unknown keyword leaves the present cursor in place.
    if (const uint16_t id = CursorId(value); id != 0) SetCursor(id);
  } else if (is(u"memcache")) {
    SetMemCache(ParseBool(value));
  }
}

// Takes either the name of a style or a list of inline pairs. The whole text is looked up as a
// style name first; if that yields nothing, or there is no application object, it is read as
// pairs.
void CUIControl::ApplyAttributeList(std::u16string_view list) {
  if (list.empty()) return;
  CUIApp* app = GetUIApp();
  const std::u16string style = app != nullptr ? app->GetResourceManager().GetStyle(list) : std::u16string();
  if (!style.empty()) {
    // Lower case makes spellings of one style name compare equal. If style a names b and b names
    // a, the inner a is found in the list and returns at once; without this check the calls would
    // never end.
    const std::u16string key = platform::ToLowerAscii(list);
    for (const std::u16string& applying : t_stylesInProgress) {
      if (applying == key) return;
    }
    CUIMarkup markup;
    if (!markup.Load(style)) return;
    // Pushed only after the markup has loaded, so the return above needs no pop. A return added
    // between here and the pop would block this style on the thread from then on.
    t_stylesInProgress.push_back(key);
    const CUIMarkupNode root = markup.GetRoot();
    // With a manager, nested styles are applied ahead of the other entries and then met again in
    // the loop below, so applying a style must bear repetition.
    if (manager_ != nullptr) {
      for (CUIMarkupNode entry = root.GetChild(); entry.IsValid(); entry = entry.GetSibling()) {
        if (EqualsIgnoreCaseAscii(entry.GetName(), u"style")) ApplyAttributeList(entry.GetValue());
      }
    }
    // Entries run in document order, so where two of them set the same plain value the later one
    // counts.
    for (CUIMarkupNode entry = root.GetChild(); entry.IsValid(); entry = entry.GetSibling()) {
      SetAttribute(entry.GetName(), entry.GetValue());
    }
    t_stylesInProgress.pop_back();
    return;
  }
  // Inline pairs: name="value", separated by exactly one space.
  size_t pos = 0;
  // For width="80" height="20" the first equals sign is at 5, the value starts at 7 and its
  // closing quote is at 9; position 10 holds the space, so the next name starts at 11. A malformed
  // pair ends the loop, but the pairs before it stay applied.
  while (pos < list.size()) {
    const size_t equals = list.find(u'=', pos);
    if (equals == std::u16string_view::npos) return;
    const std::u16string_view name = list.substr(pos, equals - pos);
    if (equals + 1 >= list.size() || list[equals + 1] != u'"') return;
    const size_t valueStart = equals + 2;
    const size_t close = list.find(u'"', valueStart);
    if (close == std::u16string_view::npos) return;
    // The value ends at the next quote, so it can't contain one; it may be empty.
    SetAttribute(name, list.substr(valueStart, close - valueStart));
    pos = close + 1;
    // A lone trailing space ends the list. After two spaces the next name would begin with a space
    // and match no attribute.
    if (pos + 1 < list.size() && list[pos] == u' ') {
      pos += 1;
    } else {
      return;
    }
  }
}

}  // namespace norui
