// Every input kept for the fuzz targets (the seeds and whatever a fuzzer found) replays through
// the same entry points in the normal suite, so a fault found once stays fixed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(HEADCOUNT_SOURCE_DIR) / "tests" / "fuzz";

std::vector<fs::path> KeptInputs(const std::string& target) {
  std::vector<fs::path> files;
  for (const char* folder : {"seeds", "regressions"}) {
    const fs::path dir = kFuzzDir / folder / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FuzzRegression : public ::testing::TestWithParam<fuzz::Target> {
 protected:
  void TearDown() override {
    Prefs::Close();
    Log::SetSink({});
    Log::SetMinimumLevel(LogLevel::Info);
  }
};

TEST_P(FuzzRegression, KeptInputsReplayCleanly) {
  const fuzz::Target& target = GetParam();
  const std::vector<fs::path> inputs = KeptInputs(target.name);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    // A broken property aborts the test program: the input is named in the trace above.
    target.run(Bytes(input));
  }
  // The inputs that once broke the readers, written here so that they replay even before a
  // fuzzer run kept them: a stored number beyond any int, a huge grid, an entity far outside.
  static const char* const kKnown[] = {
      R"({"records":[{"levelIndex":1,"totalScore":1.8e21}]})",
      R"({"unlockedItemsTypes":[0,1e30],"unlockedItemsIndices":[0,1]})",
      R"({"LastSelectedAbility":1e300,"activeIndex":[1e30]})",
      R"({"_coins": 1e300, "volume": 1e300, "_challengeLevelIndex": 99999999999})",
      R"({"width":2147483647,"height":2147483647})",
      R"({"width":3,"height":3,"entities":[{"type":1,"position":{"x":-2147483648,"y":0},"direction":0,"count":0}]})",
  };
  for (const char* text : kKnown) target.run(text);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(fuzz::Targets().begin(), fuzz::Targets().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hc
