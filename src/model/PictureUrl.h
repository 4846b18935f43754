// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Resolving a page's picture source to a local file as a browser resolves the URL.
#pragma once

#include <QString>

// The local file a picture source of a page stands for, resolved against the page's own file as
// a browser resolves it (percent-encoding decoded). Empty when the source is remote (http:,
// data:, ...) or empty.
QString picturePathFor(const QString &pageFile, const QString &pictureSource);

// Why a map's picture cannot be had, in a sentence: the page names none, its source is no local
// file (`path` empty), or nothing is at `path`, the local file it stands for.
QString missingPictureText(const QString &pictureSource, const QString &path);

// What the URL standard takes out of a URL before reading it: surrounding spaces and controls,
// and tabs and line breaks anywhere.
QString urlInput(const QString &source);
// Whether the URL starts with a scheme ("http:", "file:", "data:"), as the URL standard reads one.
bool hasScheme(const QString &input);
