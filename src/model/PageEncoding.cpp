// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding a page's bytes: sniffing binary data, the byte order mark, the charset a META
// declares by the HTML standard's rules, and the Encoding Standard's table of labels.
#include "PageEncoding.h"

#include "AsciiText.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool startsWith(const QByteArray &bytes, std::string_view prefix)
{
    return bytes.startsWith(QByteArrayView(prefix.data(), qsizetype(prefix.size())));
}

} // namespace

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

namespace {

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

} // namespace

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
