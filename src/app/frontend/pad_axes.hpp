#pragma once
// The pads the controller pop-up reads its stick from. The front end sees pads
// only through this interface, by instance id; the shell lends one over the
// pads its window holds open.
#include <optional>
#include <vector>

namespace vd26::platform {
class Window;
}

namespace vd26::app {

class PadAxisSource {
public:
    virtual ~PadAxisSource() = default;
    // Open pads, first opened first.
    virtual std::vector<int> openPads() const = 0;
    // The axis now (-32768..32767); nullopt once the pad is closed or gone.
    virtual std::optional<int> axis(int instanceId, int axis) const = 0;
};

// The pads of the game's window.
class WindowPadAxes final : public PadAxisSource {
public:
    explicit WindowPadAxes(const platform::Window& window) : window_(window) {}
    std::vector<int> openPads() const override;
    std::optional<int> axis(int instanceId, int axis) const override;

private:
    const platform::Window& window_;
};

} // namespace vd26::app
