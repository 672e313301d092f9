"""Reads a Fluent case (and its data file) with VTK's Fluent reader and dumps
what it sees as plain text, for the C++ test to compare against the grid.

usage: vtk_read.py CASE OUT
OUT lines:
  blocks B
  block b points P cells C
  point x y z                      (block 0 only)
  cell b vtktype volume n id...
  array b name components count v...
"""
import resource
import sys

# A damaged file must not make VTK take the machine's memory.
resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))

from vtkmodules.vtkIOGeometry import vtkFLUENTReader  # noqa: E402
from vtkmodules.vtkFiltersVerdict import vtkCellSizeFilter  # noqa: E402


def main():
    case, out_path = sys.argv[1], sys.argv[2]
    reader = vtkFLUENTReader()
    reader.SetFileName(case)
    reader.Update()
    for i in range(reader.GetNumberOfCellArrays()):
        reader.SetCellArrayStatus(reader.GetCellArrayName(i), 1)
    reader.Update()
    data = reader.GetOutput()
    lines = ["blocks %d" % data.GetNumberOfBlocks()]
    for b in range(data.GetNumberOfBlocks()):
        grid = data.GetBlock(b)
        if grid is None:
            lines.append("block %d points 0 cells 0" % b)
            continue
        lines.append("block %d points %d cells %d"
                     % (b, grid.GetNumberOfPoints(), grid.GetNumberOfCells()))
        if b == 0:
            for p in range(grid.GetNumberOfPoints()):
                lines.append("point %r %r %r" % grid.GetPoint(p))
        sizes = vtkCellSizeFilter()
        sizes.SetInputData(grid)
        sizes.SetComputeVertexCount(False)
        sizes.SetComputeLength(False)
        sizes.SetComputeArea(False)
        sizes.SetComputeVolume(True)
        sizes.SetComputeSum(False)
        sizes.Update()
        volumes = sizes.GetOutput().GetCellData().GetArray("Volume")
        for c in range(grid.GetNumberOfCells()):
            cell = grid.GetCell(c)
            ids = [cell.GetPointId(k) for k in range(cell.GetNumberOfPoints())]
            lines.append("cell %d %d %r %d %s" % (b, cell.GetCellType(), volumes.GetValue(c),
                                                  len(ids), " ".join(map(str, ids))))
        cd = grid.GetCellData()
        for a in range(cd.GetNumberOfArrays()):
            arr = cd.GetArray(a)
            values = [arr.GetComponent(t, k) for t in range(arr.GetNumberOfTuples())
                      for k in range(arr.GetNumberOfComponents())]
            lines.append("array %d %s %d %d %s" % (b, arr.GetName(), arr.GetNumberOfComponents(),
                                                    arr.GetNumberOfTuples(),
                                                    " ".join(repr(v) for v in values)))
    with open(out_path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
