#!/usr/bin/env bash
# Makes the Fluent fixtures of this directory with OpenFOAM (Debian's openfoam
# package), a writer that is not ours: two tiny blockMesh cases, converted by
# foamMeshToFluent (case) and foamDataToFluent (data). Run by hand once; the
# tests only read the committed files.
#   box:   3 x 2 x 2 graded hexahedra, patches inlet, outlet and walls
#   wedge: one block with a collapsed side: 8 hexahedra and 4 prisms
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
set +u
source /usr/share/openfoam/etc/bashrc
set -u
work=${FIXTURE_WORK:-$(mktemp -d)}
[ -n "${FIXTURE_WORK:-}" ] || trap 'rm -rf "$work"' EXIT

header() {  # class object
    cat <<EOT
FoamFile { version 2.0; format ascii; class $1; object $2; }
EOT
}

make_case() {  # name vertices blocks boundary
    local c="$work/$1"
    mkdir -p "$c/system" "$c/constant" "$c/0"
    { header dictionary controlDict
      echo 'application icoFoam; startFrom startTime; startTime 0; stopAt endTime; endTime 1;'
      echo 'deltaT 1; writeControl timeStep; writeInterval 1;'; } > "$c/system/controlDict"
    { header dictionary fvSchemes
      echo 'ddtSchemes {default Euler;} gradSchemes {default Gauss linear;}'
      echo 'divSchemes {default none;} laplacianSchemes {default Gauss linear corrected;}'
      echo 'interpolationSchemes {default linear;} snGradSchemes {default corrected;}'; } > "$c/system/fvSchemes"
    { header dictionary fvSolution; echo 'solvers {}'; } > "$c/system/fvSolution"
    { header dictionary foamDataToFluentDict; echo 'p 1; U 2; T 3;'; } > "$c/system/foamDataToFluentDict"
    { header dictionary blockMeshDict
      echo 'convertToMeters 1;'
      echo "vertices ( $2 );"
      echo "blocks ( $3 );"
      echo 'edges ();'
      echo "boundary ( $4 );"
      echo 'defaultPatch { name sides; type wall; }'; } > "$c/system/blockMeshDict"
    (cd "$c" && blockMesh > log.blockMesh && (checkMesh > log.checkMesh || true))
}

# Cell-centred fields that vary from cell to cell: p = 100 + i, U = (i, 2i, -i),
# T = 300 + i / 10, written as internal fields of time 0.
write_fields() {  # name
    local c="$work/$1"
    local n
    n=$(sed -n 's/^ *cells: *\([0-9]*\).*/\1/p' "$c/log.checkMesh" | head -1)
    local patches
    patches=$(awk '/^\(/{f=1;next} f&&/^ *[A-Za-z_]+ *$/{print $1}' "$c/constant/polyMesh/boundary")
    local bc=""
    for p in $patches; do bc="$bc $p { type zeroGradient; }"; done
    { header volScalarField p; echo 'dimensions [0 2 -2 0 0 0 0];'
      echo "internalField nonuniform List<scalar> $n ("; for ((i=0;i<n;i++)); do echo "$((100+i))"; done; echo ');'
      echo "boundaryField { $bc }"; } > "$c/0/p"
    { header volVectorField U; echo 'dimensions [0 1 -1 0 0 0 0];'
      echo "internalField nonuniform List<vector> $n ("; for ((i=0;i<n;i++)); do echo "($i $((2*i)) -$i)"; done; echo ');'
      echo "boundaryField { $bc }"; } > "$c/0/U"
    { header volScalarField T; echo 'dimensions [0 0 0 1 0 0 0];'
      echo "internalField nonuniform List<scalar> $n ("; for ((i=0;i<n;i++)); do echo "$((300+i/10)).$((i%10))"; done; echo ');'
      echo "boundaryField { $bc }"; } > "$c/0/T"
}

convert() {  # name
    local c="$work/$1"
    (cd "$c" && foamMeshToFluent > log.mesh && foamDataToFluent -time 0 > log.data)
    cp "$c/fluentInterface/$1.msh" "$here/$1.cas"
    cp "$c/fluentInterface/${1}0.dat" "$here/$1.dat"
}

make_case box \
    '(0 0 0) (3 0 0) (3 2 0) (0 2 0) (0 0 2) (3 0 2) (3 2 2) (0 2 2)' \
    'hex (0 1 2 3 4 5 6 7) (3 2 2) simpleGrading (2 1 0.5)' \
    'inlet { type patch; faces ((0 4 7 3)); } outlet { type patch; faces ((1 2 6 5)); }
     walls { type wall; faces ((0 1 5 4) (3 7 6 2) (0 3 2 1) (4 5 6 7)); }'
make_case wedge \
    '(0 0 0) (1 0 0) (0.5 1 0) (0 0 1) (1 0 1) (0.5 1 1)' \
    'hex (0 1 2 2 3 4 5 5) (2 3 2) simpleGrading (1 1 1)' \
    ''
for name in box wedge; do
    write_fields "$name"
    convert "$name"
done
echo "wrote box.cas box.dat wedge.cas wedge.dat in $here"
