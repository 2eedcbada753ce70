#pragma once
// The layout builder: turns a layout markup (a skin markup id, a file or the markup text itself)
// into a tree of controls, applying the Window element's attributes to the window's paint manager.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/resources/markup.h"

namespace norui {

class CUIControl;
class CUIPaintManager;

// Makes the controls of class names the library does not know.
class IUIBuilderCallback {
 public:
  virtual CUIControl* CreateControl(std::u16string_view className) = 0;

 protected:
  ~IUIBuilderCallback() = default;
};

class CUIBuilder {
 public:
  CUIBuilder() = default;
  CUIBuilder(const CUIBuilder&) = delete;
  CUIBuilder& operator=(const CUIBuilder&) = delete;

  // The first control made at the top level, which the caller owns, or null. Text starting with "<"
  // is markup; other text names a markup file of the skin, read with the resource type.
  // A layout nesting deeper than kMaxMarkupDepth, counted through the layouts it includes, makes
  // nothing: no control is returned or left in the parent.
  CUIControl* Create(std::u16string_view text, std::u16string_view type = {}, IUIBuilderCallback* callback = nullptr,
                     CUIPaintManager* manager = nullptr, CUIControl* parent = nullptr,
                     std::u16string_view windowName = {});
  CUIControl* CreateFromDoc(CUIPaintManager* manager = nullptr, CUIControl* parent = nullptr,
                            std::u16string_view windowName = {});
  // Why the last Create or CreateFromDoc could not load the layout: the markup's parse error or its
  // nesting too deep; empty when it loaded (or made nothing for want of a markup or a window).
  const std::u16string& GetLastErrorMessage() const { return error_; }

  CUIMarkup& GetMarkup() { return markup_; }

 private:
  CUIControl* MakeControl(std::u16string_view className) const;
  void ApplyWindowAttributes(CUIMarkupNode window, CUIPaintManager& manager);
  // Builds the controls of the element's children, which sit at depth; returns the first one made.
  // When the layout nests too deeply, tooDeep_ is set and nothing this call built is left.
  CUIControl* ParseChildren(CUIMarkupNode& element, CUIControl* parent, CUIPaintManager* manager, uint32_t depth);
  // The layout an Include element at depth names, built by a builder of its own; null when it makes
  // nothing (tooDeep_ is then taken over).
  CUIControl* BuildInclude(std::u16string_view source, std::u16string_view window, CUIPaintManager* manager,
                           uint32_t depth);

  CUIMarkup markup_;
  IUIBuilderCallback* callback_ = nullptr;
  std::u16string resourceType_;
  // The depth of the document's top element; the controls of an included document take the place
  // of its Include element.
  uint32_t depth_ = 1;
  bool tooDeep_ = false;
  std::u16string error_;
};

// The control of a class name of the library's own table, or null. Names match without case,
// except "Calendar".
CUIControl* CreateLibraryControl(std::u16string_view className);

}  // namespace norui
