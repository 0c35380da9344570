// The game's trigonometry: sine, cosine and arctangent that give the same double on every
// platform, compiler and CPU, since the game state (every moving body's float position and
// every aimed bullet's whole-degree angle) is built from them and a recording made on one
// platform must replay on all. The C libraries differ in the last bit for some arguments
// (near the quarter turns for sin and cos, one ulp for atan2); these are correctly rounded
// instead (to within about 2^-100 before the last rounding), so they agree with glibc,
// whose results are correctly rounded in practice, and today's recordings stay valid.
// Every game call site goes through here; no game code calls std::sin, cos or atan2.
#pragma once

namespace trig {

double sin(double x);
double cos(double x);
// The angle of (x, y) in (-pi, pi], with the C library's signed zeros, infinities and NaN.
double atan2(double y, double x);

}  // namespace trig
