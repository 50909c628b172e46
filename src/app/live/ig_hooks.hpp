#pragma once
// The in-game menu and boards wired into the live loop: key presses go to the
// menu, the half-time and full-time boards open through it, and the menu or
// the open board is drawn into the overlay each paused frame. A board kind
// drawn for the first time names its capture in the match's capture list;
// the scripted runs' hooks take the captures and drive these through keys.
#include <memory>

#include "app/live/ig_menu.hpp"
#include "app/live/live_loop.hpp"

namespace vd26::app {

class MenuHooks : public LiveHooks, public IgMatchPort {
public:
    void setup(LiveMatch& m, LiveIo& io) override;
    bool keyDown(LiveMatch& m, int sc) override;
    bool openBoard(LiveMatch& m, const char* name, int mode) override;
    int menuState(const LiveMatch& m) const override;
    int boardKind(const LiveMatch& m) const override;
    int boardFirstFrame(const LiveMatch& m) const override;
    bool overlay(LiveMatch& m, render::SpriteBatch& batch) override;

    IgMgmtData buildMgmt() override;
    void setCamera(presentation::CameraMode mode) override;
    formats::RplyFile recording() override;
    ReplayCheck replay(const std::filesystem::path& file) override;

    // Null before set-up.
    IgMenu* menu() { return menu_.get(); }

private:
    // The menu's wish to leave the match, passed on to the loop.
    void passQuit(LiveMatch& m);

    LiveMatch* match_ = nullptr;
    std::unique_ptr<IgMenu> menu_;
};

} // namespace vd26::app
