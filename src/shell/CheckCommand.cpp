// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckCommand.h"

#include "PageWalk.h"
#include "model/PageCheck.h"

#include <QCommandLineParser>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentMap>

namespace {

// Shown by readCommandLine together with the parser's help.
const QString Usage = QStringLiteral("Usage: velmora check [options] PAGE|FOLDER...");

} // namespace

int CheckCommand::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks the image maps of web pages as Edit > Check Map does, and lists every problem "
        "of every map, one a line:\n"
        "  path:line:column: error: message [kind]\n"
        "the place being that of the AREA, MAP or IMG concerned. Folders are searched for .html "
        "and .htm files.\n"
        "Exit status: 0 without errors, 1 with errors, 2 when a page or picture could not be "
        "read."));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("text (the default), or json for a JSON object "
                                                   "a line."),
                                    QStringLiteral("text|json"), QStringLiteral("text"));
    const QCommandLineOption warningsAsErrors(QStringLiteral("warnings-as-errors"),
                                              QStringLiteral("Warnings count as errors."));
    const QCommandLineOption map(QStringLiteral("map"),
                                 QStringLiteral("Checks only the map of that name in each page."),
                                 QStringLiteral("NAME"));
    const QCommandLineOption picture(
        QStringLiteral("picture"),
        QStringLiteral("Measures the maps against this picture, not the one the page names."),
        QStringLiteral("FILE"));
    const QCommandLineOption noPicture(
        QStringLiteral("no-picture"),
        QStringLiteral("Checks without the picture: nothing is measured against its size."));
    parser.addOptions({format, warningsAsErrors, map, picture, noPicture});
    parser.addPositionalArgument(QStringLiteral("pages"),
                                 QStringLiteral("Web pages, and folders holding them."),
                                 QStringLiteral("PAGE|FOLDER..."));
    // When readCommandLine returns a status, the command ends with it and no page is checked.
    if (const std::optional<ShellStatus> ended =
            readCommandLine(parser, Usage, arguments, m_console))
        return int(*ended);

    // Reports a wrong use of the options and ends the run as failed before any page is read.
    const auto wrong = [&](const QString &why) {
        m_console.error(commandLineError(QStringLiteral("check"), why));
        return int(ShellStatus::Failed);
    };
    const QString formatName = parser.value(format);
    if (formatName != QLatin1String("text") && formatName != QLatin1String("json"))
        return wrong(
            QStringLiteral("The format %1 is neither text nor json.").arg(quoted(formatName)));
    if (parser.isSet(picture) && parser.isSet(noPicture))
        return wrong(QStringLiteral("--picture and --no-picture cannot go together."));
    if (parser.positionalArguments().isEmpty())
        return wrong(QStringLiteral("No page was given."));
    m_format = formatName == QLatin1String("json") ? Format::Json : Format::Text;
    m_warningsAsErrors = parser.isSet(warningsAsErrors);
    if (parser.isSet(map))
        m_mapName = parser.value(map);
    m_noPicture = parser.isSet(noPicture);
    // The given picture is opened once here, so a picture that cannot be read stops the run before
    // any page is checked.
    if (parser.isSet(picture)) {
        m_picture = parser.value(picture);
        const PictureLoader::ShownSize size = m_pictureSizes.of(*m_picture);
        if (!size.size.isValid())
            return wrong(QStringLiteral("The picture %1 cannot be opened. %2")
                             .arg(quoted(*m_picture), size.error));
    }

    const PageWalk walk = PageWalk::of(parser.positionalArguments());
    // Each problem in walking the arguments, such as a path that cannot be read, is written at
    // once and makes the run fail, while the pages that were found are still checked.
    for (const QString &line : walk.problems)
        fail(line);
    // Pages are read, parsed and checked on every core, and reported in their order as each
    // one's turn comes.
    const QFuture<PageReport> reports =
        QtConcurrent::mapped(walk.pages, [this](const QString &page) { return checkPage(page); });
    for (qsizetype i = 0; i < walk.pages.size(); ++i) {
        // resultAt waits until page i has been checked, so the reports come out in the pages'
        // order even when later pages finish first.
        const PageReport report = reports.resultAt(int(i));
        m_console.out(report.output);
        for (const QString &line : report.failures)
            fail(line);
        m_errors = m_errors || report.errors;
        m_mapFound = m_mapFound || report.mapFound;
    }
    // Only with --map given, and only once no page at all held a map of that name: this counts as
    // a failure, not as a problem of a map.
    if (m_mapName && !m_mapFound)
        fail(QStringLiteral("velmora: error: No page holds a map named %1.")
                 .arg(quoted(*m_mapName)));
    if (!m_console.outputWhole()) {
        m_console.error(
            QStringLiteral("velmora: error: The problems could not all be written out."));
        return int(ShellStatus::Failed);
    }
    // A failure outweighs problems: a run that found errors in one page but could not read another
    // still ends as failed.
    if (m_failed)
        return int(ShellStatus::Failed);
    return int(m_errors ? ShellStatus::Problems : ShellStatus::Clean);
}

void CheckCommand::fail(const QString &line)
{
    // Every failure line goes to the error output and makes the run end as failed.
    m_console.error(line);
    m_failed = true;
}

CheckCommand::PageReport CheckCommand::checkPage(const QString &path) const
{
    PageReport report;
    const PageMaps page = readPageMaps(path);
    // A page with no map gives an empty report: no output, no failure, and no found map.
    if (page.noMap)
        return report;
    // A page that cannot be read gives one failure line, and none of its maps is checked.
    if (!page.error.isEmpty()) {
        report.failures << QStringLiteral("%1: error: %2").arg(path, page.error);
        return report;
    }
    for (const PageMap &map : page.maps) {
        if (m_mapName && map.name != *m_mapName)
            continue;
        // A map of the wanted name counts as found even when it has no problem.
        report.mapFound = true;
        // The size is empty when no picture is used or it cannot be read, and the map is still
        // checked with that size.
        const QSize pictureSize = pictureSizeFor(path, map, report);
        for (const PageProblem &problem : checkPageMap(map, pictureSize))
            this->report(path, map, problem, report);
    }
    return report;
}

QSize CheckCommand::pictureSizeFor(const QString &page, const PageMap &map,
                                   PageReport &report) const
{
    // With --no-picture there is no size and no failure.
    if (m_noPicture)
        return {};
    // With --picture every map is measured against that one picture, which was already opened at
    // the start.
    if (m_picture)
        return m_pictureSizes.of(*m_picture).size;
    // The message points at the IMG when its line is known, and at the MAP otherwise.
    const PlaceInPage place = map.picturePlace.line > 0 ? map.picturePlace : map.mapPlace;
    // Adds a failure that makes the run end as failed and returns an empty size, so the map is
    // still checked without its picture.
    const auto unmeasured = [&](const QString &why) {
        report.failures << QStringLiteral("%1: error: The map %2 was checked without its picture. "
                                          "%3 Give the picture with --picture FILE, or check "
                                          "without it with --no-picture.")
                               .arg(placeText(page, place), quoted(map.name), why);
        return QSize();
    };
    const MapPicture picture = pictureOfMap(page, map);
    // An empty path means no picture of the map could be found; the loader's problem says why.
    if (picture.path.isEmpty())
        return unmeasured(picture.problem);
    const PictureLoader::ShownSize size = m_pictureSizes.of(picture.path);
    if (!size.size.isValid())
        return unmeasured(QStringLiteral("Its picture %1 cannot be opened: %2")
                              .arg(quoted(map.pictureSource), size.error));
    return size.size;
}

void CheckCommand::report(const QString &page, const PageMap &map, const PageProblem &located,
                          PageReport &report) const
{
    const MapProblem &problem = located.problem;
    const bool error = problem.severity == MapProblem::Severity::Error;
    // Without --warnings-as-errors a warning is still written out but does not change the exit
    // status.
    if (error || m_warningsAsErrors)
        report.errors = true;
    const QString severity = error ? QStringLiteral("error") : QStringLiteral("warning");
    const QString kind = problemKindId(problem.kind);
    if (m_format == Format::Json) {
        const QJsonObject line{{QStringLiteral("file"), page},
                               {QStringLiteral("line"), located.place.line},
                               {QStringLiteral("column"), located.place.column},
                               {QStringLiteral("severity"), severity},
                               {QStringLiteral("message"), problem.message},
                               {QStringLiteral("kind"), kind},
                               {QStringLiteral("map"), map.name},
                               {QStringLiteral("region"), problem.region}};
        // Compact output holds no newline, so with the one added here each problem takes exactly
        // one line.
        report.output += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
        return;
    }
    // Gives a line such as "page.html:12:5: error: message [kind]", the place written by
    // placeText.
    report.output += QStringLiteral("%1: %2: %3 [%4]\n")
                         .arg(placeText(page, located.place), severity, problem.message, kind)
                         .toUtf8();
}
