// The focus cycle of a form, the same on every desktop.
#include "core/tab_order.h"

#include <algorithm>
#include <climits>

#include "vcl/buttons.h"

namespace vcl::core {

namespace {

// Only a TBitBtn with a TabOrder of 0 or more gets a position. Every other control gets INT_MAX,
// which marks it as no tab stop and sorts it last.
int TabPosition(const TControl& Control)
{
    const auto* button = dynamic_cast<const TBitBtn*>(&Control);
    return button && button->TabOrder >= 0 ? button->TabOrder : INT_MAX;
}

}  // namespace

bool IsTabStop(const TControl& Control) { return TabPosition(Control) != INT_MAX; }

std::vector<std::size_t> TabOrder(const std::vector<std::unique_ptr<TControl>>& Controls)
{
    std::vector<std::size_t> order(Controls.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The stable sort keeps creation order among equal positions, the INT_MAX controls included.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t A, std::size_t B) {
        return TabPosition(*Controls[A]) < TabPosition(*Controls[B]);
    });
    return order;
}

}  // namespace vcl::core
