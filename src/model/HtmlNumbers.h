// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// HTML's rules for reading numbers and lists of numbers, which browsers read an AREA's COORDS
// with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Coordinate
{
    double value = 0;
    // The nearest float, as a Single cell holds it; empty when the number is beyond a float.
    std::optional<float> single;
    // The number as the page wrote it where that is itself a valid floating-point number
    // ("10.50", "1E3", ".5"), else the plain decimal the rules read from it ("5" of "+5." or
    // "5px"), so that writing it back changes neither what a browser reads nor the page's
    // text; empty for a number that reads as zero because it could not be read.
    std::string text{};
};

// One number by the HTML standard's rules for parsing floating-point number values, or
// nothing where those rules give an error. The rules' digits are gathered into a plain decimal
// text first, so that the double and the float each come out correctly rounded from it, and a
// Single written as its shortest text reads back as the same float.
std::optional<Coordinate> parseCoordinate(std::string_view input);

// The HTML standard's rules for parsing a list of floating-point numbers, which browsers read
// COORDS with: any run of spaces, commas and semicolons separates numbers, leading junk before
// a number is skipped, and a number that cannot be read counts as zero.
std::vector<Coordinate> parseCoordinateList(std::string_view input);
