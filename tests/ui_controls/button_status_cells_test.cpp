// The button's status image: cells are cut only for the states its list names.
#include <gtest/gtest.h>

#include "ui/controls/button.h"

namespace {

using norui::CUIButton;

TEST(ButtonStatusCells, AHugeCountCutsOnlyTheNamedCells) {
  CUIButton button;
  // Two thousand million cells on a strip big enough to hold them all; only two are named.
  button.SetAttribute(u"statusimage",
                      u"file='a' size='2000000000,2000000000' statussize='1,1' statuscount='2000000000' "
                      u"statuslist='1999999999,-1,0'");
  EXPECT_EQ(button.GetNormalImage(), u"file='a' source='1999999999,0,2000000000,1'");
  EXPECT_EQ(button.GetHotImage(), u"");
  EXPECT_EQ(button.GetPushedImage(), u"file='a' source='0,0,1,1'");
}

TEST(ButtonStatusCells, ListEntriesPastTheCountLeaveTheirImages) {
  CUIButton button;
  button.SetNormalImage(u"normal");
  button.SetHotImage(u"hot");
  button.SetAttribute(u"statusimage", u"file='b' size='30,10' statussize='10,10' statuscount='2' statuslist='2,1'");
  EXPECT_EQ(button.GetNormalImage(), u"normal");
  EXPECT_EQ(button.GetHotImage(), u"file='b' source='10,0,20,10'");
}

}  // namespace
