/*
 * Locates data by reading the /proc/self/exe link on each call and probing the folders derived
 * from it.
 */
#include "platform/core/program_paths.h"

#include <system_error>

namespace hc {

std::vector<std::filesystem::path> ProgramDataDirs() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  const std::filesystem::path bin = exe.parent_path();
  // An executable at /opt/x/bin/game gives /opt/x/bin, then /opt/x/share/headcount.
  return {bin, bin.parent_path() / "share" / "headcount"};
}

std::filesystem::path FindProgramData(const std::filesystem::path& relative) {
  std::error_code ec;
  for (const std::filesystem::path& dir : ProgramDataDirs())
    if (std::filesystem::exists(dir / relative, ec)) return dir / relative;
  return relative;
}

}  // namespace hc
