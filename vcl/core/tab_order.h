// The order in which Tab moves the keyboard focus through a form's controls.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "vcl/controls.h"

namespace vcl::core {

// True for the controls that Tab stops at: buttons given a tab order.
bool IsTabStop(const TControl& Control);

// Indices into Controls (creation order): the tab stops by their tab order,
// equal ones in creation order, then every other control in creation order.
std::vector<std::size_t> TabOrder(const std::vector<std::unique_ptr<TControl>>& Controls);

}  // namespace vcl::core
