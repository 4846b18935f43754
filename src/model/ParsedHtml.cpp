// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing a page's text with gumbo: control characters carried through the parser disguised, and
// a page nested absurdly deep refused before the parse.
#include "ParsedHtml.h"

#include <QChar>
#include <QCoreApplication>

#include <algorithm>

namespace {

// Gumbo replaces the control characters of a page with U+FFFD, where the HTML standard and
// browsers keep them: a NEL (U+0085) in an alt text would not come back from a saved page. So
// they pass through the parser disguised as private-use characters of plane 16, and are
// unmasked in every text taken from the tree; unless the page uses that plane itself.
constexpr char32_t disguiseOffset = 0x100000;

bool isReplacedControl(char16_t c)
{
    const bool whitespace = c == '\t' || c == '\n' || c == '\f' || c == '\r';
    // A NUL is replaced by the standard too.
    return (c >= 0x01 && c <= 0x1F && !whitespace) || (c >= 0x7F && c <= 0x9F);
}

bool isPlaneSixteenHighSurrogate(char16_t c)
{
    return c >= 0xDBC0 && c <= 0xDBFF;
}

} // namespace

ParsedHtml::ParsedHtml(const QString &text, MapReadControl *control)
{
    const bool hasControls = std::any_of(text.cbegin(), text.cend(),
                                         [](QChar c) { return isReplacedControl(c.unicode()); });
    const bool usesPlaneSixteen = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return isPlaneSixteenHighSurrogate(c.unicode());
    });
    m_disguised = hasControls && !usesPlaneSixteen;
    m_utf8 = (m_disguised ? disguised(text) : text).toUtf8();

    const std::string_view utf8(m_utf8.constData(), std::size_t(m_utf8.size()));
    // The parser's time grows with the square of the depth: a page nested absurdly deep is
    // refused before it starts.
    if (estimatedNesting(utf8, MaxMapNesting) > MaxMapNesting) {
        m_failure = failure(MapPageError::TooDeep);
        return;
    }
    m_tree.emplace(utf8, control);
    if (m_tree->outcome() == HtmlTree::Outcome::Cancelled)
        m_failure.cancelled = true;
    else if (m_tree->outcome() == HtmlTree::Outcome::OutOfMemory)
        m_failure = failure(MapPageError::NoMemory);
}

QString ParsedHtml::text(std::string_view utf8) const
{
    QString result = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (m_disguised)
        unmask(result);
    return result;
}

QString ParsedHtml::attributeText(const GumboNode *element, const char *name) const
{
    return text(attribute(element, name).value_or(std::string_view()));
}

std::vector<PlaceInPage> ParsedHtml::placesOf(const std::vector<const GumboNode *> &elements) const
{
    std::vector<PlaceInPage> places(elements.size());
    // (byte offset of the start tag, element) in the order of the text.
    std::vector<std::pair<std::size_t, std::size_t>> starts;
    starts.reserve(elements.size());
    const char *const begin = m_utf8.constData();
    const char *const end = begin + m_utf8.size();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const char *tag = elements[i]->v.element.original_tag.data;
        if (tag && tag >= begin && tag < end)
            starts.emplace_back(std::size_t(tag - begin), i);
    }
    std::sort(starts.begin(), starts.end());

    // The text is the page's own, decoded: each code point of it is one character of the page
    // as written, a disguised control character included.
    PlaceInPage at{1, 1};
    std::size_t position = 0;
    for (const auto &[offset, element] : starts) {
        for (; position < offset; ++position) {
            const char c = begin[position];
            if (c == '\r' || c == '\n') {
                if (c == '\r' && position + 1 < offset && begin[position + 1] == '\n')
                    ++position;
                ++at.line;
                at.column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++at.column;
            }
        }
        places[element] = at;
    }
    return places;
}

MapPageReading ParsedHtml::failure(const char *message)
{
    MapPageReading reading;
    reading.error = QCoreApplication::translate("MapPage", message);
    return reading;
}

QString ParsedHtml::disguised(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (isReplacedControl(c.unicode())) {
            const char32_t mask = disguiseOffset + c.unicode();
            result += QChar(QChar::highSurrogate(mask));
            result += QChar(QChar::lowSurrogate(mask));
        } else {
            result += c;
        }
    }
    return result;
}

void ParsedHtml::unmask(QString &text)
{
    qsizetype to = 0;
    for (qsizetype from = 0; from < text.size(); ++from, ++to) {
        QChar c = text.at(from);
        if (c.isHighSurrogate() && from + 1 < text.size() && text.at(from + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text.at(from + 1));
            if (code >= disguiseOffset && isReplacedControl(char16_t(code - disguiseOffset))) {
                c = QChar(char16_t(code - disguiseOffset));
                ++from;
            }
        }
        text[to] = c;
    }
    text.truncate(to);
}
