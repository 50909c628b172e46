#pragma once
// Test doubles for simulation operations whose real code is not in this
// build yet. Every double is weak, so a real definition linked from vd26_sim
// always wins and a double never collides with it. Doubles live only here,
// never in src/.
#define VD26_TEST_DOUBLE __attribute__((weak))
