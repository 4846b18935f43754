// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportCommand.h"

#include "model/MapExport.h"
#include "model/RegionTable.h"
#include "model/WholeFile.h"
#include "platform/RegularFile.h"
#include "platform/SameFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <memory>

namespace {

// The usage line that readCommandLine prints on a wrong command line and puts in place of the
// parser's own first line of --help; its second and third words, "velmora export", also make the
// "Try ... --help" hint.
const QString Usage = QStringLiteral("Usage: velmora export [options] PAGE|PICTURE");

// What the Rescaled Copy window takes.
constexpr int MaxWidth = 100000;
// The largest --scale, in per cent: 1000 lets the picture be shown at up to ten times its width.
constexpr double MaxPercent = 1000;

// A picture is known by its content, as Load and the command line of the window know it.
bool isPicture(const QString &path)
{
    // Anything that cannot be opened as a regular file, or whose bytes no image reader recognises,
    // counts as a page. The name plays no part, so a page named .png is still read as a page and a
    // picture named .html as a picture.
    QFile content;
    return openRegularFile(path, content).ok() && !QImageReader::imageFormat(&content).isEmpty();
}

// The names of maps as the error messages list them, each quoted: maps named a and b give "a",
// "b".
QString mapNames(const QList<PageMap> &maps)
{
    QStringList names;
    for (const PageMap &map : maps)
        names << quoted(map.name);
    return names.join(QLatin1String(", "));
}

} // namespace

// Every failure of the command goes through here: its line goes to standard error, and the caller
// returns the exit status 2.
int ExportCommand::fail(const QString &line)
{
    m_console.error(line);
    return int(ShellStatus::Failed);
}

int ExportCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the map of a web page, or the map saved beside a picture (as NAME.html), as the "
        "Export menu writes it: the HTML5 snippet (the default), the SVG map page, or the "
        "snippet rescaled to another width. Nothing is asked: a page with several maps needs "
        "--map, a map without a name --name, and a missing picture --picture."));
    const QCommandLineOption html5(QStringLiteral("html5"),
                                   QStringLiteral("The HTML5 snippet: IMG and MAP (the default)."));
    const QCommandLineOption svg(QStringLiteral("svg"),
                                 QStringLiteral("The SVG map, as a whole HTML5 page."));
    const QCommandLineOption width(
        QStringLiteral("width"),
        QStringLiteral("The HTML5 snippet for the picture shown N pixels wide."),
        QStringLiteral("N"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("The HTML5 snippet for the picture shown at P per cent of its width."),
        QStringLiteral("P%"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Writes to FILE, whole or not at all, not to "
                                                   "standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption map(
        QStringLiteral("map"),
        QStringLiteral("The map of that name, of a page that holds several."),
        QStringLiteral("NAME"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("The map's name in the output, for a map that has "
                                                 "none."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption picture(QStringLiteral("picture"),
                                     QStringLiteral("The map's picture, in place of the one the "
                                                    "page names."),
                                     QStringLiteral("FILE"));
    parser.addOptions({html5, svg, width, scale, output, map, name, picture});
    parser.addPositionalArgument(QStringLiteral("source"),
                                 QStringLiteral("A web page holding a map, or a picture with its "
                                                "map saved beside it."),
                                 QStringLiteral("PAGE|PICTURE"));
    // Ends the command at once on --help or on options the parser rejects, with the status
    // readCommandLine chose.
    if (const std::optional<ShellStatus> ended =
            readCommandLine(parser, Usage, arguments, m_console))
        return int(*ended);

    // For a command line that parses but does not make sense: the reason, then the hint to look at
    // --help.
    const auto wrong = [&](const QString &why) {
        return fail(commandLineError(QStringLiteral("export"), why));
    };
    if (parser.positionalArguments().size() != 1)
        return wrong(QStringLiteral("Give one page or picture to export."));
    if (parser.isSet(html5) && parser.isSet(svg))
        return wrong(QStringLiteral("--html5 and --svg cannot go together."));
    if (parser.isSet(width) && parser.isSet(scale))
        return wrong(QStringLiteral("--width and --scale cannot go together."));
    if (parser.isSet(svg) && (parser.isSet(width) || parser.isSet(scale)))
        return wrong(QStringLiteral("An SVG map scales with its page; --width and --scale are "
                                    "for the HTML5 snippet."));
    // These stay empty unless their option is given, and the snippet is rescaled only when one of
    // them holds a value.
    std::optional<int> shownWidth;
    std::optional<double> shownPercent;
    if (parser.isSet(width)) {
        bool number = false;
        // toInt fails on anything but a whole number, so "640px" and "64.5" are refused; the range
        // test below also refuses 0 and 100001.
        shownWidth = parser.value(width).toInt(&number);
        if (!number || *shownWidth < 1 || *shownWidth > MaxWidth)
            return wrong(QStringLiteral("The width must be a whole number of pixels from 1 to %1.")
                             .arg(MaxWidth));
    }
    if (parser.isSet(scale)) {
        QString value = parser.value(scale).trimmed();
        // One trailing per cent sign is dropped, so "50%" and "50" both give 50, while "50%%"
        // still ends in a sign and is refused.
        if (value.endsWith(QLatin1Char('%')))
            value.chop(1);
        bool number = false;
        shownPercent = value.toDouble(&number);
        // Written as !(p > 0) so that a NaN, which fails every comparison, is refused along with
        // zero and negative values.
        if (!number || !(*shownPercent > 0) || *shownPercent > MaxPercent)
            return wrong(QStringLiteral("The scale must be a number of per cent above 0 and up "
                                        "to %1.")
                             .arg(MaxPercent));
    }

    // An empty --map still asks for a map of that (empty) name rather than for the page's only
    // map.
    const std::optional<QString> mapName =
        parser.isSet(map) ? std::optional<QString>(parser.value(map)) : std::nullopt;
    // findMap and the functions it calls have already written why on failure, so only the status
    // remains to give.
    const std::optional<Source> source = findMap(parser.positionalArguments().first(), mapName);
    if (!source)
        return int(ShellStatus::Failed);
    // Messages about the map point at where the map stands in its page, as "page.html:12:5", or at
    // the page alone.
    const QString where = placeText(source->page, source->map.mapPlace);
    const auto stopped = [&](const QString &why) {
        return fail(QStringLiteral("%1: error: The map %2 could not be exported. %3")
                        .arg(where, quoted(source->map.name), why));
    };

    QString picturePath;
    // --picture is taken as given, with no test that it exists; the size read below is what
    // refuses a picture that cannot be opened.
    if (parser.isSet(picture)) {
        picturePath = parser.value(picture);
    } else {
        const MapPicture named = pictureOfMap(source->page, source->map);
        // An empty path means the page names no local file that exists; the problem says why, and
        // the hint gives the way round it.
        if (named.path.isEmpty())
            return stopped(named.problem +
                           QStringLiteral(" Give the picture with --picture FILE."));
        picturePath = named.path;
    }
    // The size the picture would be shown at; an invalid size comes with the reason in error.
    const PictureLoader::ShownSize size = PictureLoader::shownSize(picturePath);
    if (!size.size.isValid())
        return stopped(QStringLiteral("Its picture %1 cannot be opened: %2")
                           .arg(quoted(QDir::toNativeSeparators(picturePath)), size.error));
    // --name replaces the map's own name even when the map has one.
    const QString mapTitle = parser.isSet(name) ? parser.value(name) : source->map.name;
    if (mapTitle.isEmpty())
        return stopped(QStringLiteral("It has no name, which the picture's USEMAP needs; give "
                                      "one with --name NAME."));
    // The regions are what the outputs draw; a map holding only areas kept as they stand has none
    // of them.
    if (source->map.regions.isEmpty())
        return stopped(QStringLiteral("It has no region to export, only areas kept as they "
                                      "stand."));

    // contents keeps only a pointer into this table, so the table must stay alive until the bytes
    // are composed below.
    const std::unique_ptr<RegionTable> regions = source->map.regionTable();
    MapExportContents contents{mapTitle,
                               QString(),
                               size.size,
                               regions.get(),
                               int(source->map.regions.size()),
                               source->map.pictureAlt,
                               source->map.pageTitle};
    // Empty when -o is not given, which is what sends the bytes to standard output in write.
    const QString outputFile = parser.value(output);
    // Made absolute so that the relative source of the SVG page and the file name of the snippet
    // both start from one full path.
    const QString pictureFile = QFileInfo(picturePath).absoluteFilePath();
    QByteArray bytes;
    if (parser.isSet(svg)) {
        // A whole page, which finds the picture from where it is written; on standard output,
        // from the folder of the page it was read from.
        const QString writtenPage =
            QFileInfo(outputFile.isEmpty() ? source->page : outputFile).absoluteFilePath();
        contents.pictureSource = relativePictureSource(writtenPage, pictureFile);
        bytes = composeSvgMapPage(contents);
    } else {
        // A snippet is pasted into a page beside the picture, so it names the picture alone.
        contents.pictureSource = pictureUrlFor(QFileInfo(pictureFile).fileName());
        // Left as a default, invalid QSize when neither --width nor --scale was given. --scale is
        // first turned into a width, so both options go through the same rescaling.
        QSize shown;
        if (shownWidth)
            shown = rescaledSize(size.size, *shownWidth).size;
        else if (shownPercent)
            shown = rescaledSize(size.size, widthForPercent(size.size, *shownPercent)).size;
        bytes = composeHtml5Snippet(contents, shown).toUtf8();
    }
    // write has already said why when it returns false.
    if (!write(outputFile, bytes, source->page, pictureFile))
        return int(ShellStatus::Failed);
    return int(ShellStatus::Clean);
}

// A picture is looked up through the map saved beside it; anything else is read as a page and its
// map chosen. Returns nothing once the reason is on standard error.
std::optional<ExportCommand::Source> ExportCommand::findMap(const QString &input,
                                                            const std::optional<QString> &mapName)
{
    if (isPicture(input))
        return savedMapOf(input, mapName);
    // A page that cannot be read, or holds no image map, stops here with the reader's own reason
    // after its path.
    const PageMaps page = readPageMaps(input);
    if (!page.error.isEmpty()) {
        fail(QStringLiteral("%1: error: %2").arg(input, page.error));
        return std::nullopt;
    }
    std::optional<PageMap> map = chooseMap(input, page.maps, mapName);
    if (!map)
        return std::nullopt;
    return Source{input, std::move(*map)};
}

std::optional<ExportCommand::Source>
ExportCommand::savedMapOf(const QString &picture, const std::optional<QString> &mapName)
{
    // Where Save Map proposes to save the map of a picture.
    const QFileInfo file(picture);
    // For /pics/plan.v2.png the base is /pics/plan.v2, so /pics/plan.v2.html is tried first and
    // /pics/plan.v2.htm after it.
    const QString base = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
    for (const char *suffix : {".html", ".htm"}) {
        const QString page = base + QLatin1String(suffix);
        // A name that is not a regular file, and below it a page that cannot be read, is passed
        // over for the next suffix rather than reported.
        if (!isRegularFile(page))
            continue;
        const PageMaps read = readPageMaps(page);
        if (!read.error.isEmpty())
            continue;
        // A map counts as the picture's only when its page names this very file as its picture,
        // compared by file and not by the spelling of the path.
        QList<PageMap> maps;
        for (const PageMap &map : read.maps) {
            const MapPicture named = pictureOfMap(page, map);
            if (!named.path.isEmpty() && isSameFile(named.path, picture))
                maps << map;
        }
        // A page beside the picture whose maps all name other pictures is passed over too.
        if (maps.isEmpty())
            continue;
        // The first page holding a map of the picture decides: if choosing among its maps fails,
        // the .htm page is not tried.
        std::optional<PageMap> map = chooseMap(page, maps, mapName);
        if (!map)
            return std::nullopt;
        return Source{page, std::move(*map)};
    }
    // Reached when neither page holds a map of the picture; the message names the .html path Save
    // Map would use.
    fail(QStringLiteral("%1: error: No map of the picture is saved beside it; Save Map saves it "
                        "there as %2.")
             .arg(picture, quoted(QDir::toNativeSeparators(base + QLatin1String(".html")))));
    return std::nullopt;
}

// Picks the one map to export, or says on standard error why it cannot.
std::optional<PageMap> ExportCommand::chooseMap(const QString &page, const QList<PageMap> &maps,
                                                const std::optional<QString> &mapName)
{
    // The name must match exactly, case included; of two maps with one name the first is taken.
    if (mapName) {
        for (const PageMap &map : maps) {
            if (map.name == *mapName)
                return map;
        }
        fail(QStringLiteral("%1: error: The page holds no map named %2; its maps are %3.")
                 .arg(page, quoted(*mapName), mapNames(maps)));
        return std::nullopt;
    }
    // Without --map, a single map is taken as it is, and several are refused rather than guessed
    // at.
    if (maps.size() > 1) {
        fail(QStringLiteral("%1: error: The page holds several maps: %2. Choose one with --map "
                            "NAME.")
                 .arg(page, mapNames(maps)));
        return std::nullopt;
    }
    // maps.first() needs at least one map; savedMapOf passes only a list it has found not empty.
    return maps.first();
}

bool ExportCommand::write(const QString &output, const QByteArray &bytes, const QString &page,
                          const QString &picture)
{
    // On standard output the write counts only once outputWhole has flushed it and found no failed
    // write since the console was made.
    if (output.isEmpty()) {
        m_console.out(bytes);
        if (m_console.outputWhole())
            return true;
        fail(QStringLiteral("velmora: error: The map could not be written whole to standard "
                            "output."));
        return false;
    }
    // The comparisons with the picture and the page below use this absolute path.
    const QString path = QFileInfo(output).absoluteFilePath();
    QString why;
    // The files the map was made from are never written over.
    if (isSameFile(path, picture))
        why = QStringLiteral("That file is the map's picture; nothing was written to it.");
    else if (isSameFile(path, page))
        why = QStringLiteral("That file is the page the map was read from; nothing was written "
                             "to it.");
    else if (writeWholeFile(path, bytes, &why))
        return true;
    // Reached when the target is the map's picture or its page, or when writeWholeFile failed and
    // gave its reason in why.
    fail(QStringLiteral("%1: error: The map could not be exported to this file; nothing was "
                        "changed there. %2")
             .arg(output, why));
    return false;
}
