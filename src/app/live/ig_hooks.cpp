#include "app/live/ig_hooks.hpp"

#include <iostream>

#include "app/live/ig_paint.hpp"
#include "sim/world/hash.hpp"

namespace vd26::app {

void MenuHooks::setup(LiveMatch& m, LiveIo& io)
{
    match_ = &m;
    menu_ = std::make_unique<IgMenu>(io.renderer(), m.run.tree, m.userFolder, *this, std::cout, std::cerr);
    menu_->loadLayouts();
}

void MenuHooks::sync(LiveMatch& m)
{
    m.menuState = menu_->menuState;
    m.boardFirstFrame = menu_->boardFirstFrame;
    if (menu_->quit)
        m.quit = true;
}

int MenuHooks::boardKind(const LiveMatch&) const
{
    return menu_ ? menu_->boardKind() : 0;
}

bool MenuHooks::keyDown(LiveMatch& m, int scancode)
{
    if (!menu_)
        return LiveHooks::keyDown(m, scancode);
    menu_->userFolder = m.userFolder;
    const bool toGame = menu_->key(scancode);
    sync(m);
    return !toGame;
}

bool MenuHooks::openBoard(LiveMatch& m, const char* name, int mode)
{
    if (!menu_)
        return false;
    menu_->userFolder = m.userFolder;
    const bool opened = menu_->openBoard(name, mode);
    sync(m);
    return opened;
}

bool MenuHooks::overlay(LiveMatch& m, render::SpriteBatch& batch)
{
    if (!menu_ || m.menuState == kPlay)
        return false;
    menu_->userFolder = m.userFolder;
    const IgMenu::Drawn drawn = menu_->overlay(batch, m.frame, [&] {
        return matchDataOf(m.boot, m.world(), m.possession.ticks(0), m.possession.ticks(1));
    });
    sync(m);
    if (drawn.firstKind != 0)
        m.captures.push_back("_" + ig::lowerName(kBoardName[static_cast<size_t>(drawn.firstKind)]) + ".png");
    return true;
}

IgMgmtData MenuHooks::buildMgmt()
{
    return buildTeamMgmt(match_->run.tree, match_->boot, match_->world());
}

void MenuHooks::setCamera(presentation::CameraMode mode)
{
    match_->camera.setMode(mode);
}

formats::RplyFile MenuHooks::recording()
{
    return match_->recorder.build(kLiveSeed, sim::stateHash(match_->world()));
}

ReplayCheck MenuHooks::replay(const std::filesystem::path& file)
{
    return replayFile(match_->run.tree, file);
}

} // namespace vd26::app
