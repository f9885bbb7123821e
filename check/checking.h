#pragma once

// Checks each DESTINATION against the SOURCE, several at once, and tells the
// findings in the order the files were given.

#include "check/options.h"

#include <cstdio>

// The exit status: 0 when no finding is an error, 1 when one is (or, with
// --strict, when there is any finding), 2 when a file could not be read.
// Findings go to `out`, progress and failures to `err`.
int RunChecks(const CheckOptions &options, std::FILE *out, std::FILE *err);
