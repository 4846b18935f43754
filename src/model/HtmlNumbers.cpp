// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading numbers as browsers read them in COORDS, correctly rounded to the double and the float.
#include "HtmlNumbers.h"

#include "AsciiText.h"

#include <charconv>
#include <string>
#include <system_error>

namespace {

bool isListDelimiter(char c)
{
    return isAsciiWhitespace(c) || c == ',' || c == ';';
}

} // namespace

std::optional<Coordinate> parseCoordinate(std::string_view input)
{
    std::string text;
    std::size_t position = 0;
    const auto atEnd = [&] { return position >= input.size(); };
    const auto digits = [&] {
        while (!atEnd() && isAsciiDigit(input[position]))
            text += input[position++];
    };
    while (!atEnd() && isAsciiWhitespace(input[position]))
        ++position;
    if (atEnd())
        return std::nullopt;
    // Where the number starts and where what the rules read of it ends, and whether the text
    // between is a valid floating-point number as it stands: a "+" or a point without digits
    // before an exponent makes it one only in the plain decimal.
    const std::size_t start = position;
    std::size_t end = position;
    bool validAsWritten = true;
    if (input[position] == '-' || input[position] == '+') {
        if (input[position] == '-')
            text += '-';
        else
            validAsWritten = false;
        ++position;
        if (atEnd())
            return std::nullopt;
    }
    if (input[position] == '.' && position + 1 < input.size() &&
        isAsciiDigit(input[position + 1])) {
        text += '0';
    } else if (isAsciiDigit(input[position])) {
        digits();
        end = position;
    } else {
        return std::nullopt;
    }
    bool barePoint = false;
    if (!atEnd() && input[position] == '.') {
        ++position;
        barePoint = true;
        if (!atEnd() && isAsciiDigit(input[position])) {
            text += '.';
            digits();
            end = position;
            barePoint = false;
        }
    }
    if (!atEnd() && (input[position] == 'e' || input[position] == 'E')) {
        ++position;
        std::string sign;
        if (!atEnd() && (input[position] == '-' || input[position] == '+'))
            sign = input[position++] == '-' ? "-" : "";
        if (!atEnd() && isAsciiDigit(input[position])) {
            text += 'e';
            text += sign;
            digits();
            end = position;
            validAsWritten = validAsWritten && !barePoint;
        }
    }

    Coordinate coordinate;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    // Beyond a double the rules give an error, below its range they give zero: both read as
    // zero in a list of numbers.
    if (std::from_chars(first, last, coordinate.value).ec != std::errc()) {
        coordinate.value = 0;
        coordinate.text = "0";
    } else {
        coordinate.text = validAsWritten ? std::string(input.substr(start, end - start)) : text;
    }
    // The rules know no negative zero.
    if (coordinate.value == 0) {
        coordinate.value = 0;
        coordinate.single = 0.0f;
        return coordinate;
    }
    float single = 0;
    if (std::from_chars(first, last, single).ec == std::errc())
        coordinate.single = single;
    return coordinate;
}

std::vector<Coordinate> parseCoordinateList(std::string_view input)
{
    std::vector<Coordinate> numbers;
    std::size_t position = 0;
    const auto skipDelimiters = [&] {
        while (position < input.size() && isListDelimiter(input[position]))
            ++position;
    };
    skipDelimiters();
    while (position < input.size()) {
        while (position < input.size() && !isListDelimiter(input[position]) &&
               !isAsciiDigit(input[position]) && input[position] != '.' && input[position] != '-') {
            ++position;
        }
        const std::size_t start = position;
        while (position < input.size() && !isListDelimiter(input[position]))
            ++position;
        numbers.push_back(
            parseCoordinate(input.substr(start, position - start)).value_or(Coordinate{0, 0.0f}));
        skipDelimiters();
    }
    return numbers;
}
