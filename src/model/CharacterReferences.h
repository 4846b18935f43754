// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Which ampersands in an attribute value a browser reads as character references, found by
// asking the parser rather than by a table of our own.
#pragma once

#include <QList>
#include <QString>

// What a browser makes of `text` written as an attribute value as Get HTML writes it: each
// character reference it decodes, as the text had it and as the browser reads it.
struct DecodedReference
{
    QString written;
    QString read;

    bool operator==(const DecodedReference &) const = default;
};
QList<DecodedReference> decodedReferences(const QString &text);
