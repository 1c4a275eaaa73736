// The balance table as a picture: per stage or floor, the median battle seconds (upper panel)
// and the mean tries (lower panel) against the stage number, one coloured series per campaign
// (normal, hard) and per dungeon, as an SVG file any browser opens.
#pragma once

#include <string>  // the file, errors
#include <vector>  // rows

#include "BalanceRecord.h"

// False with a reason when the file cannot be written.
bool WriteBalancePlot(const std::string& path, const std::vector<BalanceRow>& rows, std::string& error);
