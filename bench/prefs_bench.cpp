// Cost of opening the preferences store with 10^3 to 10^6 keys (read, parse, every key taken in),
// and of one flush of it: both must grow with the keys alone, so a store that grew large still
// starts the game at once. The set-up checks that every key was read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {
namespace {

// A folder holding a store of `keys` keys, removed afterwards.
class StoreOnDisk {
 public:
  explicit StoreOnDisk(int64_t keys)
      : _dir(std::filesystem::temp_directory_path() /
             ("headcount-bench-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(keys))) {
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    std::ofstream out(_dir / Prefs::FILE_NAME, std::ios::binary);
    out << "{";
    for (int64_t i = 0; i < keys; ++i) out << (i ? ",\n " : "\n ") << "\"key" << i << "\": " << i;
    out << "\n}";
  }
  ~StoreOnDisk() {
    Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  const std::filesystem::path& dir() const { return _dir; }

 private:
  std::filesystem::path _dir;
};

void BM_PrefsOpen(benchmark::State& state) {
  const int64_t keys = state.range(0);
  StoreOnDisk store(keys);
  for (auto _ : state) {
    Prefs::Open(store.dir());
    benchmark::DoNotOptimize(Prefs::HasKey("key0"));
  }
  if (Prefs::GetInt("key" + std::to_string(keys - 1), -1) != keys - 1)
    state.SkipWithError("the store did not read every key");
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_PrefsOpen)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

void BM_PrefsFlush(benchmark::State& state) {
  const int64_t keys = state.range(0);
  StoreOnDisk store(keys);
  Prefs::Open(store.dir());
  int value = 0;
  for (auto _ : state) {
    Prefs::SetInt("key0", ++value);
    if (!Prefs::Flush()) state.SkipWithError("the store was not written");
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(BM_PrefsFlush)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hc
