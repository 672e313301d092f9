#pragma once
#include <cstdint>

// Geometry of rotational periodicity between a face and its shadow face.
// Points are x, y, z doubles stored point after point.

// Rotation carrying the plane of face P onto the plane of face Q (three points
// each): a point on the axis, the unit axis and the angle (also returned).
// Parallel planes leave the axis and the point undefined (not finite).
double periodicRotationFromFaces(const double* p0, const double* p1, const double* p2,
                                 const double* q0, const double* q1, const double* q2,
                                 double point[3], double axis[3], double* angle);

// Whether turning the n face points by angle about axis code (0 z, 1 y, 2 x;
// others z) lands each on a distinct shadow point; match[i] names it.
bool matchRotatedNodes(int axisCode, int n, const double* facePoints, const double* shadowPoints,
                       std::int32_t* match, double angle);
