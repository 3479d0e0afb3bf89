#pragma once
// Checks that a benchmark pair did the same work: a decode pair records
// whether both sides gave the same pixels (or the largest difference), once,
// outside the timed loop. The shared main prints every check after the
// ratios, so one run shows both.
#include <string>

// Records Text under Group (the pair's name without the side, such as
// "JpegDecode/baseline420"). A later check of the same group replaces it.
void ReportCheck(const std::string& group, const std::string& text);

// The first call for Group answers true, every later one false: the check
// runs once however often the benchmark is repeated.
bool FirstCheck(const std::string& group);
