#pragma once
// Flight model: the closed forms of the ball's integration (drag, gravity,
// rolling friction) in 16.16 from tables, the solvers that pick a launch
// velocity, the tables the ball builds at set-up, and the launchers every
// touch of the ball ends in.
#include "sim/world/records_common.hpp"

namespace vd26::sim {

struct World;

// Closed forms; t are 16.16 ticks, y heights and v speeds in 16.16.
int Flight_dragPow(int x);
int Flight_dragLog(int x);
void Flight_selectSet(World& w, int set);
int Flight_rollTime(World const& w, int dist, int speed);
int Flight_groundSpeedForDistance(World const& w, int dist, int ticks);
int Flight_vyForApexTime(int t);
int Flight_vyForTime(int y0, int y1, int t);
int Flight_timeFromVy(int vy);
int Flight_heightAt(int y, int t);
// -1 when no apex at that height can be reached.
int Flight_timeForApex(int y0, int yApex);
// 1 with the falling (tDown) and rising (tUp) crossing times, 0 when the
// ball never reaches y1.
int Flight_rootsForHeight(int y0, int y1, int vy, int* tDown, int* tUp);
// lambda x n for whole ticks n, rounded up: ceil(n x 241072 / 1024).
int Flight_lambdaTicks(int n);

// Solvers: from and to are 16.16 points; result bit 0 says a limit was hit.
int Ball_solveGroundPass(World const& w, Vec3 const& from, Vec3 const& to, int ticks, int maxSpeed, Vec3& out);
int Ball_solveTimedFlight(World const& w, Vec3 const& from, Vec3 const& to, int spin, int ticks, Vec3& out);
int Ball_findFlightTime(World const& w, int dist, int speed);
int Ball_solveFlightLowArc(World const& w, Vec3 const& from, Vec3 const& to, int spin, int speed, int vyCap,
                           Vec3& out);
int Ball_solveFlightToTarget(World const& w, Vec3 const& from, Vec3 const& to, int spin, int apexY, int early,
                             int speedCap, int vyCap, Vec3& out);
// Where a set-piece launch at heading10 with ground speed hSpeed and
// vertical speed vy comes down: kickVec = {length, x, z, heading10}.
int Ball_solveKick(World const& w, int heading10, int hSpeed, int vy, int unused, int* kickVec, int* apex);

// Set-up: the flight-time, spin, net and lob tables of the selected surface.
void Ball_buildLobTable(World& w);
void Ball_buildFlightTimeTable(World& w, int drag, int spinDecay, int curl);
void Ball_buildSpinTable(World& w, int drag, int spinDecay, int curl);

// Launchers by LaunchKind.
enum LaunchKind : int {
    kLaunchLob = 0,
    kLaunchVelocity = 1,
    kLaunchGroundPass = 2,
    kLaunchTimed = 3,
    kLaunchLofted = 4,
    kLaunchDriven = 5,
    kLaunchToTarget = 6,
};

// A row of -1 launches without recording a kicker.
void Ball_kickLob(World& w, int row, OctDist const& d);
void Ball_kickWithVelocity(World& w, int row, Vec3 const& velocity, int spin, int kickClass, int extra);
void Ball_kickGroundPass(World& w, int row, Vec3 const& target, int ticks, int kickClass);
void Ball_kickTimed(World& w, int row, Vec3 const& target, int ticks, int spin, int kickClass);
void Ball_kickLofted(World& w, int row, Vec3 const& target, int spin, int early, int apexHeight, int kickClass);
void Ball_kickDriven(World& w, int row, Vec3 const& target, int speed, int spin, int kickClass);
void Ball_kickToTarget(World& w, int row, OctDist const& d, int targetHeight, int apexHeight, int spin,
                       int kickClass);
void Ball_stopDead(World& w);
void Ball_reflectOffPlayer(World& w, int row, Vec3 const& normal, int factor, int extra);
void Ball_pushInDirection(World& w, int row, int heading10, int speed);
void Ball_setKicker(World& w, int row, int kickClass);
void Kick_volleyLimits(World const& w, int row, int* vyCap, int* speedCap);

} // namespace vd26::sim
