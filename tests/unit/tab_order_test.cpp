// The focus cycle: the buttons given a tab order by that order, ties and
// everything else in creation order.
#include "core/tab_order.h"

#include <gtest/gtest.h>

#include "vcl/buttons.h"

namespace {

using Controls = std::vector<std::unique_ptr<TControl>>;

std::unique_ptr<TControl> Button(int TabOrder)
{
    auto button = std::make_unique<TBitBtn>();
    button->TabOrder = TabOrder;
    return button;
}

std::unique_ptr<TControl> Label() { return std::make_unique<TLabel>(); }

TEST(TabOrder, StopsByTabOrderThenTheRestAsCreated)
{
    const struct {
        const char* Name;
        std::vector<int> TabOrders;  // -2 for a label, else a button's TabOrder
        std::vector<std::size_t> Expected;
    } cases[] = {
        {"empty", {}, {}},
        {"creation order", {0, 1, 2}, {0, 1, 2}},
        {"reversed", {2, 1, 0}, {2, 1, 0}},
        // The launcher's window: label, button 0, button 1, label, button 2, labels.
        {"labels last", {-2, 0, 1, -2, 2, -2, -2}, {1, 2, 4, 0, 3, 5, 6}},
        {"ties keep creation order", {1, 0, 1, 0}, {1, 3, 0, 2}},
        {"buttons without a tab order", {-1, 3, -1, 0}, {3, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Controls controls;
        for (int order : c.TabOrders) controls.push_back(order == -2 ? Label() : Button(order));
        EXPECT_EQ(vcl::core::TabOrder(controls), c.Expected);
    }
}

TEST(TabOrder, OnlyButtonsWithATabOrderAreStops)
{
    EXPECT_TRUE(vcl::core::IsTabStop(*Button(0)));
    EXPECT_TRUE(vcl::core::IsTabStop(*Button(7)));
    EXPECT_FALSE(vcl::core::IsTabStop(*Button(-1)));
    EXPECT_FALSE(vcl::core::IsTabStop(*Label()));
}

}  // namespace
