// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning a page's bytes into text as a browser does: binary files told apart, then the byte
// order mark, the charset a META declares, or a guess between UTF-8 and windows-1252.
#pragma once

#include "ParsedHtml.h"

#include <QByteArray>
#include <QStringConverter>

#include <optional>

class MapReadControl;

// The encoding the page's byte order mark names, if it starts with one.
std::optional<QStringConverter::Encoding> byteOrderMark(const QByteArray &bytes);
// Whether the bytes are a picture, a PDF, an archive or other data rather than text.
bool isBinary(const QByteArray &bytes);
// The page decoded and parsed: by its byte order mark, else in the encoding it looks like, and
// again in the one its META declares when that is another.
ParsedHtml parsedPage(const QByteArray &bytes, MapReadControl *control);
