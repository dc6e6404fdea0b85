#pragma once

#include <string>

/// Numbers as written on the command line, in scripts and in window.ini:
/// the whole text must be the number (no blanks, no trailing junk).

/// A whole number in base 10; false when the text is not one or overflows a long.
bool readWholeNumber(const std::string& text, long& out);
/// A finite decimal number; false when the text is not one.
bool readNumber(const std::string& text, double& out);
