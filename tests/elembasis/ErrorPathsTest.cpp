// Failure paths of the rule and shape routines: flags, printed lines, libmsg,
// and that nothing is written beyond what the routine reports.
#include "elembasis.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// Larger than the biggest capacity a row passes, 9 points times 6 faces = 54 entries, so a write
// just past the capacity still lands in a slot the test can inspect.
constexpr int kSlots = 64;
constexpr double kSentinel = 12345.0;

// Each test builds its own, so nothing written for one row shows up in the next. Counts start at
// -1 because a real point count, even zero, differs from it.
struct Buffers {
    double a[kSlots], b[kSlots], c[kSlots], w[kSlots];
    int counts[8];
    Buffers() {
        for (int i = 0; i < kSlots; ++i) a[i] = b[i] = c[i] = w[i] = kSentinel;
        for (int& n : counts) n = -1;
    }
};

struct ErrorCase {
    const char* name;
    std::function<int(Buffers&, int& npts)> call;  // returns ierr
    int ierr;
    const char* out;     // expected standard output
    const char* msg;     // expected libmsg, or null when the routine prints instead
    // A product rule reports the first point that did not fit, not its full size: the flat
    // hexahedron of order 4 has 9 points, but with capacity 5 it reports 6 and stores 5.
    int npts;            // expected point count, or -1 when not reported
    int written;         // leading entries of the first and weight arrays written
};

int g3d(Buffers& b, int& npts, int ndim, int order, int type, int layout) {
    // Starting at -1 makes the row fail if the routine leaves the flag alone, since no row expects
    // -1.
    int ierr = -1;
    gauss3d(b.a, b.b, b.c, b.w, ndim, npts, order, type, layout, ierr);
    return ierr;
}
int g2d(Buffers& b, int& npts, int ndim, int order, int facetype) {
    int ierr = -1;
    gauss2d(b.a, b.b, b.w, ndim, npts, order, facetype, ierr);
    return ierr;
}
int g3b(Buffers& b, int ndim, int layout, int order, int nface, int type) {
    // gauss3b reports a count per face in b.counts instead of one total, so its rows leave npts at
    // -1 and unchecked.
    int ierr = -1;
    gauss3b(b.a, b.b, b.c, b.w, ndim, b.counts, layout, order, nface, type, ierr);
    return ierr;
}

// Numbers in the printed lines fill two columns, with asterisks when they do not fit: type 100
// shows as ** while -3 just fits. When a face rule fails inside gauss3b, the line carries
// gauss2d's name.
const ErrorCase kCases[] = {
    {"gauss3d_fixed_rule_too_large", [](Buffers& b, int& n) { return g3d(b, n, 7, 3, 1, 1); }, 1000,
     "gauss3d - no. gauss pts  8 dimension  7\n", nullptr, 8, 0},
    {"gauss3d_prism_product_stops_at_capacity", [](Buffers& b, int& n) { return g3d(b, n, 20, 4, 3, 1); },
     1000, "gauss3d - no. gauss pts 21 dimension 20\n", nullptr, 21, 20},
    {"gauss3d_flat_hexa_stops_at_capacity", [](Buffers& b, int& n) { return g3d(b, n, 5, 4, 1, 2); },
     1000, "gauss3d - no. gauss pts  6 dimension  5\n", nullptr, 6, 5},
    {"gauss3d_midplane_prism_too_large", [](Buffers& b, int& n) { return g3d(b, n, 6, 4, 3, 2); }, 1000,
     "gauss3d - no. gauss pts  7 dimension  6\n", nullptr, 7, 0},
    {"gauss3d_tetra_too_large", [](Buffers& b, int& n) { return g3d(b, n, 16, 5, 2, 1); }, 1000,
     "gauss3d - no. gauss pts 17 dimension 16\n", nullptr, 17, 0},
    {"gauss3d_zero_capacity_product", [](Buffers& b, int& n) { return g3d(b, n, 0, 1, 3, 1); }, 1000,
     "gauss3d - no. gauss pts  1 dimension  0\n", nullptr, 1, 0},
    {"gauss3d_negative_capacity", [](Buffers& b, int& n) { return g3d(b, n, -4, 1, 5, 1); }, 1000,
     "gauss3d - no. gauss pts  1 dimension -4\n", nullptr, 1, 0},
    {"gauss3d_tetra_layout2", [](Buffers& b, int& n) { return g3d(b, n, 27, 1, 2, 2); }, 1000,
     "gauss3d - type  2 layout  2 ord. int.  1\n", nullptr, -1, 0},
    {"gauss3d_order6", [](Buffers& b, int& n) { return g3d(b, n, 27, 6, 1, 1); }, 1000,
     "gauss3d - type  1 layout  1 ord. int.  6\n", nullptr, -1, 0},
    {"gauss3d_order0", [](Buffers& b, int& n) { return g3d(b, n, 27, 0, 5, 1); }, 1000,
     "gauss3d - type  5 layout  1 ord. int.  0\n", nullptr, -1, 0},
    {"gauss3d_fields_overflow", [](Buffers& b, int& n) { return g3d(b, n, 27, 5, 100, -3); }, 1000,
     "gauss3d - type ** layout -3 ord. int.  5\n", nullptr, -1, 0},
    {"gauss2d_triangle_order6", [](Buffers& b, int& n) { return g2d(b, n, 9, 6, 2); }, 1000,
     "gauss2d - type  2 ord. int.  6\n", nullptr, -1, 0},
    {"gauss2d_face_type4", [](Buffers& b, int& n) { return g2d(b, n, 9, 1, 4); }, 1000,
     "gauss2d - type  4 ord. int.  1\n", nullptr, -1, 0},
    {"gauss2d_too_large", [](Buffers& b, int& n) { return g2d(b, n, 8, 4, 1); }, 1000,
     "gauss2d - no. of gauss pts  9 dimension  8\n", nullptr, 9, 0},
    {"gauss3b_too_few_faces", [](Buffers& b, int&) { return g3b(b, 9, 1, 3, 4, 5); }, 2000,
     "gauss3b - ielgeom  5 nface  4 req'd nface  5\n", nullptr, -1, 0},
    {"gauss3b_pyramid_layout2", [](Buffers& b, int&) { return g3b(b, 9, 2, 3, 6, 5); }, 1000,
     "gauss3b - type  5 layout  2 order  3\n", nullptr, -1, 0},
    {"gauss3b_type0", [](Buffers& b, int&) { return g3b(b, 9, 1, 3, 6, 0); }, 1000,
     "gauss3b - type  0 layout  1 order  3\n", nullptr, -1, 0},
    {"gauss3b_face_capacity", [](Buffers& b, int&) { return g3b(b, 3, 1, 3, 6, 1); }, 1000,
     "gauss2d - no. of gauss pts  4 dimension  3\n", nullptr, -1, 0},
    {"gauss3b_midplane_prism_capacity", [](Buffers& b, int&) { return g3b(b, 6, 2, 4, 5, 3); }, 1000,
     "gauss2d - no. of gauss pts  7 dimension  6\n", nullptr, -1, 0},
    {"gauss3b_order6", [](Buffers& b, int&) { return g3b(b, 9, 1, 6, 4, 2); }, 1000,
     "gauss2d - type  2 ord. int.  6\n", nullptr, -1, 0},
    {"shape3d_unsupported_pair",
     [](Buffers& b, int&) {
         const double p[1] = {0.1};
         // Starts at 0, not -1: shape3d leaves the flag alone on success, so the expected 2 can
         // only come from the failure path.
         int ierr = 0;
         // The shape values go to b.a and the derivatives to b.w, the arrays the sentinel loop
         // checks. One point is passed, so the one-element p serves as all three coordinates.
         shape3d(b.a, b.w, p, p, p, 8, 1, 3, ierr);
         return ierr;
     },
     2, "", "shape3d - unsupported element; ielgeom  3 ndperl  8", -1, 0},
    {"shape3d_unsupported_type",
     [](Buffers& b, int&) {
         const double p[1] = {0.1};
         int ierr = 0;
         shape3d(b.a, b.w, p, p, p, 5, 1, 6, ierr);
         return ierr;
     },
     2, "", "shape3d - unsupported element; ielgeom  6 ndperl  5", -1, 0},
    {"shape2d_unsupported_pair",
     [](Buffers& b, int&) {
         const double p[1] = {0.1};
         int ierr = -1;
         shape2d(b.a, b.w, p, p, 3, 1, 8, 1, 1, ierr);
         return ierr;
     },
     1000, "shape2d - unsupported element; ielgeom  1 ndperl  3\n", nullptr, -1, 0},
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ErrorPaths : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorPaths, FlagLineAndUntouchedArrays) {
    const ErrorCase& c = GetParam();
    Buffers b;
    int npts = -1;
    testing::internal::CaptureStdout();
    const int ierr = c.call(b, npts);
    // Capture ends before the first expectation, so GoogleTest's own failure text cannot mix with
    // the routine's line.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(out, c.out);
    if (c.msg) {
        EXPECT_STREQ(libmsg(), c.msg);
    }
    if (c.npts >= 0) {
        EXPECT_EQ(npts, c.npts);
    }
    // The loop runs past the routine's capacity to catch overruns. With written = 20, slots 0 to
    // 19 must have changed and 20 to 63 must still hold the sentinel.
    for (int i = 0; i < kSlots; ++i) {
        const bool expectWritten = i < c.written;
        EXPECT_EQ(b.a[i] != kSentinel, expectWritten) << "slot " << i;
        EXPECT_EQ(b.w[i] != kSentinel, expectWritten) << "slot " << i;
        // A written slot needs a change in only one of b and c, but an unwritten slot needs both
        // untouched.
        EXPECT_EQ(b.b[i] != kSentinel || b.c[i] != kSentinel, expectWritten) << "slot " << i;
    }
    // A failing gauss3b must not store counts even for faces that would fit: the mid-plane prism
    // has 3 line points on faces 1 to 3, within capacity 6, yet the 7-point triangle leaves
    // everything at -1.
    for (int f = 0; f < 8; ++f) EXPECT_EQ(b.counts[f], -1);
}

INSTANTIATE_TEST_SUITE_P(RuleAndShapeRoutines, ErrorPaths, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Success keeps shape3d's flag as it was and resets the others' to 0.
TEST(ErrorFlags, SuccessConventions) {
    double N[20], dN[60];
    const double p[1] = {0.0};
    // 5 is none of the flags expected above, so a kept value and a reset to 0 can be told apart.
    int ierr = 5;
    shape3d(N, dN, p, p, p, 20, 1, 4, ierr);
    EXPECT_EQ(ierr, 5);
    ierr = 5;
    shape2d(N, dN, p, p, 8, 1, 8, 1, 3, ierr);
    EXPECT_EQ(ierr, 0);
    double x[27], y[27], z[27], w[27];
    int npts = 0;
    ierr = 5;
    gauss3d(x, y, z, w, 27, npts, 2, 5, 1, ierr);
    EXPECT_EQ(ierr, 0);
    ierr = 5;
    gauss2d(x, y, w, 27, npts, 2, 2, ierr);
    EXPECT_EQ(ierr, 0);
    int npf[6];
    ierr = 5;
    // Capacity 4 is an exact fit: at order 3 both the triangular and the quadrilateral face rules
    // have 4 points.
    gauss3b(x, y, z, w, 4, npf, 1, 3, 6, 5, ierr);
    EXPECT_EQ(ierr, 0);
    // Zero points: nothing to write, no failure.
    ierr = 0;
    shape3d(nullptr, nullptr, nullptr, nullptr, nullptr, 8, 0, 1, ierr);
    EXPECT_EQ(ierr, 0);
}

}  // namespace
