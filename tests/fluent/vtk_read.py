"""Reads a Fluent case (and its data file) with VTK and prints what it sees, one item per line."""
import resource
import sys

resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))

from vtkmodules.vtkIOGeometry import vtkFLUENTReader  # noqa: E402
from vtkmodules.vtkFiltersVerdict import vtkCellSizeFilter  # noqa: E402

reader = vtkFLUENTReader()
reader.SetFileName(sys.argv[1])
reader.Update()
output = reader.GetOutput()
# One block per cell zone; lines: "block", "points x y z ...", "types ...",
# "volumes ...", "array NAME values ...".
for b in range(output.GetNumberOfBlocks()):
    grid = output.GetBlock(b)
    if grid is None:
        continue
    sizes = vtkCellSizeFilter()
    sizes.SetInputData(grid)
    sizes.SetComputeVolume(True)
    sizes.Update()
    volume = sizes.GetOutput().GetCellData().GetArray("Volume")
    print("block")
    points = grid.GetPoints()
    print("points", " ".join(repr(c) for i in range(grid.GetNumberOfPoints()) for c in points.GetPoint(i)))
    print("types", " ".join(str(grid.GetCellType(i)) for i in range(grid.GetNumberOfCells())))
    print("volumes", " ".join(repr(volume.GetValue(i)) for i in range(grid.GetNumberOfCells())))
    cells = grid.GetCellData()
    for a in range(cells.GetNumberOfArrays()):
        array = cells.GetArray(a)
        print("array", array.GetName(),
              " ".join(repr(array.GetComponent(i, 0)) for i in range(array.GetNumberOfTuples())))
