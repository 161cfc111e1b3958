#pragma once

#include "grid/dot_grid.h"

#include <cstddef>
#include <string>

namespace vexa {

/// Bytes in a dot file of an N x N grid: 3 per dot, no header.
constexpr std::size_t DotFileSize(int gridSize)
{
    return 3 * std::size_t(gridSize) * std::size_t(gridSize);
}

/// Appends the dot file of the grid: rows top to bottom, columns left to right, blue byte first.
void WriteDotFile(std::string &out, const DotGrid &grid);

/// Sets every dot from a complete dot file of DotFileSize(grid.GridSize) bytes.
void ReadDotFile(const unsigned char *bytes, DotGrid &grid);

/// Reads the dot file at path into the grid. Only a regular file of exactly the right length is
/// read; otherwise the dots stay as they were and error says why, naming the path.
bool LoadDotFile(const std::string &path, DotGrid &grid, std::string &error);

} // namespace vexa
