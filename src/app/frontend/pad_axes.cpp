/*
 * Answers both pad queries by forwarding them to the borrowed window's pad list and axis reader.
 */
#include "app/frontend/pad_axes.hpp"

#include "platform/window.hpp"

namespace vd26::app {

std::vector<int> WindowPadAxes::openPads() const
{
    return window_.padIds();
}

std::optional<int> WindowPadAxes::axis(int instanceId, int axis) const
{
    return window_.padAxis(instanceId, axis);
}

} // namespace vd26::app
