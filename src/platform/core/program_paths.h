#pragma once
// Where the program's read-only data lies: beside the executable in the build tree, or in the
// installed data folder (<prefix>/share/headcount next to <prefix>/bin, found from the
// executable, so an installed tree works wherever its prefix is).

#include <filesystem>
#include <vector>

namespace hc {

// The folders that may hold the program's data, in the order they are tried: the executable's
// own folder, then the installed data folder beside it. Empty when the executable is unknown.
std::vector<std::filesystem::path> ProgramDataDirs();
// The first `relative` (a file or folder) that exists in ProgramDataDirs(), else `relative`
// itself (so it is looked up from the current folder).
std::filesystem::path FindProgramData(const std::filesystem::path& relative);

}  // namespace hc
