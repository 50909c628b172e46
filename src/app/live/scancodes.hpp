#pragma once
// SDL scancodes (USB HID usages) of the keys the live match acts on or
// presses itself: the in-game menu's keys, the scripted runs' schedules and
// the kick-off assist's S.

namespace vd26::app::scancode {

inline constexpr int B = 5, C = 6, D = 7, M = 16, P = 19, S = 22, Return = 40, Escape = 41, Space = 44, Right = 79,
                     Left = 80, Down = 81, Up = 82, KeypadEnter = 88;

} // namespace vd26::app::scancode
