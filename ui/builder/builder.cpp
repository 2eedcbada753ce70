/*
 * Builds a control tree by walking parsed markup depth first, one control per element, with
 * Include elements replaced by what a nested builder makes of another layout. Create loads the
 * markup and passes on to CreateFromDoc, which picks the top element, applies Window attributes to
 * the paint manager and starts ParseChildren. The markup, callback and resource type are kept as
 * members for the whole walk, and the last two are handed to nested builders. The flag tooDeep_
 * travels back up through the recursion and across builders, and each level undoes its own work on
 * the way.
 */
#include "ui/builder/builder.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/strings.h"
#include "ui/controls/button.h"
#include "ui/controls/progress.h"
#include "ui/core/attribute_values.h"
#include "ui/core/container.h"
#include "ui/core/control.h"
#include "ui/core/label.h"
#include "ui/core/paint_manager.h"
#include "ui/core/scroll_bar.h"
#include "ui/core/tab_layout.h"
#include "ui/core/ui_app.h"
#include "ui/extended/list_header.h"
#include "ui/extended/list_item.h"
#include "ui/resources/number_text.h"

namespace norui {

using platform::EqualsIgnoreCaseAscii;

namespace {

// At most this many characters of an element's style attribute are read.
constexpr size_t kMaxStyleLength = 511;

// Gives each class a plain function of the same signature, so that the class table can be a
// constant array of names and pointers.
template <class T>
CUIControl* Make() {
  return new T();
}

}  // namespace

CUIControl* CreateLibraryControl(std::u16string_view className) {
  struct Entry {
    const char16_t* name;
    CUIControl* (*make)();
  };
  static constexpr Entry kClasses[] = {
      {u"Control", Make<CUIControl>},
      {u"Label", Make<CUILabel>},
      {u"Button", Make<CUIButton>},
      {u"Progress", Make<CUIProgress>},
      {u"ScrollBar", Make<CUIScrollBar>},
      {u"Container", Make<CUIContainer>},
      {u"VerticalLayout", Make<CUIVerticalLayout>},
      {u"HorizontalLayout", Make<CUIHorizontalLayout>},
      {u"TileLayout", Make<CUITileLayout>},
      {u"TabLayout", Make<CUITabLayout>},
      {u"ListHeader", Make<CUIListHeader>},
      {u"ListLabelItem", Make<CUIListLabelItem>},
  };
  for (const Entry& entry : kClasses) {
    if (EqualsIgnoreCaseAscii(className, entry.name)) return entry.make();
  }
  return nullptr;
}

// The library's own table is asked first, then the plugins in the order the application lists
// them, then the callback. A plugin or callback therefore cannot replace a library class. Null
// means nobody knows the name, and ParseChildren then skips the element along with its children.
CUIControl* CUIBuilder::MakeControl(std::u16string_view className) const {
  if (CUIControl* control = CreateLibraryControl(className)) return control;
  if (CUIApp* app = GetUIApp()) {
    std::vector<UICreateControlFn> factories;
    app->GetPlugins(factories);
    // The factories take a null-terminated string, which a view does not promise.
    const std::u16string name(className);
    for (UICreateControlFn factory : factories) {
      if (CUIControl* control = factory(name.c_str())) return control;
    }
  }
  return callback_ != nullptr ? callback_->CreateControl(className) : nullptr;
}

CUIControl* CUIBuilder::Create(std::u16string_view text, std::u16string_view type, IUIBuilderCallback* callback,
                               CUIPaintManager* manager, CUIControl* parent, std::u16string_view windowName) {
  error_.clear();
  tooDeep_ = false;
  if (text.empty()) return nullptr;
  // The first character alone decides, so markup text with a space before its "<" is taken for a
  // file name.
  if (text.front() == u'<') {
    if (!markup_.Load(text)) {
      error_ = markup_.GetLastErrorMessage();
      return nullptr;
    }
  } else {
    CUIApp* app = GetUIApp();
    if (app == nullptr) return nullptr;
    const std::string bytes = app->GetResourceManager().GetFileData(text, type);
    // A file that is missing or empty gives null with no error message; only a parse failure or
    // too deep a nesting leaves one.
    if (bytes.empty()) return nullptr;
    if (!markup_.LoadFromMem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kMarkupUtf8)) {
      error_ = markup_.GetLastErrorMessage();
      return nullptr;
    }
    resourceType_ = type;
  }
  callback_ = callback;
  return CreateFromDoc(manager, parent, windowName);
}

// Works on whatever markup_ holds already, so it can also be called by itself after loading
// through GetMarkup. That is why it clears the error state again.
CUIControl* CUIBuilder::CreateFromDoc(CUIPaintManager* manager, CUIControl* parent, std::u16string_view windowName) {
  error_.clear();
  tooDeep_ = false;
  CUIMarkupNode element = markup_.GetRoot();
  if (!element.IsValid()) return nullptr;
  if (!windowName.empty()) {
    CUIMarkupNode chosen;
    // The search covers the root and its siblings, not their children, and the first match wins. A
    // name that matches nothing gives null, not the first window.
    for (CUIMarkupNode node = element; node.IsValid(); node = node.GetSibling()) {
      if (EqualsIgnoreCaseAscii(node.GetName(), u"Window") &&
          EqualsIgnoreCaseAscii(node.GetAttributeValue(u"name"), windowName)) {
        chosen = node;
        break;
      }
    }
    if (!chosen.IsValid()) return nullptr;
    element = chosen;
  }
  // The manager must have its paint window by now, or the Window attributes are skipped;
  // CUIWindow::OnCreate attaches the window before it calls Create for this reason.
  if (manager != nullptr && manager->GetPaintWindow() != nullptr && EqualsIgnoreCaseAscii(element.GetName(), u"Window")) {
    ApplyWindowAttributes(element, *manager);
  }
  // The top element itself makes no control. With the initial depth_ of 1 its children sit at
  // depth 2.
  return ParseChildren(element, parent, manager, depth_ + 1);
}

// Goes through the attributes in markup order and sends each value through the parser its kind
// needs. Names match without case, and an unknown name is ignored.
void CUIBuilder::ApplyWindowAttributes(CUIMarkupNode window, CUIPaintManager& manager) {
  const int count = window.GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    const std::u16string_view name = window.GetAttributeName(i);
    const std::u16string_view value = window.GetAttributeValue(i);
    const auto is = [name](const char16_t* attribute) { return EqualsIgnoreCaseAscii(name, attribute); };
    if (is(u"size")) {
      const platform::SIZE s = ParseSize(value);
      manager.SetInitSize(s.cx, s.cy);
    } else if (is(u"sizebox")) {
      manager.SetSizeBox(ParseRect(value));
    } else if (is(u"caption")) {
      manager.SetCaptionRect(ParseRect(value));
    } else if (is(u"roundcorner")) {
      const platform::SIZE s = ParseSize(value);
      manager.SetRoundCorner(s.cx, s.cy);
    } else if (is(u"padding")) {
      manager.SetWindowPadding(ParseRect(value));
    } else if (is(u"mininfo")) {
      const platform::SIZE s = ParseSize(value);
      manager.SetMinInfo(s.cx, s.cy);
    } else if (is(u"maxinfo")) {
      const platform::SIZE s = ParseSize(value);
      manager.SetMaxInfo(s.cx, s.cy);
    } else if (is(u"alpha")) {
      manager.SetTransparent(ParseDecimal(value));
    } else if (is(u"bktrans")) {
      manager.SetBackgroundTransparent(ParseBool(value));
    } else if (is(u"gdiplus")) {
      manager.SetUseGdiplusText(ParseBool(value));
    } else if (is(u"aero")) {
      manager.SetAero(ParseBool(value));
    } else if (is(u"margins")) {
      manager.SetGlassMargins(ParseRect(value));
    } else if (is(u"blur")) {
      manager.SetBlur(ParseBool(value));
    } else if (is(u"blurroundcorner")) {
      const platform::SIZE s = ParseSize(value);
      manager.SetBlurRoundCorner(s.cx, s.cy);
    } else if (is(u"blurpadding")) {
      manager.SetBlurPadding(ParseRect(value));
    } else if (is(u"shadow")) {
      manager.SetShadow(ParseBool(value));
    } else if (is(u"shadowimage")) {
      manager.SetShadowImage(value);
    } else if (is(u"shadowactivateimage")) {
      manager.SetShadowActiveImage(value);
    } else if (is(u"shadowborder")) {
      manager.SetShadowBorder(ParseRect(value));
    } else if (is(u"shadowtrans")) {
      manager.SetShadowTransparent(ParseBool(value));
    } else if (is(u"font")) {
      manager.SetDefaultFontById(value);
    } else if (is(u"disabledfontcolor")) {
      manager.SetDefaultDisabledColor(ParseColorStrict(value));
    } else if (is(u"fontcolor")) {
      manager.SetDefaultFontColor(ParseColorStrict(value));
    } else if (is(u"linkfontcolor")) {
      manager.SetDefaultLinkFontColor(ParseColorStrict(value));
    } else if (is(u"linkhoverfontcolor")) {
      manager.SetDefaultLinkHoverFontColor(ParseColorStrict(value));
    } else if (is(u"selectedcolor")) {
      manager.SetDefaultSelectedBkColor(ParseColorStrict(value));
    } else if (is(u"maxtooltipwidth")) {
      manager.SetMaxTooltipWidth(ParseDecimal(value));
    }
  }
}

CUIControl* CUIBuilder::BuildInclude(std::u16string_view source, std::u16string_view window,
                                     CUIPaintManager* manager, uint32_t depth) {
  // On the heap, so that a chain of includes costs the stack no whole builder per link.
  auto builder = std::make_unique<CUIBuilder>();
  // The included controls take the Include element's place, below the included top element.
  builder->depth_ = depth - 1;
  // Built without a parent, so the nested builder returns just its first top-level control and the
  // caller of BuildInclude owns it and decides where it goes.
  CUIControl* control = builder->Create(source, resourceType_, callback_, manager, nullptr, window);
  // Only too deep a nesting is passed up. An included layout that fails to load gives null, and
  // the rest of the outer layout is still built.
  if (builder->tooDeep_) {
    tooDeep_ = true;
    error_ = builder->error_;
  }
  return control;
}

CUIControl* CUIBuilder::ParseChildren(CUIMarkupNode& element, CUIControl* parent, CUIPaintManager* manager,
                                      uint32_t depth) {
  // A document alone is held to the depth by its parser; deeper layouts come from includes.
  if (depth > kMaxMarkupDepth && element.HasChildren()) {
    tooDeep_ = true;
    error_ = u"Included layouts nested deeper than " + platform::Utf8ToUtf16(std::to_string(kMaxMarkupDepth)) +
             u" levels";
    return nullptr;
  }
  IUIContainer* const container = parent != nullptr ? AsContainer(parent) : nullptr;
  CUIControl* first = nullptr;
  // What joined the parent here, taken out again when the layout turns out too deep.
  std::vector<CUIControl*> added;
  // Without a parent only the first top-level control goes to the caller; the others would have no
  // owner, so they are deleted.
  const auto keep = [&](CUIControl* control) {
    if (first == nullptr) {
      first = control;
    } else if (parent == nullptr) {
      delete control;
    }
  };
  // Undoes this call's work when the nesting is too deep. The pending control has not joined
  // anything yet, so it is deleted directly, and null is fine there. Controls enter the added list
  // only after a successful Add, so the list is empty whenever container is null.
  const auto abandon = [&](CUIControl* pending) -> CUIControl* {
    delete pending;
    if (parent == nullptr) delete first;
    for (CUIControl* control : added) container->Remove(control);
    return nullptr;
  };
  for (CUIMarkupNode node = element.GetChild(); node.IsValid(); node = node.GetSibling()) {
    const std::u16string_view className = node.GetName();
    if (EqualsIgnoreCaseAscii(className, u"Default")) continue;

    CUIControl* control = nullptr;
    if (EqualsIgnoreCaseAscii(className, u"Include")) {
      const std::u16string_view source = node.GetAttributeValue(u"source");
      const std::u16string_view window = node.GetAttributeValue(u"window");
      const std::u16string_view countText = node.GetAttributeValue(u"count");
      // A missing count means one copy; zero or a negative count makes the element vanish.
      const int count = countText.empty() ? 1 : ParseDecimal(countText);
      if (source.empty() || count < 1) continue;
      // With a count of 3, the first two copies are added at the start of the second and third
      // rounds. The third leaves the loop in control, and it alone receives the Include element's
      // children, style and attributes.
      for (int i = 0; i < count; ++i) {
        // Every copy but the last joins the parent as it is; the last goes on below.
        if (control != nullptr) {
          if (container == nullptr || !container->Add(control)) {
            delete control;
          } else {
            added.push_back(control);
            if (first == nullptr) first = control;
          }
        }
        control = BuildInclude(source, window, manager, depth);
        if (tooDeep_) return abandon(control);
      }
    } else {
      control = MakeControl(className);
    }
    if (control == nullptr) continue;

    if (node.HasChildren()) {
      // The subtree is complete before the control joins its own parent. The result can be
      // ignored, because the children made here already belong to the control.
      ParseChildren(node, control, manager, depth + 1);
      if (tooDeep_) return abandon(control);
    }

    if (parent != nullptr) {
      // A parent that is no container can take no child at all, so the remaining siblings are not
      // built either.
      if (container == nullptr) {
        delete control;
        return nullptr;
      }
      if (!container->Add(control)) {
        delete control;
        continue;
      }
      added.push_back(control);
    }

    if (manager != nullptr) {
      // The manager is set only while the attributes are applied and taken away again below;
      // CUIWindow hands over the finished tree through AttachDialog. The order sets precedence:
      // the list for the class name, then the style, then the element's own attributes, so a later
      // setting of the same attribute comes last.
      control->SetManager(manager, parent, false);
      control->ApplyAttributeList(className);
      std::u16string_view style = node.GetAttributeValue(u"style");
      if (!style.empty()) control->ApplyAttributeList(style.substr(0, kMaxStyleLength));
    }
    const int attributes = node.GetAttributeCount();
    for (int i = 0; i < attributes; ++i) control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    if (manager != nullptr) control->SetManager(nullptr, parent, false);

    // Must stay the last use of control, since without a parent keep deletes every control after
    // the first.
    keep(control);
  }
  return first;
}

}  // namespace norui
