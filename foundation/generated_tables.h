#pragma once
// What the build-time table generators share: the source file named on their
// command line, and tables written into it as constant arrays.
#include <cstdio>

// Writes "extern const Declaration; const Declaration = {...};" with Count
// values, 32 a line.
template <typename T>
void WriteConstantTable(FILE* out, const char* declaration, const T* values, size_t count) {
  std::fprintf(out, "extern const %s;\nconst %s = {", declaration, declaration);
  for (size_t i = 0; i < count; ++i)
    std::fprintf(out, "%s%lld", i == 0 ? "" : i % 32 == 0 ? ",\n" : ",", static_cast<long long>(values[i]));
  std::fprintf(out, "};\n");
}

// Opens the output file a generator's only argument names, saying why not
// (and answering null) when it cannot.
inline FILE* OpenGeneratedSource(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
    return nullptr;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) std::perror(argv[1]);
  return out;
}
