/*
 * Joins the live match loop to the in-game menu. Setup makes one IgMenu and loads its layouts. Key
 * presses, board opens and overlay drawing then go to that menu, each after the match's user
 * folder is copied into it; keys and opens also pass the menu's quit flag back to the match. The
 * same object serves the menu as its match port, so squads, camera, recordings and replays all go
 * through the match. Before setup the queries report play, kind 0 and frame -1.
 */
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

void MenuHooks::passQuit(LiveMatch& m)
{
    if (menu_->quit)
        m.quit = true;
}

int MenuHooks::menuState(const LiveMatch&) const
{
    return menu_ ? menu_->menuState : kPlay;
}

int MenuHooks::boardKind(const LiveMatch&) const
{
    return menu_ ? menu_->boardKind() : 0;
}

int MenuHooks::boardFirstFrame(const LiveMatch&) const
{
    return menu_ ? menu_->boardFirstFrame : -1;
}

bool MenuHooks::keyDown(LiveMatch& m, int sc)
{
    if (!menu_)
        return LiveHooks::keyDown(m, sc);
    menu_->userFolder = m.userFolder;
    const bool toGame = menu_->key(sc);
    passQuit(m);
    // The menu answers whether play resumes; the loop is given the opposite.
    return !toGame;
}

bool MenuHooks::openBoard(LiveMatch& m, const char* name, int mode)
{
    if (!menu_)
        return false;
    menu_->userFolder = m.userFolder;
    const bool opened = menu_->openBoard(name, mode);
    passQuit(m);
    return opened;
}

bool MenuHooks::overlay(LiveMatch& m, render::SpriteBatch& batch)
{
    if (!menu_ || menu_->menuState == kPlay)
        return false;
    menu_->userFolder = m.userFolder;
    const IgMenu::Drawn drawn = menu_->overlay(batch, m.frame, [&] {
        return matchDataOf(m.boot, m.world(), m.possession.ticks(0), m.possession.ticks(1));
    });
    // firstKind is set only on the first frame a kind is drawn, so each board adds one capture
    // name.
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
    return match_->recorder.build(kLiveSeed, sim::stateHash(match_->world()), match_->boot.teams());
}

ReplayCheck MenuHooks::replay(const std::filesystem::path& file)
{
    return replayFile(match_->run.tree, file);
}

} // namespace vd26::app
