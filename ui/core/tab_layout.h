#pragma once
// A container that shows one child at a time: the selected page fills its content rectangle.
#include <string_view>

#include "ui/core/container.h"

namespace norui {

class CUITabLayout : public CUIContainer {
 public:
  CUITabLayout();

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  void SetPos(const platform::RECT& rect) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;

  bool Add(CUIControl* control) override;
  bool AddAt(CUIControl* control, int index) override;
  bool Remove(CUIControl* control) override;
  void RemoveAll() override;

  virtual int GetCurSel() const;
  virtual CUIControl* GetCurSelItem() const;
  virtual bool SelectItemOf(CUIControl* control);
  virtual bool SelectItem(int index);

 protected:
  CUITabLayout(const CUITabLayout& other);

  int curSel_ = -1;
  int oldSel_ = -1;
};

}  // namespace norui
