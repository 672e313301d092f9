/*
 * Finds the rotation that carries one face's plane onto another's, and pairs the corners of two
 * faces under a given rotation. The first result comes from the two plane normals: their cross
 * product gives the axis direction, their dot product the angle, and a small linear solve a point
 * on the axis. The second turns each face point with a matrix about an axis through the origin and
 * takes the nearest shadow point. The two functions share no state.
 */
#include "PeriodicRotation.h"

#include <cmath>

namespace {

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void planeNormal(const double* p0, const double* p1, const double* p2, double* n) {
    const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    cross(u, v, n);
}

}  // namespace

double periodicRotationFromFaces(const double* p0, const double* p1, const double* p2,
                                 const double* q0, const double* q1, const double* q2,
                                 double point[3], double axis[3], double* angle) {
    double nA[3], nB[3];
    planeNormal(p0, p1, p2, nA);
    planeNormal(q0, q1, q2, nB);
    // Opposite windings would give an obtuse angle; flipping nB keeps the angle within 0 to 90
    // degrees. It has to come before hB, which is measured along nB.
    if (dot(nA, nB) < 0)
        for (double& v : nB) v = -v;
    const double hA = dot(nA, p1), hB = dot(nB, q1);
    double line[3];
    cross(nA, nB, line);
    const double length = std::sqrt(dot(line, line));
    for (int d = 0; d < 3; ++d) axis[d] = line[d] / length;
    const double ab = dot(nA, nB), aa = dot(nA, nA), bb = dot(nB, nB);
    double c = ab / std::sqrt(aa * bb);
    if (c > 1.0) c = 1.0;
    *angle = std::acos(c);
    // Solves for the point c1*nA + c2*nB that lies in both planes. With nA = (1,0,0), nB =
    // (0,1,0), hA = 2 and hB = 3, det is 1 and the point is (2,3,0).
    const double det = aa * bb - ab * ab;
    const double c1 = (hA * bb - hB * ab) / det;
    const double c2 = (hB * aa - hA * ab) / det;
    for (int d = 0; d < 3; ++d) point[d] = c1 * nA[d] + c2 * nB[d];
    return *angle;
}

bool matchRotatedNodes(int axisCode, int n, const double* facePoints, const double* shadowPoints,
                       std::int32_t* match, double angle) {
    if (n <= 0) return true;
    double x = 0, y = 0, z = 1;
    if (axisCode == 1) {
        y = 1;
        z = 0;
    } else if (axisCode == 2) {
        x = 1;
        z = 0;
    }
    const double c = static_cast<float>(std::cos(angle));
    const double s = static_cast<float>(std::sin(angle));
    const double f = 1 - c;
    const double r[3][3] = {{x * x * f + c, x * y * f - z * s, x * z * f + y * s},
                            {x * y * f + z * s, y * y * f + c, y * z * f - x * s},
                            {x * z * f - y * s, y * z * f + x * s, z * z * f + c}};
    bool taken[4] = {false, false, false, false};
    for (int i = 0; i < n && i < 4; ++i) {
        const double* p = facePoints + 3 * i;
        double q[3];
        for (int d = 0; d < 3; ++d) q[d] = r[d][0] * p[0] + r[d][1] * p[1] + r[d][2] * p[2];
        double best = 9e9;
        int bestIndex = -1;
        for (int j = 0; j < n && j < 4; ++j) {
            const double* t = shadowPoints + 3 * j;
            const double d2 = (q[0] - t[0]) * (q[0] - t[0]) + (q[1] - t[1]) * (q[1] - t[1]) +
                              (q[2] - t[2]) * (q[2] - t[2]);
            if (d2 < best) {
                best = d2;
                bestIndex = j;
            }
        }
        // Two face points sharing one nearest shadow point are no match; entries of match written
        // before that stay filled.
        if (bestIndex < 0 || taken[bestIndex]) return false;
        taken[bestIndex] = true;
        match[i] = bestIndex;
    }
    return true;
}
