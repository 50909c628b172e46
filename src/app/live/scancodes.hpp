#pragma once
// SDL scancodes (USB HID usages) of the keys the game acts on or presses
// itself: the front end's keys, the in-game menu's keys, the scripted runs'
// schedules, the kick-off assist's S and the match demo's S and W.

namespace vd26::app::scancode {

inline constexpr int B = 5, C = 6, D = 7, M = 16, P = 19, S = 22, W = 26, Return = 40, Escape = 41, Tab = 43,
                     Space = 44, F9 = 66, Right = 79, Left = 80, Down = 81, Up = 82, KeypadEnter = 88;

} // namespace vd26::app::scancode
