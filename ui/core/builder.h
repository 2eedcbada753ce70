#pragma once
// The layout builder: turns a layout markup (a skin markup id, a file or the markup text itself)
// into a tree of controls, applying the Window element's attributes to the window's paint manager.
#include <string>
#include <string_view>

#include "ui/core/markup.h"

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
  CUIControl* Create(std::u16string_view text, std::u16string_view type = {}, IUIBuilderCallback* callback = nullptr,
                     CUIPaintManager* manager = nullptr, CUIControl* parent = nullptr,
                     std::u16string_view windowName = {});
  CUIControl* CreateFromDoc(CUIPaintManager* manager = nullptr, CUIControl* parent = nullptr,
                            std::u16string_view windowName = {});
  // Builds the controls of the element's children; returns the first one made.
  CUIControl* ParseChildren(CUIMarkupNode element, CUIControl* parent, CUIPaintManager* manager);

  CUIMarkup& GetMarkup() { return markup_; }

 private:
  CUIControl* MakeControl(std::u16string_view className) const;
  void ApplyWindowAttributes(CUIMarkupNode window, CUIPaintManager& manager);

  CUIMarkup markup_;
  IUIBuilderCallback* callback_ = nullptr;
  std::u16string resourceType_;
};

// The control of a class name of the library's own table, or null. Names match without case,
// except "Calendar".
CUIControl* CreateLibraryControl(std::u16string_view className);

}  // namespace norui
