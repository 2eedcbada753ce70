#pragma once
// The progress bar: a label whose foreground image covers only the filled part of its rectangle,
// in proportion to a value inside a range.
#include <string_view>

#include "ui/core/label.h"

namespace norui {

class CUIProgress : public CUILabel {
 public:
  CUIProgress();
  ~CUIProgress() override;

  CUIControl* Clone() const override;
  std::u16string_view GetClass() const override;
  void* GetInterface(std::u16string_view name) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  // Draws the foreground image over the filled part only, after repairing the range.
  void PaintForeImage(platform::HDC hdc) override;

  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool on);
  bool IsStretchForeImage() const { return stretchFore_; }
  void SetStretchForeImage(bool on);
  int GetMinValue() const { return min_; }
  void SetMinValue(int value);
  int GetMaxValue() const { return max_; }
  void SetMaxValue(int value);
  int GetValue() const { return value_; }
  void SetValue(int value);

 protected:
  CUIProgress(const CUIProgress& other) = default;

 private:
  bool horizontal_ = true;
  bool stretchFore_ = true;
  int max_ = 100;
  int min_ = 0;
  int value_ = 0;
};

}  // namespace norui
