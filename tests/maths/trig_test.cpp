// The game's trigonometry: correctly rounded, so the same doubles on every platform. Each
// result is compared with the double nearest to quad precision (libquadmath, 113 bits),
// which settles the rounding on every platform the tests run on, Windows under Wine
// included. Where the C library is glibc the game's own arguments are also compared with
// glibc, whose results the recordings were made with: glibc's sin, cos and atan2 are
// within an ulp but not always correctly rounded, so the two must agree where the game
// looks.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "shell/trig.h"

namespace {

constexpr double gameDegree = 0.0174532925;  // the degree factor of every game call site

std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double nearestSin(double x) { return static_cast<double>(sinq(static_cast<__float128>(x))); }
double nearestCos(double x) { return static_cast<double>(cosq(static_cast<__float128>(x))); }
double nearestAtan2(double y, double x) {
    return static_cast<double>(atan2q(static_cast<__float128>(y), static_cast<__float128>(x)));
}

// The angles the game turns into radians: whole degrees 0..359 (bullets, shots, fragments,
// enemy headings, the boss's orbit, the title cursor) and the ship carousel's multiples of
// ten from -10 to 600.
std::vector<double> gameAngles() {
    std::vector<double> args;
    for (int d = 0; d < 360; ++d) args.push_back(d * gameDegree);
    for (int d = -10; d <= 600; d += 10) args.push_back(d * gameDegree);
    for (int d = 0; d < 360; ++d) args.push_back(static_cast<float>(d) * gameDegree);  // float headings
    return args;
}

struct Aim {
    double y, x;
};
// Aims from a whole-pixel spawn point at the ship's float position, over the playfield and
// beyond: fromY - targetY and targetX - fromX.
std::vector<Aim> gameAims() {
    std::vector<Aim> aims;
    for (int dy = -520; dy <= 520; dy += 1)
        for (int dx = -680; dx <= 680; dx += 3)
            for (float fraction : {0.0f, 0.5f, 0.25f, 0.75f, 0.1f})
                aims.push_back({dy - static_cast<double>(fraction), dx + static_cast<double>(fraction)});
    return aims;
}

// The whole-degree direction the game makes of an aim (as the bullets' angleTo does).
int wholeDegrees(double radians) { return static_cast<int>(radians / 3.1415926535 * 180 + 360) % 360; }

// Random arguments over many magnitudes, and ones a hair from multiples of pi/2, where the
// libraries disagree most.
std::vector<double> randomArguments(int count) {
    std::mt19937_64 random(25);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 20);
    std::vector<double> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(std::ldexp(unit(random), exponent(random)));
        args.push_back(std::nextafter(std::floor(unit(random) * 4096) * 1.5707963267948966, 0.0));
    }
    return args;
}

}  // namespace

TEST(Trig, CorrectlyRoundedOnTheGameArgumentsAndRandomOnes) {
    std::vector<double> args = gameAngles();
    const std::vector<double> random = randomArguments(100000);
    args.insert(args.end(), random.begin(), random.end());
    for (double x : args) {
        ASSERT_EQ(bitsOf(trig::sin(x)), bitsOf(nearestSin(x))) << "sin " << std::hexfloat << x;
        ASSERT_EQ(bitsOf(trig::cos(x)), bitsOf(nearestCos(x))) << "cos " << std::hexfloat << x;
    }
    std::vector<Aim> aims = gameAims();
    for (std::size_t i = 0; i + 1 < random.size(); i += 2) aims.push_back({random[i], random[i + 1]});
    for (const Aim& a : aims)
        ASSERT_EQ(bitsOf(trig::atan2(a.y, a.x)), bitsOf(nearestAtan2(a.y, a.x)))
            << "atan2 " << std::hexfloat << a.y << ", " << a.x;
}

// The C library of this platform against the game's trigonometry: on glibc, identical on
// every angle the game uses and in every whole-degree aim (so the recordings, made with
// glibc, replay the same); how many raw results differ is printed for the record.
TEST(Trig, TheCLibraryAgreesWhereTheGameLooks) {
    std::size_t angleDiffers = 0, aimDiffers = 0, degreeDiffers = 0;
    const std::vector<double> angles = gameAngles();
    for (double x : angles) {
        angleDiffers += bitsOf(std::sin(x)) != bitsOf(trig::sin(x));
        angleDiffers += bitsOf(std::cos(x)) != bitsOf(trig::cos(x));
    }
    const std::vector<Aim> aims = gameAims();
    for (const Aim& a : aims) {
        const double ours = trig::atan2(a.y, a.x), library = std::atan2(a.y, a.x);
        aimDiffers += bitsOf(ours) != bitsOf(library);
        degreeDiffers += wholeDegrees(ours) != wholeDegrees(library);
    }
    std::size_t randomDiffers = 0;
    const std::vector<double> random = randomArguments(100000);
    for (double x : random)
        randomDiffers += (bitsOf(std::sin(x)) != bitsOf(trig::sin(x))) + (bitsOf(std::cos(x)) != bitsOf(trig::cos(x)));
    std::printf(
        "C library against the game's trigonometry: %zu of %zu game sines and cosines differ, "
        "%zu of %zu aims (%zu of them in whole degrees), %zu of %zu random sines and cosines\n",
        angleDiffers, 2 * angles.size(), aimDiffers, aims.size(), degreeDiffers, randomDiffers,
        2 * random.size());
#ifdef __GLIBC__
    EXPECT_EQ(angleDiffers, 0u);
    EXPECT_EQ(degreeDiffers, 0u);
#else
    GTEST_SKIP() << "the recordings were made with glibc; this C library is only measured";
#endif
}

// The edges every C library agrees on: signed zeros, infinities, NaN, and the quarter and
// half turns of atan2.
TEST(Trig, EdgeValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = 0x1.921fb54442d18p+1, half = 0x1.921fb54442d18p+0;
    struct Case {
        double y, x, expected;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.0},
        {-0.0, 1.0, -0.0},
        {0.0, -1.0, pi},
        {-0.0, -1.0, -pi},
        {0.0, 0.0, 0.0},
        {-0.0, 0.0, -0.0},
        {0.0, -0.0, pi},
        {-0.0, -0.0, -pi},
        {1.0, 0.0, half},
        {-1.0, -0.0, -half},
        {inf, 1.0, half},
        {-inf, -5.0, -half},
        {inf, inf, pi / 4},
        {-inf, -inf, -0x1.2d97c7f3321d2p+1},
        {3.0, -inf, pi},
        {-3.0, inf, -0.0},
        {1.0, 1.0, pi / 4},
        {1e-300, 1e300, 0.0},
        {1e300, 1e-300, half},
        {5e-324, 1.0, 5e-324},
        {1.0, -1.0, 0x1.2d97c7f3321d2p+1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(trig::atan2(c.y, c.x)), bitsOf(c.expected)) << "atan2(" << c.y << ", " << c.x << ")";
    EXPECT_TRUE(std::isnan(trig::atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(trig::atan2(1.0, nan)));
    for (double x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(trig::sin(x)));
        EXPECT_TRUE(std::isnan(trig::cos(x)));
    }
    EXPECT_EQ(bitsOf(trig::sin(-0.0)), bitsOf(-0.0));
    EXPECT_EQ(bitsOf(trig::sin(1e-300)), bitsOf(1e-300));
    EXPECT_EQ(trig::cos(-0.0), 1.0);
    // Whole turns: the game's degree factor is not exactly pi/180, so 90 "degrees" is a
    // little short of pi/2 and its cosine small but not zero, the sign the true value has.
    EXPECT_GT(trig::cos(90 * gameDegree), 0.0);
    EXPECT_LT(trig::cos(90 * gameDegree), 1e-8);
    EXPECT_EQ(trig::sin(90 * gameDegree), 1.0);
}
