// Writes the shipped sample: a mixed box grid and a flow solution on it.
#include <cmath>
#include <cstdio>
#include <string>

#include "TalvenWriter.h"

using namespace talven_test;

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "samples";

    BoxOptions box;
    box.nx = 6;
    box.ny = 5;
    box.nz = 4;
    box.mixed = true;
    // Inlet, outlet, two walls and two symmetry planes.
    const int ids[6] = {1001, 3001, 2001, 4001, 2002, 4002};
    for (int i = 0; i < 6; ++i) box.ids[i] = ids[i];
    GridSpec grid = makeBoxGrid(box);
    grid.charlen = 1.0;
    grid.arearef = 30.0;
    grid.descriptor = "sample mixed box 6x5x4";

    const std::vector<std::string> keys = {"PRES", "DENS", "XVEL", "YVEL", "ZVEL", "TEMP"};
    SolutionSpec sol = makeSolution(grid, keys);
    // Free stream: RGAS GAMMA TINF PINF MACHINF VELX VELY VELZ VELINF HINF XKEINF
    // RHOINF P0INF ZMUINF REINF PRINFND ENTRINF LENINF.
    const double tinf = 288.15, pinf = 101325.0, rgas = 287.05, gamma = 1.4, mach = 0.3;
    const double rho = pinf / (rgas * tinf);
    const double vel = mach * std::sqrt(gamma * rgas * tinf);
    const double p0 = pinf * std::pow(1.0 + 0.5 * (gamma - 1.0) * mach * mach, gamma / (gamma - 1.0));
    const double mu = 1.789e-5;
    sol.globals = {rgas, gamma, tinf, pinf, mach, vel, 0.0, 0.0, vel,
                   gamma / (gamma - 1.0) * rgas * tinf + 0.5 * vel * vel, 1e-3 * vel * vel, rho, p0,
                   mu, rho * vel * grid.charlen / mu, 0.72, 0.0, grid.charlen};

    // A smooth flow through the box: x velocity grows along x, a small swirl.
    const int n = grid.nodeCount();
    for (int i = 0; i < n; ++i) {
        const double x = grid.xyz[3 * i], y = grid.xyz[3 * i + 1], z = grid.xyz[3 * i + 2];
        const double u = vel * (1.0 + 0.05 * x);
        const double v = 0.02 * vel * std::sin(0.5 * z);
        const double w = 0.02 * vel * std::cos(0.5 * y);
        const double t = tinf * (1.0 - 0.01 * x);
        const double p = pinf * (1.0 - 0.02 * x + 0.001 * y);
        sol.data[0][i] = p;
        sol.data[1][i] = p / (rgas * t);
        sol.data[2][i] = u;
        sol.data[3][i] = v;
        sol.data[4][i] = w;
        sol.data[5][i] = t;
    }

    const std::string gridPath = dir + "/sample.grd", solPath = dir + "/sample.sol";
    if (!writeGrid(gridPath, grid, Encoding::BinaryLittle) ||
        !writeSolution(solPath, sol, Encoding::BinaryLittle)) {
        std::fprintf(stderr, "make_samples: cannot write %s or %s\n", gridPath.c_str(), solPath.c_str());
        return 1;
    }
    std::printf("Wrote %s (%d nodes, %d cells, %zu boundary faces) and %s (%zu fields)\n",
                gridPath.c_str(), n, grid.cellCount(), grid.jbound.size() / 3, solPath.c_str(),
                keys.size());
    return 0;
}
