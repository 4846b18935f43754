// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterReferences.h"

#include "AsciiText.h"
#include "ParsedHtml.h"

namespace {

// The attribute value a browser reads from `value` written between double quotes. The value
// holds no quote, so it cannot end the attribute early.
QString parsedAttribute(const QString &value)
{
    const ParsedHtml page(QLatin1String("<a href=\"") + value + QLatin1String("\">"), nullptr);
    QString read = value;
    if (page.parsed()) {
        bool found = false;
        forEachElement(page.root(), [&](const GumboNode *node) {
            if (!found && isHtmlElement(node, GUMBO_TAG_A) && attribute(node, "href")) {
                found = true;
                read = page.attributeText(node, "href");
            }
        });
    }
    return read;
}

// The characters a browser looks at to decide what an ampersand starts; the first character
// past them ends any reference, and parses as the closing quote would.
bool mayContinueReference(QChar c)
{
    return isAsciiAlphanumeric(c) || c == QLatin1Char('#') || c == QLatin1Char(';') ||
           c == QLatin1Char('=');
}

} // namespace

QList<DecodedReference> decodedReferences(const QString &text)
{
    QList<DecodedReference> references;
    qsizetype start = text.indexOf(QLatin1Char('&'));
    while (start >= 0) {
        qsizetype end = start + 1;
        while (end < text.size() && mayContinueReference(text.at(end)))
            ++end;
        // Each ampersand alone, with just the characters that decide what it starts, so that
        // the parser's answer tells exactly which reference changed.
        const QString written = text.mid(start, end - start);
        if (written.size() > 1) {
            const QString read = parsedAttribute(written);
            if (read != written) {
                // The parser replaces the reference at the front and leaves the rest.
                qsizetype kept = 0;
                while (kept < read.size() && kept < written.size() - 1 &&
                       read.at(read.size() - 1 - kept) == written.at(written.size() - 1 - kept))
                    ++kept;
                references.append(
                    {written.left(written.size() - kept), read.left(read.size() - kept)});
            }
        }
        start = text.indexOf(QLatin1Char('&'), end);
    }
    return references;
}
