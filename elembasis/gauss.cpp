/*
 * Supplies Gauss points and weights for faces (gauss2d), for element interiors (gauss3d) and for
 * faces placed in an element's own coordinates (gauss3b). The first two check type and order,
 * gauss3d also the layout, and then copy a constant table or multiply smaller rules into a
 * product. gauss3b takes its face rules from gauss2d and sends them through an affine map for each
 * face. Callers own the output arrays and pass their capacity in ndim. Bad input or too little
 * room is printed and returned as a nonzero ierr, so ierr must be checked before the points are
 * used.
 */
#include "elembasis_internal.h"

namespace elemlib {
namespace {

// In a quadrilateral rule s and t lie in -1..1 and the weights sum to 4. In a triangle rule s, t
// and 1-s-t lie in 0..1 and the weights sum to 0.5.
struct Point2 {
    double s, t, w;
};
// Weights include the size of the reference element: they sum to 8 for a hexahedron, 1/6 for a
// tetrahedron and 4/3 for a pyramid, so a caller multiplies only by the Jacobian determinant.
struct Point3 {
    double x, y, z, w;
};
struct Rule2 {
    int n;
    const Point2* pts;
};
struct Rule3 {
    int n;
    const Point3* pts;
};

// One-dimensional Gauss-Legendre rules of 1, 2 and 3 points, increasing.
constexpr double kA = 0.5773502691896257;   // 1/sqrt(3)
constexpr double kB = 0.7745966692414834;   // sqrt(3/5)
constexpr double kW5 = 0.5555555555555556;  // 5/9
constexpr double kW8 = 0.8888888888888888;  // 8/9
struct Rule1 {
    int n;
    double x[3];
    double w[3];
};
// An n-point rule is exact for polynomials up to degree 2n-1, and its weights sum to 2, the length
// of -1..1.
const Rule1 kLine[3] = {{1, {0.0}, {2.0}}, {2, {-kA, kA}, {1.0, 1.0}}, {3, {-kB, 0.0, kB}, {kW5, kW8, kW5}}};

// Index of the line rule for an order 1..5: 1 point, 2 points (2, 3), 3 points (4, 5).
int lineIndex(int order) { return order == 1 ? 0 : (order <= 3 ? 1 : 2); }

// Quadrilateral rules, s fastest.
const Point2 kQuad1[] = {{0.0, 0.0, 4.0}};
const Point2 kQuad2[] = {{-kA, -kA, 1.0}, {kA, -kA, 1.0}, {-kA, kA, 1.0}, {kA, kA, 1.0}};
// Each weight is the product of two line weights: a corner has 5/9 * 5/9 = 25/81, an edge point
// 5/9 * 8/9 = 40/81 and the centre 64/81.
const Point2 kQuad3[] = {
    {-kB, -kB, 25.0 / 81.0}, {0.0, -kB, 40.0 / 81.0}, {kB, -kB, 25.0 / 81.0},
    {-kB, 0.0, 40.0 / 81.0}, {0.0, 0.0, 64.0 / 81.0}, {kB, 0.0, 40.0 / 81.0},
    {-kB, kB, 25.0 / 81.0},  {0.0, kB, 40.0 / 81.0},  {kB, kB, 25.0 / 81.0}};

// Triangle rules; the degree-5 constants are used as written.
const Point2 kTri1[] = {{1.0 / 3.0, 1.0 / 3.0, 0.5}};
const Point2 kTri2[] = {{0.5, 0.0, 1.0 / 6.0}, {0.5, 0.5, 1.0 / 6.0}, {0.0, 0.5, 1.0 / 6.0}};
// The centre weight is negative, yet the sum is still the triangle's area: -0.28125 + 3 *
// 0.26041666... = 0.5. Code that assumes positive weights would break here.
const Point2 kTri3[] = {{1.0 / 3.0, 1.0 / 3.0, -0.28125},
                        {0.2, 0.2, 0.2604166666666667},
                        {0.6, 0.2, 0.2604166666666667},
                        {0.2, 0.6, 0.2604166666666667}};
// 2 * kT5a + kT5b and 2 * kT5c + kT5d are both 1, so each group of three points is one barycentric
// triple in its three arrangements, with one shared weight.
constexpr double kT5a = 0.470142064105115, kT5b = 0.05971587178977, kT5wa = 0.066197076394253;
constexpr double kT5c = 0.101286507323456, kT5d = 0.797426985353087, kT5wc = 0.0629695902724135;
const Point2 kTri5[] = {{1.0 / 3.0, 1.0 / 3.0, 0.1125},
                        {kT5a, kT5a, kT5wa}, {kT5b, kT5a, kT5wa}, {kT5a, kT5b, kT5wa},
                        {kT5c, kT5c, kT5wc}, {kT5d, kT5c, kT5wc}, {kT5c, kT5d, kT5wc}};

// Rules of gauss2d by face type shape (0 quadrilateral, 1 triangle) and order 1..5.
const Rule2 kFaceRules[2][5] = {
    {{1, kQuad1}, {4, kQuad2}, {4, kQuad2}, {9, kQuad3}, {9, kQuad3}},
    {{1, kTri1}, {3, kTri2}, {4, kTri3}, {7, kTri5}, {7, kTri5}}};

// Face types 1 and 3 are quadrilaterals, 2 the triangle.
int faceShape(int facetype) { return facetype == 2 ? 1 : 0; }

// Hexahedron rules of layout 1.
const Point3 kHex1[] = {{0.0, 0.0, 0.0, 8.0}};
// These points go round each zeta layer, whereas kHex3 runs eta fastest within xi, so no single
// index formula fits both tables.
const Point3 kHex2[] = {{-kA, -kA, -kA, 1.0}, {-kA, kA, -kA, 1.0}, {kA, kA, -kA, 1.0},
                        {kA, -kA, -kA, 1.0},  {-kA, -kA, kA, 1.0}, {-kA, kA, kA, 1.0},
                        {kA, kA, kA, 1.0},    {kA, -kA, kA, 1.0}};
// 3 by 3 by 3: zeta slowest, then xi, eta fastest.
struct Hex27 {
    Point3 p[27];
    // Point n = 9k + 3i + j takes xi from i, eta from j and zeta from k. For n = 5 that is k = 0,
    // i = 1, j = 2: the point (0, kB, -kB) with weight 8/9 * 5/9 * 5/9 = 200/729.
    constexpr Hex27() : p{} {
        const Rule1& r = kLine[2];
        int n = 0;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    p[n++] = {r.x[i], r.x[j], r.x[k], r.w[i] * r.w[j] * r.w[k]};
    }
};
constexpr Hex27 kHex3;

// Tetrahedron rules; the marked coordinates are single-precision values kept as listed.
constexpr double kTA = 0.5854101777076721, kTB = 0.13819660246372223;
const Point3 kTet1[] = {{0.25, 0.25, 0.25, 1.0 / 6.0}};
const Point3 kTet2[] = {{kTA, kTB, kTB, 1.0 / 24.0}, {kTB, kTA, kTB, 1.0 / 24.0},
                        {kTB, kTB, kTA, 1.0 / 24.0}, {kTB, kTB, kTB, 1.0 / 24.0}};
// As in kTri3 the centre weight is negative: -2/15 + 4 * 0.075 = 1/6.
const Point3 kTet3[] = {{0.25, 0.25, 0.25, -2.0 / 15.0},
                        {1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0, 0.075},
                        {0.5, 1.0 / 6.0, 1.0 / 6.0, 0.075},
                        {1.0 / 6.0, 0.5, 1.0 / 6.0, 0.075},
                        {1.0 / 6.0, 1.0 / 6.0, 0.5, 0.075}};
constexpr double kTC = 0.7716429233551025, kTD = 0.07611903548240662, kTw4a = 0.008395632108052572;
constexpr double kTE = 0.11970052868127823, kTF = 0.07183164358139038, kTG = 0.4042339026927948;
constexpr double kTw4b = 0.01109034443895022;
// The fourth barycentric coordinate is 1-x-y-z. One kTC with three kTD gives the first four
// points; kTE, kTF and two kTG, which also sum to 1, give the other twelve arrangements. kTet5 is
// built the same way after its centre point.
const Point3 kTet4[] = {
    {kTC, kTD, kTD, kTw4a}, {kTD, kTC, kTD, kTw4a}, {kTD, kTD, kTC, kTw4a}, {kTD, kTD, kTD, kTw4a},
    {kTE, kTF, kTG, kTw4b}, {kTF, kTE, kTG, kTw4b}, {kTG, kTG, kTE, kTw4b}, {kTG, kTG, kTF, kTw4b},
    {kTE, kTG, kTF, kTw4b}, {kTG, kTE, kTF, kTw4b}, {kTG, kTE, kTG, kTw4b}, {kTF, kTG, kTE, kTw4b},
    {kTG, kTF, kTE, kTw4b}, {kTG, kTF, kTG, kTw4b}, {kTE, kTG, kTG, kTw4b}, {kTF, kTG, kTG, kTw4b}};
constexpr double kTH = 0.7316368818283081, kTK = 0.08945436030626297, kTw5a = 0.011173096795876821;
constexpr double kTL = 0.13258109986782074, kTM = 0.024540038779377937, kTP = 0.42143943905830383;
constexpr double kTw5b = 0.0075475989530483885;
const Point3 kTet5[] = {
    {0.25, 0.25, 0.25, 0.03140309204657873},
    {kTH, kTK, kTK, kTw5a}, {kTK, kTH, kTK, kTw5a}, {kTK, kTK, kTH, kTw5a}, {kTK, kTK, kTK, kTw5a},
    {kTL, kTM, kTP, kTw5b}, {kTM, kTL, kTP, kTw5b}, {kTP, kTP, kTL, kTw5b}, {kTP, kTP, kTM, kTw5b},
    {kTL, kTP, kTM, kTw5b}, {kTP, kTL, kTM, kTw5b}, {kTP, kTL, kTP, kTw5b}, {kTM, kTP, kTL, kTw5b},
    {kTP, kTM, kTL, kTw5b}, {kTP, kTM, kTP, kTw5b}, {kTL, kTP, kTP, kTw5b}, {kTM, kTP, kTP, kTw5b}};

// Pyramid rules.
const Point3 kPyr1[] = {{0.0, 0.0, 0.25, 1.3333333333333333}};
constexpr double kPa = 0.48686449556014766;
// Pyramid points come in rings of four with equal zeta and weight, plus points on the axis. At
// height zeta the cross-section reaches only to 1 - zeta, so here kPa has to stay below 5/6.
const Point3 kPyr2[] = {{kPa, kPa, 1.0 / 6.0, 0.28125}, {-kPa, kPa, 1.0 / 6.0, 0.28125},
                        {-kPa, -kPa, 1.0 / 6.0, 0.28125}, {kPa, -kPa, 1.0 / 6.0, 0.28125},
                        {0.0, 0.0, 0.7, 0.20833333333333334}};
constexpr double kPb = 0.6723826973470177, kPw3 = 0.14746049343631948;
const Point3 kPyr3[] = {{kPb, kPb, 1.0 / 6.0, kPw3}, {-kPb, kPb, 1.0 / 6.0, kPw3},
                        {-kPb, -kPb, 1.0 / 6.0, kPw3}, {kPb, -kPb, 1.0 / 6.0, kPw3},
                        {0.0, 0.0, 0.5556325113572089, 0.3717456797940277},
                        {0.0, 0.0, 0.07659094269702751, 0.3717456797940277}};
constexpr double kPc = 0.37446359516192496, kPw4a = 0.0693854938783564;
constexpr double kPd = 0.8336683224836445, kPe = 0.07118272479635843, kPw4b = 0.13144565760643898;
const Point3 kPyr4[] = {{0.55, 0.55, kPc, kPw4a}, {-0.55, 0.55, kPc, kPw4a},
                        {-0.55, -0.55, kPc, kPw4a}, {0.55, -0.55, kPc, kPw4a},
                        {kPd, 0.0, kPe, kPw4b}, {-kPd, 0.0, kPe, kPw4b},
                        {0.0, kPd, kPe, kPw4b}, {0.0, -kPd, kPe, kPw4b},
                        {0.0, 0.0, 0.1, 0.123382749513631},
                        {0.0, 0.0, 0.7153942304462506, 0.10905660929382849},
                        {0.0, 0.0, 0.34150216314394083, 0.2975693685866924}};
constexpr double kPf = 0.006480311651837574, kPw5a = 0.02511675912600162;
constexpr double kPg = 0.8580703778800446, kPw5b = 0.11711912077467067;
constexpr double kPh = 0.36759441883751165, kPi = 0.4424239810046283, kPw5c = 0.09453746045700864;
const Point3 kPyr5[] = {{0.655, 0.655, kPf, kPw5a}, {-0.655, 0.655, kPf, kPw5a},
                        {-0.655, -0.655, kPf, kPw5a}, {0.655, -0.655, kPf, kPw5a},
                        {kPg, 0.0, 0.125, kPw5b}, {-kPg, 0.0, 0.125, kPw5b},
                        {0.0, kPg, 0.125, kPw5b}, {0.0, -kPg, 0.125, kPw5b},
                        {kPh, kPh, kPi, kPw5c}, {-kPh, kPh, kPi, kPw5c},
                        {-kPh, -kPh, kPi, kPw5c}, {kPh, -kPh, kPi, kPw5c},
                        {0.0, 0.0, 0.010982909213577348, 0.07801997335640139},
                        {0.0, 0.0, 0.7526901928454183, 0.07145175203625292},
                        {0.0, 0.0, 0.22039373212641722, 0.23676824650995532}};

// Fixed rules of gauss3d by element type and order (null where the type uses a product rule).
const Rule3 kFixedRules[ELEMLIB_NTYPES][5] = {
    {{1, kHex1}, {8, kHex2}, {8, kHex2}, {27, kHex3.p}, {27, kHex3.p}},
    {{1, kTet1}, {4, kTet2}, {5, kTet3}, {16, kTet4}, {17, kTet5}},
    {},
    {{1, kHex1}, {8, kHex2}, {8, kHex2}, {27, kHex3.p}, {27, kHex3.p}},
    {{1, kPyr1}, {5, kPyr2}, {6, kPyr3}, {11, kPyr4}, {15, kPyr5}}};

// Whether gauss3d/gauss3b accept a layout for an element type: hexahedra and
// prisms take layouts 1 and 2, tetrahedron and pyramid layout 1.
bool layoutAccepted(int ielgeom, int layout) {
    // The order is not tested here: gauss3d checks it beside this call and gauss3b leaves it to
    // gauss2d.
    if (ielgeom < 1 || ielgeom > ELEMLIB_NTYPES) return false;
    const int maxLayout = (ielgeom == 2 || ielgeom == 5) ? 1 : 2;
    return layout >= 1 && layout <= maxLayout;
}

// Face maps to element coordinates: (xi, eta, zeta) = c + s a + t b, with the
// face type whose rule the face takes.
struct FaceMap {
    int facetype;
    // The cross product of a and b points out of the element on each face in kFaceMaps. Exchanging
    // the two would keep the face but flip that direction and reorder the points.
    double c[3], a[3], b[3];
};
struct ElementFaceMaps {
    int nfaces;
    FaceMap f[ELEMLIB_MAXFACE];
};
// Both hexahedron types have the same faces and differ only in face type, which faceShape sends to
// the same quadrilateral rules. On the first face (s, t) becomes (xi, eta, zeta) = (t, s, -1).
#define HEXA_FACES(FT)                                  \
    {6,                                                 \
     {{FT, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},           \
      {FT, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},           \
      {FT, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},            \
      {FT, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},            \
      {FT, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},           \
      {FT, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}}
// For a quadrilateral c is the face centre, for a triangle it is the corner where s = t = 0. The
// first tetrahedron face sends (1/3, 1/3) to (1/3, 1/3, 1/3).
const ElementFaceMaps kFaceMaps[ELEMLIB_NTYPES] = {
    HEXA_FACES(1),
    {4,
     {{2, {1, 0, 0}, {-1, 1, 0}, {-1, 0, 1}},
      {2, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {2, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      {2, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}}},
    {5,
     {{1, {0.5, 0.5, 0}, {-0.5, 0.5, 0}, {0, 0, 1}},
      {1, {0, 0.5, 0}, {0, -0.5, 0}, {0, 0, 1}},
      {1, {0.5, 0, 0}, {0.5, 0, 0}, {0, 0, 1}},
      {2, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}},
    HEXA_FACES(3),
    {5,
     {{1, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {2, {-1, -1, 0}, {2, 0, 0}, {1, 1, 1}},
      {2, {1, -1, 0}, {0, 2, 0}, {-1, 1, 1}},
      {2, {1, 1, 0}, {-2, 0, 0}, {-1, -1, 1}},
      {2, {-1, 1, 0}, {0, -2, 0}, {1, -1, 1}}}}};
#undef HEXA_FACES

// Writes the points s, t, w mapped through face f's map into its column.
void writeFace(const FaceMap& m, int col, int ndim, int n, const double* s, const double* t,
               const double* w, double* x, double* y, double* z, double* wout) {
    double* out[3] = {x, y, z};
    for (int p = 0; p < n; ++p) {
        // Each face has a column of ndim entries even when its rule is shorter: with ndim 9, point
        // 2 of face 3, both counted from zero, goes to 2 + 27 = 29. Entries past n keep their old
        // values.
        const int at = p + ndim * col;
        for (int d = 0; d < 3; ++d) out[d][at] = m.c[d] + s[p] * m.a[d] + t[p] * m.b[d];
        // Weights are copied without the stretch of a and b, so they belong to s and t, not to
        // area in element coordinates.
        wout[at] = w[p];
    }
}

}  // namespace
}  // namespace elemlib

using namespace elemlib;

void gauss2d(double* s, double* t, double* w, const int& ndim, int& npts, const int& order,
             const int& facetype, int& ierr) {
    ierr = 0;
    if (facetype < 1 || facetype > ELEMLIB_NFTYPES || order < 1 || order > 5) {
        printMessage(composeMessage({{"gauss2d - type ", facetype}, {" ord. int. ", order}}));
        ierr = 1000;
        return;
    }
    const Rule2& rule = kFaceRules[faceShape(facetype)][order - 1];
    // Set before the capacity test, so on that failure npts tells how many points are needed
    // although none were written. After a bad type or order it keeps its old value.
    npts = rule.n;
    if (rule.n > ndim) {
        printMessage(composeMessage({{"gauss2d - no. of gauss pts ", rule.n}, {" dimension ", ndim}}));
        ierr = 1000;
        return;
    }
    for (int p = 0; p < rule.n; ++p) {
        s[p] = rule.pts[p].s;
        t[p] = rule.pts[p].t;
        w[p] = rule.pts[p].w;
    }
}

void gauss3d(double* xi, double* eta, double* zeta, double* w, const int& ndim, int& npts,
             const int& order, const int& ielgeom, const int& layout, int& ierr) {
    ierr = 0;
    if (!layoutAccepted(ielgeom, layout) || order < 1 || order > 5) {
        printMessage(composeMessage(
            {{"gauss3d - type ", ielgeom}, {" layout ", layout}, {" ord. int. ", order}}));
        ierr = 1000;
        return;
    }
    // npts is set even though the call fails. A table rule passes its full size, a product rule
    // only the first count that did not fit.
    auto noRoom = [&](int n) {
        npts = n;
        printMessage(composeMessage({{"gauss3d - no. gauss pts ", n}, {" dimension ", ndim}}));
        ierr = 1000;
    };
    const bool hexa = ielgeom == 1 || ielgeom == 4;
    const bool prism = ielgeom == 3;

    if (layout == 1 && !prism) {
        // The prism must not come this way, because its table row holds null point pointers.
        const Rule3& rule = kFixedRules[ielgeom - 1][order - 1];
        if (rule.n > ndim) return noRoom(rule.n);
        npts = rule.n;
        for (int p = 0; p < rule.n; ++p) {
            xi[p] = rule.pts[p].x;
            eta[p] = rule.pts[p].y;
            zeta[p] = rule.pts[p].z;
            w[p] = rule.pts[p].w;
        }
        return;
    }

    // The order picks both factors: a prism of layout 1 gets 2 * 3 = 6 points for order 2, 2 * 4 =
    // 8 for order 3 and 3 * 7 = 21 for order 5.
    const Rule1& line = kLine[lineIndex(order)];
    const Rule2& tri = kFaceRules[1][order - 1];
    if (prism && layout == 2) {
        // Triangle rule on the mid-plane with doubled weights; no write unless it fits.
        if (tri.n > ndim) return noRoom(tri.n);
        npts = tri.n;
        for (int p = 0; p < tri.n; ++p) {
            xi[p] = tri.pts[p].s;
            eta[p] = tri.pts[p].t;
            zeta[p] = 0.0;
            // The factor 2 is the zeta length from -1 to 1 that this single layer stands for, so
            // the weights sum to 1, the reference volume, as in layout 1.
            w[p] = 2.0 * tri.pts[p].w;
        }
        return;
    }

    // Product rules, written point by point up to the capacity.
    int n = 0;
    // Refuses a point once the arrays are full and leaves the earlier ones in place. A prism of
    // layout 1 and order 2 with ndim 4 stores four points, then fails with npts 5, not the 6 it
    // needs in total.
    auto put = [&](double x, double y, double z, double wt) {
        if (n + 1 > ndim) return false;
        xi[n] = x;
        eta[n] = y;
        zeta[n] = z;
        w[n] = wt;
        ++n;
        return true;
    };
    if (hexa) {
        // Hexahedra of layout 2 put the line product on the plane zeta = 0, eta fastest. The 2.0
        // replaces the zeta weights and keeps the sum at 8.
        for (int i = 0; i < line.n; ++i)
            for (int j = 0; j < line.n; ++j)
                if (!put(line.x[i], line.x[j], 0.0, 2.0 * line.w[i] * line.w[j])) return noRoom(n + 1);
    } else {
        // Prisms of layout 1 repeat the whole triangle rule at each line point, from the lowest
        // zeta up, so the points of one layer stay together.
        for (int i = 0; i < line.n; ++i)
            for (int j = 0; j < tri.n; ++j)
                if (!put(tri.pts[j].s, tri.pts[j].t, line.x[i], line.w[i] * tri.pts[j].w))
                    return noRoom(n + 1);
    }
    npts = n;
}

// nface may exceed the element's face count, such as six for a tetrahedron; the extra columns and
// npf entries are then left alone.
void gauss3b(double* x, double* y, double* z, double* w, const int& ndim, int* npf,
             const int& layout, const int& order, const int& nface, const int& ielgeom,
             int& ierr) {
    ierr = 0;
    // The range test guards the index into kFaceMaps. A bad type falls through to layoutAccepted,
    // which rejects it.
    if (ielgeom >= 1 && ielgeom <= ELEMLIB_NTYPES && nface < kFaceMaps[ielgeom - 1].nfaces) {
        printMessage(composeMessage({{"gauss3b - ielgeom ", ielgeom},
                                     {" nface ", nface},
                                     {" req'd nface ", kFaceMaps[ielgeom - 1].nfaces}}));
        ierr = 2000;
        return;
    }
    if (!layoutAccepted(ielgeom, layout)) {
        printMessage(composeMessage(
            {{"gauss3b - type ", ielgeom}, {" layout ", layout}, {" order ", order}}));
        ierr = 1000;
        return;
    }
    const ElementFaceMaps& maps = kFaceMaps[ielgeom - 1];
    // Prisms of layout 2 take the triangle rule first, then line points on faces 1 to 3.
    const bool midPlane = ielgeom == 3 && layout == 2;
    double s[ELEMLIB_MAXPF], t[ELEMLIB_MAXPF], wt[ELEMLIB_MAXPF];
    // Face shapes: 0 quadrilateral rule, 1 triangle rule.
    for (int shape = midPlane ? 1 : 0; shape < 2; ++shape) {
        // One face of a shape is enough to fetch the rule that its other faces share. A shape the
        // element lacks, such as a quadrilateral on a tetrahedron, is skipped.
        int first = -1;
        for (int f = 0; f < maps.nfaces && first < 0; ++f)
            if (faceShape(maps.f[f].facetype) == shape) first = f;
        if (first < 0) continue;
        int n = 0;
        // gauss2d writes only when the rule fits ndim, and no rule exceeds the local arrays.
        gauss2d(s, t, wt, ndim, n, order, maps.f[first].facetype, ierr);
        // A bad order is first noticed by this gauss2d call. From order 1 to 5 the quadrilateral
        // and triangle rules have 1/1, 4/3, 4/4, 9/7 and 9/7 points, so a capacity that is too
        // small fails before any face is written.
        if (ierr != 0) return;
        for (int f = 0; f < maps.nfaces; ++f) {
            if (faceShape(maps.f[f].facetype) != shape) continue;
            writeFace(maps.f[f], f, ndim, n, s, t, wt, x, y, z, w);
            npf[f] = n;
        }
    }
    if (midPlane) {
        // The line has no more points than the triangle rule that just fitted.
        const Rule1& line = kLine[lineIndex(order)];
        // On these three faces b runs along zeta, so t = 0 keeps the points on the mid-plane while
        // s moves them along the triangle's edge.
        double zero[3] = {0.0, 0.0, 0.0}, w2[3];
        // Doubling makes up for the t direction of length 2 that has no points: the weights sum to
        // 4, like those of a full quadrilateral rule.
        for (int p = 0; p < line.n; ++p) w2[p] = 2.0 * line.w[p];
        for (int f = 0; f < 3; ++f) {
            writeFace(maps.f[f], f, ndim, line.n, line.x, zero, w2, x, y, z, w);
            npf[f] = line.n;
        }
    }
}
