// The game's trigonometry (see trig.h): double-double arithmetic (about 104 bits) built only
// from IEEE additions, subtractions, multiplications and divisions, which every platform
// rounds alike, then rounded once to double. The constants are the nearest doubles (or
// double-double pairs) to the exact values, worked out to 200 bits.
#include "shell/trig.h"

#include <cmath>
#include <utility>

// An FMA would change the error-free products below; keep every product rounded on its own
// (the build passes -ffp-contract=off for this file; clang also reads the pragma).
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#endif

namespace trig {
namespace {

struct DD {
    double hi, lo;
};

// Error-free sum and product (Knuth, Dekker): hi + lo equals the exact result.
DD twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
DD quickTwoSum(double a, double b) {  // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}
void split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}
DD twoProd(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD add(DD a, DD b) {
    DD s = twoSum(a.hi, b.hi);
    const DD t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}
DD neg(DD a) { return {-a.hi, -a.lo}; }
DD sub(DD a, DD b) { return add(a, neg(b)); }
DD mul(DD a, DD b) {
    DD p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}
DD mul(DD a, double b) {
    DD p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}
DD div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    DD r = sub(a, mul(b, q1));
    const double q2 = r.hi / b.hi;
    r = sub(r, mul(b, q2));
    const double q3 = r.hi / b.hi;
    return add(quickTwoSum(q1, q2), DD{q3, 0});
}

// pi/2 as five parts; the first four have 33 significant bits, so k * part is exact for
// |k| < 2^20 and x - k * part1 is exact (Sterbenz) where k is x's nearest quarter turn.
constexpr double halfPi1 = 0x1.921fb544p+0;
constexpr double halfPi2 = 0x1.0b4611a6p-34;
constexpr double halfPi3 = 0x1.3198a2ep-69;
constexpr double halfPi4 = 0x1.b839a252p-104;
constexpr double halfPi5 = 0x1.27044533e63a0p-142;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
constexpr DD pi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD halfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// 1/(2n+1)! and 1/(2n)!: the first eight terms in double-double, the rest (below 2^-54 of
// the sum for |r| <= pi/4) in double.
constexpr DD sinHead[8] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
};
constexpr double sinTail[7] = {0x1.952c77030ad4ap-49, 0x1.2f49b46814157p-57, 0x1.71b8ef6dcf572p-66, 0x1.761b41316381ap-75, 0x1.3f3ccdd165fa9p-84, 0x1.d1ab1c2dccea3p-94, 0x1.259f98b4358adp-103};
constexpr DD cosHead[8] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.0000000000000p-1, 0x0.0p+0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
};
constexpr double cosTail[8] = {0x1.ae7f3e733b81fp-45, 0x1.6827863b97d97p-53, 0x1.e542ba4020225p-62, 0x1.0ce396db7f853p-70, 0x1.f2cf01972f578p-80, 0x1.88e85fc6a4e5ap-89, 0x1.0a18a2635085dp-98, 0x1.3932c5047d60ep-108};

// The sum of (-1)^n c[n] z^n, with c = head then tail: the tail's terms (far below the
// first) in double, the head's in double-double, from the smallest term up.
DD alternatingSeries(const DD* head, int headCount, const double* tail, int tailCount, DD z) {
    double t = tail[tailCount - 1];
    for (int i = tailCount - 2; i >= 0; --i) t = tail[i] - z.hi * t;
    DD sum = {t, 0};
    for (int i = headCount - 1; i >= 0; --i) sum = add(head[i], neg(mul(z, sum)));
    return sum;
}

// sin(r) or cos(r) for |r| <= pi/4 (a little more is fine), by the Taylor series in r^2.
DD series(DD r, bool sine) {
    const DD z = mul(r, r);
    if (sine) return mul(alternatingSeries(sinHead, 8, sinTail, 7, z), r);
    return alternatingSeries(cosHead, 8, cosTail, 8, z);
}

// x as k quarter turns and a remainder r in about [-pi/4, pi/4]; returns k mod 4.
// Exact to far below the last bit for |x| < 2^20 pi/2; beyond, still the same on every
// platform but no longer correctly rounded (the game's angles never come near).
int reduce(double x, DD& r) {
    const double k = std::floor(x * twoOverPi + 0.5);
    if (k == 0) {
        r = {x, 0};
        return 0;
    }
    r = twoSum(x - k * halfPi1, -(k * halfPi2));
    r = add(r, DD{-(k * halfPi3), 0});
    r = sub(r, twoProd(k, halfPi4));
    r = sub(r, twoProd(k, halfPi5));
    return static_cast<int>(k - 4.0 * std::floor(k / 4.0));
}

double rounded(DD a) { return a.hi + a.lo; }

double sinOrCos(double x, bool sine) {
    if (!std::isfinite(x)) return x - x;  // NaN, as the C library gives
    if (std::fabs(x) < 0x1p-27) return sine ? x : 1.0;
    DD r;
    const int quarter = reduce(x, r);
    // sin(r + k pi/2) and cos(r + k pi/2) by the quarter k mod 4.
    const bool odd = quarter == 1 || quarter == 3;
    const DD v = series(r, sine != odd);
    const bool negate = sine ? quarter >= 2 : (quarter == 1 || quarter == 2);
    return rounded(negate ? neg(v) : v);
}

// atan(j/32) for j = 0..32.
constexpr DD atanTable[33] = {
    {0x0.0p+0, 0x0.0p+0},                            // atan(0/32)
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},  // atan(1/32)
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},  // atan(2/32)
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},  // atan(3/32)
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},  // atan(4/32)
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},   // atan(5/32)
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},   // atan(6/32)
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},   // atan(7/32)
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},   // atan(8/32)
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},   // atan(9/32)
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},  // atan(10/32)
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},  // atan(11/32)
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},  // atan(12/32)
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},   // atan(13/32)
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},  // atan(14/32)
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},  // atan(15/32)
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},   // atan(16/32)
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},  // atan(17/32)
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},  // atan(18/32)
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},  // atan(19/32)
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},  // atan(20/32)
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},  // atan(21/32)
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},   // atan(22/32)
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},   // atan(23/32)
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},   // atan(24/32)
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},  // atan(25/32)
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},   // atan(26/32)
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},  // atan(27/32)
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},  // atan(28/32)
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},   // atan(29/32)
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},  // atan(30/32)
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},  // atan(31/32)
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},   // atan(32/32)
};

// 1/(2n+1): five terms in double-double, five in double (|u| <= 1/64 leaves them below 2^-60).
constexpr DD atanHead[5] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.5555555555555p-2, 0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {0x1.2492492492492p-3, 0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
};
constexpr double atanTail[5] = {0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4, 0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5, 0x1.af286bca1af28p-5};

// atan(t) for 0 <= t <= 1: atan(j/32) plus atan of the rest, (t - c)/(1 + t c) with c = j/32.
DD atanUnit(DD t) {
    const int j = static_cast<int>(std::floor(t.hi * 32 + 0.5));
    const double c = j / 32.0;
    const DD u = div(sub(t, DD{c, 0}), add(DD{1, 0}, mul(t, c)));
    return add(atanTable[j], mul(alternatingSeries(atanHead, 5, atanTail, 5, mul(u, u)), u));
}

}  // namespace

double sin(double x) { return sinOrCos(x, true); }
double cos(double x) { return sinOrCos(x, false); }

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool yNegative = std::signbit(y);
    auto withSign = [&](double v) { return yNegative ? -v : v; };
    if (y == 0) return std::signbit(x) ? withSign(pi.hi) : y;
    if (x == 0) return withSign(halfPi.hi);
    if (std::isinf(y)) {
        if (std::isinf(x)) return withSign(x > 0 ? 0x1.921fb54442d18p-1 : 0x1.2d97c7f3321d2p+1);
        return withSign(halfPi.hi);
    }
    if (std::isinf(x)) return withSign(x > 0 ? 0.0 : pi.hi);

    double num = std::fabs(y), den = std::fabs(x);
    const bool steep = num > den;
    if (steep) std::swap(num, den);  // now num <= den
    DD a;
    if (num / den < 0x1p-60) {
        a = {num / den, 0};  // atan(t) rounds as t here
    } else {
        // Scale both by one power of two so that no product below overflows or underflows.
        int e;
        std::frexp(den, &e);
        num = std::ldexp(num, -e);
        den = std::ldexp(den, -e);
        a = atanUnit(div(DD{num, 0}, DD{den, 0}));
    }
    if (steep) a = sub(halfPi, a);
    if (x < 0) a = sub(pi, a);
    return withSign(rounded(a));
}

}  // namespace trig
