// One libFuzzer program per target: HEADCOUNT_FUZZ_TARGET names the entry (fuzz_entries.h).

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The name is looked up on the first input and kept for the run, so a misspelt target stops the
  // program at once instead of leaving a fuzzer that exercises nothing.
  static const hc::fuzz::Target* target = [] {
    const hc::fuzz::Target* t = hc::fuzz::FindTarget(HEADCOUNT_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "no fuzz target named %s\n", HEADCOUNT_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  target->run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
