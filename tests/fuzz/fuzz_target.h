#pragma once
// The entry every fuzz target defines. A clang build links it to libFuzzer; any other build links
// it to replay_main.cpp, which runs it over the files of a corpus as a regression test.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

// Keeps the log quiet while fuzzing: a failure is the expected outcome for most inputs.
void silenceEngineLog();
