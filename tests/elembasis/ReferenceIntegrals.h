// Closed-form integrals of monomials over the reference elements, and helpers
// to measure the degree up to which a rule integrates exactly.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace reftest {

inline double factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// Integral of x^a over [-1, 1].
inline double lineMonomial(int a) { return a % 2 ? 0.0 : 2.0 / (a + 1); }

// Integral of s^a t^b over the triangle s, t >= 0, s + t <= 1.
inline double triangleMonomial(int a, int b) {
    return factorial(a) * factorial(b) / factorial(a + b + 2);
}

// Integral of x^a y^b z^c over the tetrahedron x, y, z >= 0, x + y + z <= 1.
inline double tetraMonomial(int a, int b, int c) {
    return factorial(a) * factorial(b) * factorial(c) / factorial(a + b + c + 3);
}

// Pyramid with base [-1,1]^2 at z = 0 and apex (0,0,1): the section at z is the
// square of half-side 1 - z, so the integral is a beta function in z.
inline double pyramidMonomial(int a, int b, int c) {
    if (a % 2 || b % 2) return 0.0;
    return 4.0 / ((a + 1) * (b + 1)) * factorial(c) * factorial(a + b + 2) / factorial(a + b + c + 3);
}

struct RulePoint {
    double x, y, z, w;
};

using Monomial3 = std::function<double(int, int, int)>;

// Largest total degree d <= maxDegree such that every monomial x^a y^b z^c with
// a + b + c <= d (and c <= maxZ, a + b <= maxXY) is integrated within tol * measure.
inline int exactDegree(const std::vector<RulePoint>& pts, const Monomial3& exact, double measure,
                       double tol, int maxDegree = 9, int maxZ = 99, int maxXY = 99) {
    for (int d = 0; d <= maxDegree; ++d) {
        for (int a = 0; a <= d; ++a)
            for (int b = 0; a + b <= d; ++b) {
                const int c = d - a - b;
                if (c > maxZ || a + b > maxXY) continue;
                double q = 0.0;
                for (const RulePoint& p : pts)
                    q += p.w * std::pow(p.x, a) * std::pow(p.y, b) * std::pow(p.z, c);
                if (std::fabs(q - exact(a, b, c)) > tol * measure) return d - 1;
            }
    }
    return maxDegree;
}

}  // namespace reftest
