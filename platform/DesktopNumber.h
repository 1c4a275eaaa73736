// Numbers typed by people: on the command line and in input scripts.
#pragma once

#include <string>  // the word to read

namespace host {

// The whole word as a finite number; false for anything else ("", "12x", "nan", "1e999").
bool readFiniteNumber(const std::string& word, double& out);

}  // namespace host
