#pragma once
// What the fuzz targets share: a scratch folder for inputs that must be files,
// and a quiet log (the readers log every oddity they meet, which would drown
// the fuzzer's own output).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// A folder of this process's own under the temporary folder, made on first use.
const std::string& scratchFolder();
// Writes the bytes to a file below the scratch folder and returns its full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);
// Drops every log line from now on.
void silenceLog();

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
