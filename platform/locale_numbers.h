#pragma once
// What the user's locale says about writing numbers.

// The decimal separator of the numeric locale the environment names (LC_ALL,
// then LC_NUMERIC, then LANG, the first one set and not empty); 0 when the
// locale has none that fits in one byte.
char SystemDecimalSeparator();
