// Numbers as the save file writes and reads them, and conversions that clamp instead of
// overflowing (a damaged save or table must not reach undefined behaviour).
#pragma once

#include <string>  // number texts

// Reads leading whitespace, an optional sign and digits, as scanf's %d does; 0 when there are
// no digits. Values past the int range clamp to it.
int ReadIntText(const std::string& text);
// Reads a leading number as scanf's %f does; 0 when there is none or it is out of range.
float ReadFloatText(const std::string& text);
// A float as a default-formatted stream writes it: six significant digits, 1.0 as "1".
std::string FloatText(float value);

int ClampToInt(long long value);
// Truncates toward zero; NaN gives 0, values past the int range clamp to it.
int TruncToInt(double value);
