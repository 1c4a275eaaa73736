// One libFuzzer program per reader: BRIMVALE_FUZZ_TARGET names the entry of tests/fuzz.
#include <cstddef>  // sizes
#include <cstdint>  // bytes

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::BRIMVALE_FUZZ_TARGET(data, size); }
