// Cutting a button's status image into per-state cells.
#include "ui/render/status_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using norui::ReadStatusImage;
using norui::tagStatusImage;

std::vector<std::u16string> Cells(const tagStatusImage& status) {
  std::vector<std::u16string> cells;
  for (int e = 0; e < status.cellCount; ++e) cells.push_back(status.Cell(e));
  return cells;
}

TEST(StatusImage, TheSkinsButtonStrip) {
  // 435 / 145 gives three columns in a single row, so cell 1 runs from x 145 to 290. The five list
  // entries go to the first five targets in order, which leaves the sixth, checked, without one.
  const tagStatusImage status = ReadStatusImage(
      u"file='IDB_Default_Button' size='435,43' statussize='145,43' statuscount='3' statuslist='0,1,2,-1,-1'");
  EXPECT_EQ(Cells(status), (std::vector<std::u16string>{u"file='IDB_Default_Button' source='0,0,145,43'",
                                                        u"file='IDB_Default_Button' source='145,0,290,43'",
                                                        u"file='IDB_Default_Button' source='290,0,435,43'"}));
  std::u16string normal, hot, pushed, focused = u"focus", disabled = u"off", checked;
  std::u16string unused[4];
  norui::ApplyStatusImage(status, {&normal, &hot, &pushed, &focused, &disabled, &checked, &unused[0], &unused[1],
                                   &unused[2], &unused[3]});
  EXPECT_EQ(normal, status.Cell(0));
  EXPECT_EQ(hot, status.Cell(1));
  EXPECT_EQ(pushed, status.Cell(2));
  EXPECT_EQ(focused, u"focus");  // -1 leaves the state's own image
  EXPECT_EQ(disabled, u"off");
  EXPECT_TRUE(checked.empty());  // no entry
}

TEST(StatusImage, EightCellsForTheCheckedStates) {
  // Entry i of the list names the cell for target i: entry 4 is 3, so images[4] gets cell 3, which
  // starts at x 30. The list has eleven entries for ten targets, so the final 5 goes nowhere.
  const tagStatusImage status = ReadStatusImage(
      u"file='strip' size='80,20' statussize='10,10' statuscount='8' statuslist='0,1,2,-1,3,4,5,6,-1,7,5'");
  ASSERT_EQ(status.cellCount, 8);
  std::u16string images[10];
  // The preset texts sit at targets 3 and 8, whose entries are -1, so a write to either would
  // show.
  images[3] = u"keep";
  images[8] = u"keep";
  norui::ApplyStatusImage(status, {&images[0], &images[1], &images[2], &images[3], &images[4], &images[5],
                                   &images[6], &images[7], &images[8], &images[9]});
  const int expected[10] = {0, 1, 2, -1, 3, 4, 5, 6, -1, 7};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(images[i], expected[i] < 0 ? u"keep" : status.Cell(expected[i])) << i;
  }
  // Cells run row by row over columns.
  EXPECT_EQ(status.Cell(7), u"file='strip' source='70,0,80,10'");
}

TEST(StatusImage, BaseTextCopiesTheDrawingPairsOnly) {
  const tagStatusImage status =
      ReadStatusImage(u"file='IDB_RadioBtn' dest='0,2,16,18' source='0,16,64,32' scale='true' mask='ff00ff' "
                      u"fade='200' hole='false' xtiled='true' ytiled='true' corner='1,1,1,1' restype='PNG' "
                      u"size='64,16' statussize='16,16' statuscount='4' statuslist='0,1,1,-1,-1,2,3,3,-1,-1'");
  // The expected text lacks scale as well as source, size and the status pairs. A cell's text is
  // this base with the cell's own source put after it.
  EXPECT_EQ(status.base, u"file='IDB_RadioBtn' dest='0,2,16,18' mask='ff00ff' fade='200' hole='false' xtiled='true' "
                         u"ytiled='true' corner='1,1,1,1' restype='PNG'");
  // source gives the grid's origin.
  ASSERT_EQ(status.cellCount, 4);
  // With the origin at 0,16, cell 1 lies one 16-pixel column to the right: left 0 + 16, top 16,
  // right 32, bottom 32.
  EXPECT_EQ(status.Cell(1), status.base + u" source='16,16,32,32'");
}

TEST(StatusImage, SizesThatGiveNoCells) {
  // In order: no whole column fits (10 / 16 is 0), a strip of no width, a cell of no height, no
  // cell size given, and a negative count.
  const char16_t* none[] = {
      u"file='a' size='10,20' statussize='16,20' statuscount='3' statuslist='0'",  // narrower than one cell
      u"file='a' size='0,20' statussize='10,20' statuscount='3' statuslist='0'",
      u"file='a' size='30,20' statussize='10,0' statuscount='3' statuslist='0'",
      u"file='a' size='30,20' statuscount='3' statuslist='0'",
      u"file='a' size='30,20' statussize='10,20' statuscount='-2' statuslist='0'",
  };
  for (const char16_t* text : none) {
    const tagStatusImage status = ReadStatusImage(text);
    EXPECT_EQ(status.cellCount, 0);
    std::u16string normal = u"own";
    // Only the first target is set and the other nine are null; the one-entry list concerns the
    // first state alone.
    std::u16string* images[10] = {&normal};
    norui::ApplyStatusImage(status, {images[0], images[1], images[2], images[3], images[4], images[5], images[6],
                                     images[7], images[8], images[9]});
    EXPECT_EQ(normal, u"own");
  }
}

TEST(StatusImage, GenerationStopsPastTheLastRow) {
  // Two columns and one row: cells of row 0 and row 1 are made (the row index may equal the row
  // count), the fifth cell would be in row 2.
  const tagStatusImage status = ReadStatusImage(u"file='a' size='20,10' statussize='10,10' statuscount='9'");
  EXPECT_EQ(status.cellCount, 4);
  // Cell 3 is in column 3 % 2 = 1 and row 3 / 2 = 1, so its source starts at y 10, where the
  // 10-pixel strip already ends.
  EXPECT_EQ(status.Cell(3), u"file='a' source='10,10,20,20'");
  // A huge count on a huge strip costs nothing up front.
  const tagStatusImage big =
      ReadStatusImage(u"file='a' size='2000000000,2000000000' statussize='1,1' statuscount='2147483647' "
                      u"statuslist='2147483646'");
  // The full count is kept, and the text of a cell is asked for by index, so the test never walks
  // the cells.
  EXPECT_EQ(big.cellCount, 2147483647);
  std::u16string normal;
  std::u16string* images[10] = {&normal};
  norui::ApplyStatusImage(big, {images[0], images[1], images[2], images[3], images[4], images[5], images[6],
                                images[7], images[8], images[9]});
  // Cell 2147483646 over 2000000000 columns falls in row 1, column 147483646. The right edge is
  // one more, which still fits in 32 bits.
  EXPECT_EQ(normal, u"file='a' source='147483646,1,147483647,2'");
}

}  // namespace
