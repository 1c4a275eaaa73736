// Texts from the tables write a line break as the two characters backslash and n.
#pragma once

#include <string>  // the text

// text with its first maxBreaks backslash-n pairs turned into line breaks; later ones stay as
// they are, so a runaway text cannot grow without end.
std::string BreakLines(const std::string& text, int maxBreaks = 20);
