/*
 * Tests the two-way map between gauge menu ids and (slot, kind) pairs given by GaugeCommandId and
 * GaugeCommandOf, and how ApplyGaugeCommand writes a chosen command into a cell's kind and cell
 * bytes.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/GaugeStyle.h"
#include "display/GaugeMenu.h"

using namespace display;

TEST(GaugeMenu, Has188UniqueIdsEachMappedToItsSlotAndKind) {
    std::set<int> ids;
    for (int slot = 0; slot < kGaugeMenuSlots; ++slot)
        for (int kind : kGaugeMenuKinds) {
            int id = GaugeCommandId(slot, kind);
            // Indicator has no id from slot 12 on, so those pairs must give 0 and are left out of
            // the count.
            if (kind == GaugeKind::Indicator && slot >= 12) {
                EXPECT_EQ(id, 0) << "slot " << slot;
                continue;
            }
            ASSERT_NE(id, 0);
            EXPECT_TRUE(ids.insert(id).second) << id;
            // Each id must decode back to exactly the slot and kind it was made from.
            EXPECT_EQ(GaugeCommandOf(id), (GaugeCommand{slot, kind})) << id;
        }
    EXPECT_EQ(ids.size(), 188u);
    EXPECT_EQ(*ids.begin(), 32788);
    // The ids span 32788 to 32977, 190 values, so two numbers in that range belong to no command.
    EXPECT_EQ(*ids.rbegin(), 32977);
    // Spot checks against the fixed ids.
    EXPECT_EQ(GaugeCommandOf(32789), (GaugeCommand{0, GaugeKind::Data}));
    EXPECT_EQ(GaugeCommandOf(32965), (GaugeCommand{15, GaugeKind::HugeText}));
    EXPECT_EQ(GaugeCommandOf(32875), (GaugeCommand{3, GaugeKind::SmallText}));
    EXPECT_EQ(GaugeCommandOf(32973), (GaugeCommand{5, GaugeKind::Indicator}));
    EXPECT_EQ(GaugeCommandOf(32842), (GaugeCommand{15, GaugeKind::None}));
    EXPECT_EQ(GaugeCommandOf(32843), (GaugeCommand{7, GaugeKind::Data}));
    EXPECT_EQ(GaugeCommandOf(32977), (GaugeCommand{12, GaugeKind::Histogram}));
    EXPECT_EQ(GaugeCommandOf(32895), (GaugeCommand{13, GaugeKind::Bargraph}));
    EXPECT_EQ(GaugeCommandOf(32909), (GaugeCommand{12, GaugeKind::LargeDial}));
    EXPECT_EQ(GaugeCommandOf(32883), (GaugeCommand{14, GaugeKind::LargeDial}));
    EXPECT_EQ(GaugeCommandOf(32925), (GaugeCommand{15, GaugeKind::LargeRamp}));
    EXPECT_EQ(GaugeCommandOf(32863), (GaugeCommand{10, GaugeKind::LargeText}));
    EXPECT_EQ(GaugeCommandOf(32938), (GaugeCommand{8, GaugeKind::BarText}));
    // One below the lowest id, and zero, decode to no command.
    EXPECT_FALSE(GaugeCommandOf(32787));
    EXPECT_FALSE(GaugeCommandOf(0));
    EXPECT_EQ(GaugeCommandId(16, GaugeKind::Data), 0);
}

TEST(GaugeMenu, NoneKeepsTheCellOtherKindsTakeTheClickedCell) {
    unsigned char kind = 6, cell = 9;
    // None clears the kind but leaves the cell at 9.
    ApplyGaugeCommand({3, GaugeKind::None}, 17, kind, cell);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(cell, 9);
    // Dial is expected as kind 6 and takes the clicked cell 17.
    ApplyGaugeCommand({3, GaugeKind::Dial}, 17, kind, cell);
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(cell, 17);
}
