// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapPage.h"

#include "HtmlTree.h"
#include "MapExport.h"
#include "MapReadControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>
#include <QUrl>

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool startsWith(const QByteArray &bytes, std::string_view prefix)
{
    return bytes.startsWith(QByteArrayView(prefix.data(), qsizetype(prefix.size())));
}

std::optional<QStringConverter::Encoding> byteOrderMark(const QByteArray &bytes)
{
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\xEF\xBB\xBF"sv))
        return QStringConverter::Utf8;
    if (startsWith(bytes, "\xFE\xFF"sv))
        return QStringConverter::Utf16BE;
    if (startsWith(bytes, "\xFF\xFE"sv))
        return QStringConverter::Utf16LE;
    return std::nullopt;
}

bool isBinary(const QByteArray &bytes)
{
    using namespace std::string_view_literals;
    // Pictures are the likeliest mistake in a program that opens pictures too; archives and
    // PDF files are what web pages get saved as besides HTML.
    static constexpr std::array signatures = {
        "\x89PNG\r\n\x1A\n"sv, "\xFF\xD8\xFF"sv, "GIF87a"sv, "GIF89a"sv, "%PDF-"sv,
        "PK\x03\x04"sv,        "\x1F\x8B"sv,
    };
    for (std::string_view signature : signatures) {
        if (startsWith(bytes, signature))
            return true;
    }
    if (startsWith(bytes, "RIFF"sv) && bytes.mid(8, 4) == "WEBP")
        return true;
    // Only NUL tells text from data: other control bytes turn up in old pages, such as the
    // Ctrl+Z that DOS editors put at the end of a file.
    constexpr qsizetype sniffedLength = 8192;
    return bytes.left(sniffedLength).contains('\0');
}

std::optional<std::string_view> attribute(const GumboNode *element, const char *name)
{
    const GumboAttribute *found = gumbo_get_attribute(&element->v.element.attributes, name);
    if (!found)
        return std::nullopt;
    return std::string_view(found->value);
}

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

// Gumbo's tree, together with the UTF-8 text it points into; or why there is none.
class ParsedHtml
{
public:
    ParsedHtml(const QString &text, MapReadControl *control)
    {
        const bool hasControls = std::any_of(
            text.cbegin(), text.cend(), [](QChar c) { return isReplacedControl(c.unicode()); });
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

    // Whether there is a tree to read; else failure() says why not.
    bool parsed() const { return m_failure.error.isEmpty() && !m_failure.cancelled; }
    const MapPageReading &failure() const { return m_failure; }

    const GumboNode *root() const { return m_tree->output()->document; }
    // The text gumbo parsed, which the tree's original texts point into.
    std::string_view source() const
    {
        return std::string_view(m_utf8.constData(), std::size_t(m_utf8.size()));
    }

    // A piece of the parsed text or of the tree's strings, as the page had it.
    QString text(std::string_view utf8) const
    {
        QString result = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        if (m_disguised)
            unmask(result);
        return result;
    }

    QString attributeText(const GumboNode *element, const char *name) const
    {
        return text(attribute(element, name).value_or(std::string_view()));
    }

private:
    static MapPageReading failure(const char *message)
    {
        MapPageReading reading;
        reading.error = QCoreApplication::translate("MapPage", message);
        return reading;
    }

    static QString disguised(const QString &text)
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

    static void unmask(QString &text)
    {
        qsizetype to = 0;
        for (qsizetype from = 0; from < text.size(); ++from, ++to) {
            QChar c = text.at(from);
            if (c.isHighSurrogate() && from + 1 < text.size() &&
                text.at(from + 1).isLowSurrogate()) {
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

    QByteArray m_utf8;
    bool m_disguised = false;
    std::optional<HtmlTree> m_tree;
    MapPageReading m_failure;
};

bool isHtmlElement(const GumboNode *node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// Calls visit(node) for every element below start in document order. A template's contents
// are skipped: browsers keep them out of the document, so their maps apply to nothing. The walk
// keeps its own stack, as pages can nest elements deeper than a call stack goes.
template <typename Visit> void forEachElement(const GumboNode *start, Visit visit)
{
    std::vector<const GumboNode *> pending;
    const auto pushChildren = [&](const GumboNode *node) {
        const GumboVector &children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        for (unsigned int i = children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode *>(children.data[i - 1]));
    };
    pushChildren(start);
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        visit(node);
        pushChildren(node);
    }
}

bool isAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// The charset named in a meta element's content ("text/html; charset=windows-1252"), by the
// HTML standard's algorithm for extracting a character encoding from a meta element.
std::optional<std::string_view> charsetInContent(std::string_view content)
{
    std::size_t position = 0;
    while (true) {
        std::size_t found = std::string_view::npos;
        for (std::size_t i = position; i + 7 <= content.size(); ++i) {
            if (equalsIgnoringAsciiCase(content.substr(i, 7), "charset")) {
                found = i;
                break;
            }
        }
        if (found == std::string_view::npos)
            return std::nullopt;
        position = found + 7;
        while (position < content.size() && isAsciiWhitespace(content[position]))
            ++position;
        if (position < content.size() && content[position] == '=')
            break;
    }
    ++position;
    while (position < content.size() && isAsciiWhitespace(content[position]))
        ++position;
    if (position == content.size())
        return std::nullopt;
    const char quote = content[position];
    if (quote == '"' || quote == '\'') {
        const std::size_t end = content.find(quote, position + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        return content.substr(position + 1, end - position - 1);
    }
    std::size_t end = position;
    while (end < content.size() && !isAsciiWhitespace(content[end]) && content[end] != ';')
        ++end;
    return content.substr(position, end - position);
}

// The labels of the Encoding Standard, each with the name of its encoding. A label that is not
// here names no encoding a browser knows, UTF-7 among them, and a browser ignores it.
struct EncodingLabel
{
    std::string_view label;
    std::string_view encoding;
};
constexpr std::array encodingLabels = std::to_array<EncodingLabel>({
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"x-unicode20utf8", "UTF-8"},
    {"866", "IBM866"},
    {"cp866", "IBM866"},
    {"csibm866", "IBM866"},
    {"ibm866", "IBM866"},
    {"csisolatin2", "ISO-8859-2"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso88592", "ISO-8859-2"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"l2", "ISO-8859-2"},
    {"latin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso88593", "ISO-8859-3"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"l3", "ISO-8859-3"},
    {"latin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso88594", "ISO-8859-4"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"l4", "ISO-8859-4"},
    {"latin4", "ISO-8859-4"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"cyrillic", "ISO-8859-5"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso88595", "ISO-8859-5"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"arabic", "ISO-8859-6"},
    {"asmo-708", "ISO-8859-6"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"ecma-114", "ISO-8859-6"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso88596", "ISO-8859-6"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"csisolatingreek", "ISO-8859-7"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso88597", "ISO-8859-7"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"csiso88598e", "ISO-8859-8"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso88598", "ISO-8859-8"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"visual", "ISO-8859-8"},
    // Logical order differs from visual order only in how the text is shown, not in its
    // characters.
    {"csiso88598i", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8"},
    {"logical", "ISO-8859-8"},
    {"csisolatin6", "ISO-8859-10"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso885910", "ISO-8859-10"},
    {"l6", "ISO-8859-10"},
    {"latin6", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso885913", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso885914", "ISO-8859-14"},
    {"csisolatin9", "ISO-8859-15"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso885915", "ISO-8859-15"},
    {"iso_8859-15", "ISO-8859-15"},
    {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"cskoi8r", "KOI8-R"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8_r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"csmacintosh", "macintosh"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"x-mac-roman", "macintosh"},
    {"dos-874", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"},
    {"tis-620", "windows-874"},
    {"windows-874", "windows-874"},
    {"cp1250", "windows-1250"},
    {"windows-1250", "windows-1250"},
    {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"windows-1251", "windows-1251"},
    {"x-cp1251", "windows-1251"},
    // Latin-1 and ASCII are windows-1252 to a browser.
    {"ansi_x3.4-1968", "windows-1252"},
    {"ascii", "windows-1252"},
    {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"},
    {"csisolatin1", "windows-1252"},
    {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"},
    {"iso-ir-100", "windows-1252"},
    {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"},
    {"latin1", "windows-1252"},
    {"us-ascii", "windows-1252"},
    {"windows-1252", "windows-1252"},
    {"x-cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"windows-1253", "windows-1253"},
    {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"csisolatin5", "windows-1254"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-148", "windows-1254"},
    {"iso8859-9", "windows-1254"},
    {"iso88599", "windows-1254"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"l5", "windows-1254"},
    {"latin5", "windows-1254"},
    {"windows-1254", "windows-1254"},
    {"x-cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"windows-1255", "windows-1255"},
    {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"windows-1256", "windows-1256"},
    {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"windows-1257", "windows-1257"},
    {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"windows-1258", "windows-1258"},
    {"x-cp1258", "windows-1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"chinese", "GBK"},
    {"csgb2312", "GBK"},
    {"csiso58gb231280", "GBK"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"iso-ir-58", "GBK"},
    {"x-gbk", "GBK"},
    {"gb18030", "GB18030"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"cn-big5", "Big5"},
    {"csbig5", "Big5"},
    {"x-x-big5", "Big5"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"csshiftjis", "Shift_JIS"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"windows-31j", "Shift_JIS"},
    {"x-sjis", "Shift_JIS"},
    {"cseuckr", "EUC-KR"},
    {"csksc56011987", "EUC-KR"},
    {"euc-kr", "EUC-KR"},
    {"iso-ir-149", "EUC-KR"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"windows-949", "EUC-KR"},
    // Encodings that let a page hide markup from filters that read it as ASCII: browsers read
    // no character of such a page.
    {"csiso2022kr", "replacement"},
    {"hz-gb-2312", "replacement"},
    {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-kr", "replacement"},
    {"replacement", "replacement"},
    // A meta naming UTF-16 stands for UTF-8, since a page that could be read that far is no
    // UTF-16.
    {"unicodefffe", "UTF-8"},
    {"utf-16be", "UTF-8"},
    {"csunicode", "UTF-8"},
    {"iso-10646-ucs-2", "UTF-8"},
    {"ucs-2", "UTF-8"},
    {"unicode", "UTF-8"},
    {"unicodefeff", "UTF-8"},
    {"utf-16", "UTF-8"},
    {"utf-16le", "UTF-8"},
    // Declared in a page, this is windows-1252 to a browser: its own decoder is only for bytes
    // fetched by scripts.
    {"x-user-defined", "windows-1252"},
});

constexpr std::string_view replacementEncoding = "replacement";

// The encoding the first META of the page declares, as the name QStringDecoder takes, or
// "replacement"; nothing when the META names no encoding browsers know, or one that this
// system cannot decode.
std::optional<QByteArray> declaredEncoding(const ParsedHtml &html)
{
    std::optional<std::string_view> label;
    forEachElement(html.root(), [&](const GumboNode *node) {
        if (label || !isHtmlElement(node, GUMBO_TAG_META))
            return;
        if (const auto charset = attribute(node, "charset")) {
            label = *charset;
            return;
        }
        const auto httpEquiv = attribute(node, "http-equiv");
        const auto content = attribute(node, "content");
        if (httpEquiv && content && equalsIgnoringAsciiCase(*httpEquiv, "content-type"))
            label = charsetInContent(*content);
    });
    if (!label)
        return std::nullopt;
    const QByteArray name = QByteArray(label->data(), qsizetype(label->size())).trimmed().toLower();
    const auto known = std::find_if(
        encodingLabels.cbegin(), encodingLabels.cend(),
        [&](const EncodingLabel &entry) { return name == QByteArrayView(entry.label); });
    if (known == encodingLabels.cend())
        return std::nullopt;
    const QByteArray encoding(known->encoding.data(), qsizetype(known->encoding.size()));
    // Qt decodes through ICU, which has no ISO-8859-16; such a page is read as it was guessed.
    if (known->encoding != replacementEncoding && !QStringDecoder(encoding.constData()).isValid())
        return std::nullopt;
    return encoding;
}

QString decodedAs(const QByteArray &encoding, const QByteArray &bytes)
{
    if (encoding == QByteArrayView(replacementEncoding))
        return bytes.isEmpty() ? QString() : QString(QChar::ReplacementCharacter);
    QStringDecoder decoder(encoding.constData());
    // Qt decodes windows-1252 through ICU; built without it, Latin-1 is the nearest it has.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Latin1);
    return decoder(bytes);
}

ParsedHtml parsedPage(const QByteArray &bytes, MapReadControl *control)
{
    if (const auto bom = byteOrderMark(bytes)) {
        QStringDecoder decoder(*bom);
        return ParsedHtml(decoder(bytes), control);
    }
    QStringDecoder utf8Decoder(QStringConverter::Utf8);
    const QString asUtf8 = utf8Decoder(bytes);
    const bool validUtf8 = !utf8Decoder.hasError();
    // The page is parsed first in the encoding it looks like, which is all it takes unless its
    // META declares another: then it is parsed again, as a browser reloads it.
    const QByteArray guessed = validUtf8 ? QByteArray("UTF-8") : QByteArray("windows-1252");
    ParsedHtml html(validUtf8 ? asUtf8 : decodedAs(guessed, bytes), control);
    if (!html.parsed())
        return html;
    const std::optional<QByteArray> declared = declaredEncoding(html);
    if (!declared || *declared == guessed)
        return html;
    if (*declared == "UTF-8")
        return ParsedHtml(asUtf8, control);
    return ParsedHtml(decodedAs(*declared, bytes), control);
}

struct Coordinate
{
    double value = 0;
    // The nearest float, as a Single cell holds it; empty when the number is beyond a float.
    std::optional<float> single;
};

// One number by the HTML standard's rules for parsing floating-point number values, or
// nothing where those rules give an error. The rules' digits are gathered into a plain decimal
// text first, so that the double and the float each come out correctly rounded from it, and a
// Single written as its shortest text reads back as the same float.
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
    if (input[position] == '-' || input[position] == '+') {
        if (input[position] == '-')
            text += '-';
        ++position;
        if (atEnd())
            return std::nullopt;
    }
    if (input[position] == '.' && position + 1 < input.size() &&
        isAsciiDigit(input[position + 1])) {
        text += '0';
    } else if (isAsciiDigit(input[position])) {
        digits();
    } else {
        return std::nullopt;
    }
    if (!atEnd() && input[position] == '.') {
        ++position;
        if (!atEnd() && isAsciiDigit(input[position])) {
            text += '.';
            digits();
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
        }
    }

    Coordinate coordinate;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    // Beyond a double the rules give an error, below its range they give zero: both read as
    // zero in a list of numbers.
    if (std::from_chars(first, last, coordinate.value).ec != std::errc())
        coordinate.value = 0;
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

bool isListDelimiter(char c)
{
    return isAsciiWhitespace(c) || c == ',' || c == ';';
}

// The HTML standard's rules for parsing a list of floating-point numbers, which browsers read
// COORDS with: any run of spaces, commas and semicolons separates numbers, leading junk before
// a number is skipped, and a number that cannot be read counts as zero.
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

using Corners = std::array<Coordinate, 4>;

std::optional<Corners> rectangleCorners(std::optional<std::string_view> coords)
{
    if (!coords)
        return std::nullopt;
    const std::vector<Coordinate> numbers = parseCoordinateList(*coords);
    // A browser draws a rectangle from the first four numbers and ignores the rest.
    if (numbers.size() < 4)
        return std::nullopt;
    return Corners{numbers[0], numbers[1], numbers[2], numbers[3]};
}

bool spanSameRectangle(const Corners &a, const Corners &b)
{
    const auto span = [](const Corners &c) {
        return std::array{std::min(c[0].value, c[2].value), std::min(c[1].value, c[3].value),
                          std::max(c[0].value, c[2].value), std::max(c[1].value, c[3].value)};
    };
    return span(a) == span(b);
}

// The corner cells as the capture stores them: Y1 an Int16 and the others Singles, Y1 a Single
// too where it is no 16-bit whole number.
std::optional<std::array<RegionCell, 4>> cornerCells(const Corners &corners)
{
    std::array<RegionCell, 4> cells;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Coordinate &corner = corners[i];
        const bool y1 = i == 1;
        if (y1 && std::trunc(corner.value) == corner.value && corner.value >= -32768 &&
            corner.value <= 32767) {
            cells[i] = RegionCell::fromInt16(std::int16_t(corner.value));
        } else if (corner.single) {
            cells[i] = RegionCell::fromSingle(*corner.single);
        } else {
            return std::nullopt;
        }
    }
    return cells;
}

// The shape a browser gives an AREA: the keywords of the shape attribute in any ASCII case, and
// the rectangle for a missing or unknown value.
QString areaShape(const GumboNode *area)
{
    const std::string_view shape = attribute(area, "shape").value_or("rect");
    if (equalsIgnoringAsciiCase(shape, "circle") || equalsIgnoringAsciiCase(shape, "circ"))
        return QStringLiteral("circle");
    if (equalsIgnoringAsciiCase(shape, "poly") || equalsIgnoringAsciiCase(shape, "polygon"))
        return QStringLiteral("poly");
    if (equalsIgnoringAsciiCase(shape, "default"))
        return QStringLiteral("default");
    return QStringLiteral("rect");
}

RegionCell textCell(const ParsedHtml &html, const GumboNode *area, const char *name)
{
    const QString text = html.attributeText(area, name);
    return text.isEmpty() ? RegionCell() : RegionCell::fromText(text);
}

std::optional<RegionTable::Row> regionRow(const ParsedHtml &html, const GumboNode *area)
{
    std::optional<Corners> corners = rectangleCorners(attribute(area, "coords"));
    if (!corners)
        return std::nullopt;
    // The page keeps the order the corners were clicked in beside the upper-left-first COORDS
    // that HTML asks for; it counts only while it still describes the same rectangle, as a page
    // edited by hand may have moved the area since.
    const std::optional<Corners> clicked = rectangleCorners(attribute(area, "data-corners"));
    if (clicked && spanSameRectangle(*clicked, *corners))
        corners = clicked;
    const std::optional<std::array<RegionCell, 4>> cells = cornerCells(*corners);
    if (!cells)
        return std::nullopt;

    RegionTable::Row row;
    row[RegionTable::X1] = (*cells)[0];
    row[RegionTable::Y1] = (*cells)[1];
    row[RegionTable::X2] = (*cells)[2];
    row[RegionTable::Y2] = (*cells)[3];
    // An href makes the area a link, even an empty one; without one it is a dead area, which
    // the page saves with its target and alt text aside, in data-target and data-alt.
    if (const std::optional<std::string_view> href = attribute(area, "href")) {
        QString link = html.text(*href);
        // The link as typed counts while it still gives the href the page has, as a page edited
        // by hand may have changed the href since.
        if (const std::optional<std::string_view> typed = attribute(area, "data-href")) {
            if (const QString text = html.text(*typed); hrefFor(text) == link)
                link = text;
        }
        row[RegionTable::Url] = RegionCell::fromText(link);
        row[RegionTable::TargetFrame] = textCell(html, area, "target");
        row[RegionTable::Alt] = textCell(html, area, "alt");
    } else {
        const auto asRead = [&](const char *name, const char *aside) {
            return textCell(html, area, attribute(area, name) ? name : aside);
        };
        row[RegionTable::TargetFrame] = asRead("target", "data-target");
        row[RegionTable::Alt] = asRead("alt", "data-alt");
    }
    row[RegionTable::Title] = textCell(html, area, "title");
    return row;
}

// An AREA's start tag rebuilt from what the parser read, in the one form kept areas are held
// in. Event handlers are left out: the editor's own rectangles keep none either, and a page
// saved by the editor runs no script of a page or clipboard it read.
QString keptMarkup(const ParsedHtml &html, const GumboNode *area)
{
    QString markup = QStringLiteral("<area");
    const GumboVector &attributes = area->v.element.attributes;
    for (unsigned int i = 0; i < attributes.length; ++i) {
        const auto *attribute = static_cast<const GumboAttribute *>(attributes.data[i]);
        const std::string_view name(attribute->name);
        if (name.starts_with("on"))
            continue;
        markup += QLatin1Char(' ') + html.text(name) + QLatin1String("=\"") +
                  escapedHtml(html.text(attribute->value)) + QLatin1Char('"');
    }
    return markup + QLatin1Char('>');
}

// The AREA that `code` consists of: one start tag, with nothing but whitespace around it.
const GumboNode *onlyArea(const ParsedHtml &html)
{
    if (!html.parsed())
        return nullptr;
    const std::string_view source = html.source();
    std::size_t first = 0;
    std::size_t last = source.size();
    while (first < last && isAsciiWhitespace(source[first]))
        ++first;
    while (last > first && isAsciiWhitespace(source[last - 1]))
        --last;
    const GumboNode *found = nullptr;
    int elements = 0;
    forEachElement(html.root(), [&](const GumboNode *node) {
        ++elements;
        if (isHtmlElement(node, GUMBO_TAG_AREA))
            found = node;
    });
    // The parser adds the HTML, HEAD and BODY a fragment leaves out; anything else is more
    // than the one tag.
    if (!found || elements != 4)
        return nullptr;
    const GumboStringPiece &tag = found->v.element.original_tag;
    if (tag.data != source.data() + first || tag.length != last - first)
        return nullptr;
    return found;
}

void addArea(const ParsedHtml &html, PageMap &map, const GumboNode *area)
{
    const QString shape = areaShape(area);
    if (shape == QLatin1String("rect")) {
        if (const std::optional<RegionTable::Row> row = regionRow(html, area)) {
            if (map.regions.size() < RegionTable::MaxRegions) {
                map.regions.append(*row);
                return;
            }
            // The table is full; kept as it stands, the rectangle is still saved back.
            ++map.droppedRegions;
        }
    }
    map.kept.append({int(map.regions.size()), keptMarkup(html, area), shape});
}

// The map an IMG's usemap names: what follows its first "#", or nothing without one.
std::optional<std::string_view> hashName(const GumboNode *img)
{
    const std::optional<std::string_view> usemap = attribute(img, "usemap");
    if (!usemap)
        return std::nullopt;
    const std::size_t hash = usemap->find('#');
    if (hash == std::string_view::npos)
        return std::nullopt;
    return usemap->substr(hash + 1);
}

// A MAP's name or id as a browser matches it against USEMAP: Chromium drops one leading "#",
// so that <map name="#plan"> is the map of usemap="#plan"; read so, the page is saved as a map
// that every browser applies.
std::optional<std::string_view> mapKey(const GumboNode *map, const char *key)
{
    std::optional<std::string_view> name = attribute(map, key);
    if (name && name->starts_with('#'))
        name->remove_prefix(1);
    return name;
}

// The SRC of the IMG that shows a map. Browsers now match the name exactly, while older ones
// ignored ASCII case; an exact match wins, and a match in another case is the next best thing
// for pages written for those browsers.
QString pictureSource(const ParsedHtml &html, const GumboNode *map,
                      const std::vector<const GumboNode *> &images)
{
    std::vector<std::string_view> names;
    for (const char *key : {"name", "id"}) {
        if (const auto name = mapKey(map, key); name && !name->empty())
            names.push_back(*name);
    }
    for (const bool exact : {true, false}) {
        for (const GumboNode *img : images) {
            const std::optional<std::string_view> wanted = hashName(img);
            if (!wanted)
                continue;
            for (std::string_view name : names) {
                if (exact ? *wanted == name : equalsIgnoringAsciiCase(*wanted, name))
                    return html.attributeText(img, "src");
            }
        }
    }
    return {};
}

MapPageReading failure(const char *message)
{
    MapPageReading reading;
    reading.error = QCoreApplication::translate("MapPage", message);
    return reading;
}

enum class BareAreas { Ignored, MakeAMap };

MapPageReading readMaps(const ParsedHtml &html, BareAreas bareAreas)
{
    if (!html.parsed())
        return html.failure();
    std::vector<const GumboNode *> maps;
    std::vector<const GumboNode *> images;
    std::vector<const GumboNode *> areas;
    forEachElement(html.root(), [&](const GumboNode *node) {
        if (isHtmlElement(node, GUMBO_TAG_MAP))
            maps.push_back(node);
        else if (isHtmlElement(node, GUMBO_TAG_IMG))
            images.push_back(node);
        else if (isHtmlElement(node, GUMBO_TAG_AREA))
            areas.push_back(node);
    });

    MapPageReading reading;
    for (const GumboNode *map : maps) {
        PageMap pageMap;
        forEachElement(map, [&](const GumboNode *node) {
            if (isHtmlElement(node, GUMBO_TAG_AREA))
                addArea(html, pageMap, node);
        });
        if (pageMap.regions.isEmpty() && pageMap.kept.isEmpty())
            continue;
        pageMap.name = html.text(mapKey(map, "name").value_or(std::string_view()));
        if (pageMap.name.isEmpty())
            pageMap.name = html.text(mapKey(map, "id").value_or(std::string_view()));
        pageMap.pictureSource = pictureSource(html, map, images);
        reading.maps.append(pageMap);
    }
    if (reading.maps.isEmpty() && bareAreas == BareAreas::MakeAMap && !areas.empty()) {
        PageMap pageMap;
        for (const GumboNode *area : areas)
            addArea(html, pageMap, area);
        reading.maps.append(pageMap);
    }
    if (reading.maps.isEmpty())
        return failure(MapPageError::NoImageMap);
    return reading;
}

// What the URL standard takes out of a URL before reading it: surrounding spaces and controls,
// and tabs and line breaks anywhere.
QString urlInput(const QString &source)
{
    qsizetype first = 0;
    qsizetype last = source.size();
    while (first < last && source.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && source.at(last - 1).unicode() <= 0x20)
        --last;
    QString input = source.mid(first, last - first);
    input.remove(QLatin1Char('\t'));
    input.remove(QLatin1Char('\n'));
    input.remove(QLatin1Char('\r'));
    return input;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool hasScheme(const QString &input)
{
    const qsizetype colon = input.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !isAsciiLetter(input.at(0)))
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = input.at(i);
        if (!isAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

} // namespace

MapPageReading readMapPage(const QByteArray &page, MapReadControl *control)
{
    if (!byteOrderMark(page) && isBinary(page))
        return failure(MapPageError::NotAWebPage);
    return readMaps(parsedPage(page, control), BareAreas::Ignored);
}

MapPageReading readMapCode(const QString &code, MapReadControl *control)
{
    return readMaps(ParsedHtml(code, control), BareAreas::MakeAMap);
}

std::optional<QString> keptAreaMarkup(const QString &code)
{
    const ParsedHtml html(code, nullptr);
    const GumboNode *area = onlyArea(html);
    if (!area)
        return std::nullopt;
    return keptMarkup(html, area);
}

std::optional<QString> keptAreaAttribute(const QString &markup, const char *name)
{
    const ParsedHtml html(markup, nullptr);
    const GumboNode *area = onlyArea(html);
    if (!area || !attribute(area, name))
        return std::nullopt;
    return html.attributeText(area, name);
}

QString picturePathFor(const QString &pageFile, const QString &pictureSource)
{
    QString input = urlInput(pictureSource);
    if (input.isEmpty())
        return {};
    // A file: URL is one of the URL standard's special ones, in which a backslash separates
    // path segments like a slash; QUrl keeps it as a character of the name.
    const bool fileUrl =
        !hasScheme(input) || input.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    if (fileUrl) {
        for (qsizetype i = 0;
             i < input.size() && input.at(i) != QLatin1Char('?') && input.at(i) != QLatin1Char('#');
             ++i) {
            if (input.at(i) == QLatin1Char('\\'))
                input[i] = QLatin1Char('/');
        }
    }
    const QUrl resolved = QUrl::fromLocalFile(pageFile).resolved(QUrl(input));
    if (!resolved.isValid() || !resolved.isLocalFile())
        return {};
    return QDir::toNativeSeparators(resolved.toLocalFile());
}
