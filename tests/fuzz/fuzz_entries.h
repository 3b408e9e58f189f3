#pragma once
// The entry points our fuzz targets drive: one per file or stored record the game reads. The
// libFuzzer programs (targets/fuzz_main.cpp, the `fuzz` preset) and the regression test
// (fuzz_regression_test.cpp, the normal suite) call the same functions, so every input a fuzzer
// ever found replays exactly as it was found.
//
// Each entry feeds the bytes to the real reader and then checks what must hold of any input: the
// reader never crashes or throws, and a record it accepts writes out and reads back the same.
// A broken property aborts (the fuzzer keeps the input); nothing is printed for refused input.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace hc::fuzz {

using Entry = void (*)(std::string_view input);

struct Target {
  const char* name;  // the target's program name (headcount_fuzz_<name>) and regression folder
  Entry run;
};

// Every target, in a fixed order.
std::span<const Target> Targets();
// The target of that name, or null.
const Target* FindTarget(std::string_view name);

}  // namespace hc::fuzz
