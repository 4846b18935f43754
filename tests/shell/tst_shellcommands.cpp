// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// `velmora check` and `velmora export` run as a site's build runs them: the installed program
// started as a process, with no display to be had, in a folder of pages and pictures.
#include "support/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One run of the program; status stays -1 when it did not start, did not finish within the time
// limit, or did not exit normally.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Shared by every expected alt-missing finding, so the wording is checked the same way in text and
// in JSON output.
const QString NoAlt = QStringLiteral("No alt text: the HTML standard requires one for a link, and "
                                     "screen readers have nothing else to read out.");

// A page with one fault of each place a problem can be told at: the IMG, an AREA after a tab,
// a kept area and an area after another on the same line.
const char FaultsPage[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head><meta charset=\"utf-8\"><title>Plan</title></head>\n"
    "<body>\n"
    "<img src=\"plan.png\" width=\"200\" height=\"100\" usemap=\"#plan\">\n"
    "<map name=\"plan\">\n"
    "  <area shape=\"rect\" coords=\"10,10,50,40\" href=\"a.html\">\n"
    "\t<area shape=\"rect\" coords=\"90,40,60,10\" href=\"b.html\" alt=\"B\">\n"
    "  <area shape=\"circle\" coords=\"100,50,0\" href=\"c.html\" alt=\"C\">"
    "<area shape=\"rect\" coords=\"150,20,300,60\" href=\"d.html\" alt=\"D\">\n"
    "</map>\n"
    "</body>\n"
    "</html>\n";

// Lines ended by CR LF, by CR alone and by LF, and characters of two, three and four bytes
// before the AREA: its column counts characters.
const char LinesPage[] = "<!DOCTYPE html>\r\n"
                         "<title>Lines</title>\r"
                         "<img src=\"plan.png\" alt=\"Plan\" usemap=\"#m\">\r\n"
                         "<map name=\"m\"><!-- \u00e9\u20ac\U0001F600 --><area coords=\"1,1,5,5\" "
                         "href=\"x.html\">\n"
                         "</map>\n";

// Two maps on two pictures, the second a photo turned by its orientation tag from 40 x 30 to
// 30 x 40.
const char TwoMapsPage[] =
    "<!DOCTYPE html>\n"
    "<title>Two</title>\n"
    "<img src=\"plan.png\" alt=\"Ground floor\" usemap=\"#ground\">\n"
    "<img src=\"turned.jpg\" alt=\"Upper floor\" usemap=\"#upper\">\n"
    "<map name=\"ground\"><area coords=\"0,0,10,10\" href=\"g.html\" alt=\"G\"></map>\n"
    "<map name=\"upper\"><area coords=\"5,5,35,20\" href=\"u.html\" alt=\"U\">"
    "<area coords=\"0,25,10,35\" href=\"v.html\"></map>\n";

// gone.png is never written, and the area runs to x = 300, past the 200-pixel-wide plan.png given
// in its place by --picture.
const char MissingPicturePage[] = "<!DOCTYPE html>\n"
                                  "<title>Gone</title>\n"
                                  "<img src=\"gone.png\" alt=\"Gone\" usemap=\"#m\">\n"
                                  "<map name=\"m\"><area coords=\"0,0,300,10\" href=\"x.html\" "
                                  "alt=\"X\"></map>\n";

// Also written as plan.html, the name export looks for beside plan.png, so both ways of exporting
// yield the same snippet.
const char ExportPage[] = "<!DOCTYPE html>\n"
                          "<title>Floor</title>\n"
                          "<img src=\"plan.png\" alt=\"Plan of the floor\" usemap=\"#plan\">\n"
                          "<map name=\"plan\"><area coords=\"10,10,50,40\" href=\"a.html\" "
                          "alt=\"A\"><area coords=\"60,20,99,59\" href=\"b.html\" alt=\"B\" "
                          "title=\"Bee\"></map>\n";

// usemap="#" and a MAP without a name: the page can be checked, but its export needs --name and
// --picture.
const char NoNamePage[] = "<!DOCTYPE html>\n"
                          "<title>No name</title>\n"
                          "<img src=\"plan.png\" alt=\"Plan\" usemap=\"#\">\n"
                          "<map><area coords=\"0,0,9,9\" href=\"a.html\" alt=\"A\"></map>\n";

// Kept in site/, so the picture is one folder up; this page has no findings and adds nothing to
// the folder check.
const char CleanPage[] =
    "<!DOCTYPE html>\n"
    "<title>Clean</title>\n"
    "<img src=\"../plan.png\" alt=\"Plan\" usemap=\"#m\">\n"
    "<map name=\"m\"><area coords=\"0,0,9,9\" href=\"a.html\" alt=\"A\"></map>\n";

// One area without alt: each copy that is checked adds exactly one alt-missing error.
const char AltlessPage[] = "<!DOCTYPE html>\n"
                           "<title>Altless</title>\n"
                           "<img src=\"../plan.png\" alt=\"Plan\" usemap=\"#m\">\n"
                           "<map name=\"m\"><area coords=\"0,0,9,9\" href=\"a.html\"></map>\n";

} // namespace

// Runs the installed program as a child process against pages written once into m_dir; every run
// has m_dir as its working folder, so paths in arguments and in expected output are relative to
// it.
class TestShellCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void check_data();
    void check();
    void exportMap_data();
    void exportMap();
    void exportWritesWholeOrNothing_data();
    void exportWritesWholeOrNothing();
    void svgExportFindsThePictureFromWhereItIsWritten();
    void exportedPagePassesBothCheckers();
    void helpListsTheCommands();

private:
    Run velmora(const QStringList &arguments) const;
    bool write(const QString &name, const QByteArray &bytes) const;
    QByteArray readBack(const QString &name) const;

    // Lives as long as the test object; initTestCase fills it, and later tests add out/ and valid/
    // to it.
    QTemporaryDir m_dir;
};

bool TestShellCommands::write(const QString &name, const QByteArray &bytes) const
{
    // Makes parent folders such as site/sub first; if that fails, the write that follows fails and
    // the QVERIFY in the caller reports it.
    QDir().mkpath(QFileInfo(m_dir.filePath(name)).path());
    return PictureFiles::writeBytes(m_dir.filePath(name), bytes);
}

QByteArray TestShellCommands::readBack(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    // A file that cannot be opened reads as "(missing)", so a file that was absent before and
    // after a run compares equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

Run TestShellCommands::velmora(const QStringList &arguments) const
{
    QProcess process;
    // As on a build machine without a desktop: no display to connect to, and no platform
    // plugin named that would stand in for one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these leaves the program no display and no named platform plugin, so a command that
    // needed a display would fail here.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    // VELMORA_PROGRAM names the program to run; the arguments are passed as they stand, with no
    // shell in between.
    process.start(QStringLiteral(VELMORA_PROGRAM), arguments);
    // waitForStarted(-1) waits without limit; the run itself gets 60000 ms; on either failure a
    // default Run with status -1 and empty output is returned.
    if (!process.waitForStarted(-1) || !process.waitForFinished(60000))
        return {};
    Run run;
    // A crash gives -1, which matches no expected status (0, 1 or 2).
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are decoded as UTF-8, so the × in messages such as 200×100 compares as one
    // character.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestShellCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A 200 × 100 picture; these sizes appear in the expected outside-picture warnings and in the
    // exported width and height.
    QVERIFY(
        PictureFiles::writePicture(m_dir.filePath("plan.png"), PictureFiles::gradient(200, 100)));
    // Stored as 40 × 30 with the orientation value 6; the expected output gives it as 30 × 40, the
    // size as shown.
    QVERIFY(PictureFiles::writeJpegWithOrientation(m_dir.filePath("turned.jpg"),
                                                   PictureFiles::gradient(40, 30), 6));
    QVERIFY(write("faults.html", FaultsPage));
    QVERIFY(write("lines.html", LinesPage));
    QVERIFY(write("twomaps.html", TwoMapsPage));
    QVERIFY(write("missing.html", MissingPicturePage));
    QVERIFY(write("export.html", ExportPage));
    // Where Save Map saves the map of plan.png.
    QVERIFY(write("plan.html", ExportPage));
    QVERIFY(write("noname.html", NoNamePage));
    QVERIFY(write("nomap.html", "<!DOCTYPE html>\n<title>Text</title>\n<p>No map here.\n"));
    // The length is given because the bytes contain NULs, so a plain C string would end at the
    // first one.
    QVERIFY(write("notapage.html", QByteArray("PK\x03\x04\x14\0\0\0\0\0binary", 16)));
    // Each \xe9 byte is one character in windows-1252, so <area begins at column 26: 14 characters
    // of <map name="w">, 5 of "<!-- ", 2 of é, 4 of " -->".
    QVERIFY(write("windows-1252.html",
                  "<!DOCTYPE html>\n<meta charset=\"windows-1252\">\n<title>W</title>\n"
                  "<img src=\"plan.png\" alt=\"Plan\" usemap=\"#w\">\n"
                  "<map name=\"w\"><!-- \xe9\xe9 --><area coords=\"1,1,5,5\" href=\"x.html\">"
                  "</map>\n"));
    // A site: pages in any case of .html and .htm, in a subfolder too; a hidden folder, a text
    // file and a link back to the site itself, none of them looked at.
    QVERIFY(write("site/a.html", CleanPage));
    QVERIFY(write("site/B.htm", AltlessPage));
    // One folder deeper, so the picture path gets one more ../ and the page again has only its
    // missing alt.
    QVERIFY(
        write("site/sub/c.HTML", QByteArray(AltlessPage).replace("../plan.png", "../../plan.png")));
    QVERIFY(write("site/.hidden/d.html", AltlessPage));
    QVERIFY(write("site/notes.txt", AltlessPage));
    // site/sub/loop leads back to site; the expected folder output lists each page once, so the
    // link is not walked into.
    QVERIFY(QFile::link(m_dir.filePath("site"), m_dir.filePath("site/sub/loop")));
}

void TestShellCommands::check_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    // What standard error must hold; nothing at all where empty.
    QTest::addColumn<QStringList>("errors");

    // Columns count from 1 after leading whitespace: 5:1 is the IMG, 7:3 follows two spaces, 8:2
    // follows a tab, and 9:64 follows 63 characters (two spaces and the whole circle area); region
    // D reaches x = 300 on a 200-wide picture.
    const QString faults =
        "faults.html:5:1: warning: The picture has no alt text of its own, so the map's name "
        "stands in for it; Edit > Map Properties gives it one. [picture-alt-missing]\n"
        "faults.html:7:3: error: " +
        NoAlt +
        " [alt-missing]\n"
        "faults.html:8:2: warning: Corners stored right to left and bottom to top: browsers "
        "accept them, but the HTML standard wants the upper-left corner first. "
        "[corners-reversed]\n"
        "faults.html:9:3: error: The circle after region 2: Radius 0, so browsers draw no circle "
        "to click. [radius-zero]\n"
        "faults.html:9:64: warning: Reaches outside the 200\u00d7100 picture. [outside-picture]\n";
    const QString lines = "lines.html:4:27: error: " + NoAlt + " [alt-missing]\n";
    // The upper map's picture is 30 wide, so U's x = 35 reaches outside it; the second area starts
    // at 18 + 47 + 1 = 66.
    const QString upper = "twomaps.html:6:19: warning: Reaches outside the 30\u00d740 picture. "
                          "[outside-picture]\n"
                          "twomaps.html:6:66: error: " +
                          NoAlt + " [alt-missing]\n";

    QTest::newRow("a map with errors and warnings")
        << QStringList{"check", "faults.html"} << faults << 1 << QStringList();
    QTest::newRow("lines and columns as written")
        << QStringList{"check", "lines.html"} << lines << 1 << QStringList();
    QTest::newRow("columns of a windows-1252 page")
        << QStringList{"check", "windows-1252.html"}
        << "windows-1252.html:5:26: error: " + NoAlt + " [alt-missing]\n"
        << 1 << QStringList();
    // Only the upper map has findings: ground's 0..10 area fits inside plan.png.
    QTest::newRow("every map of a page, each on its own picture")
        << QStringList{"check", "twomaps.html"} << upper << 1 << QStringList();
    QTest::newRow("one map by its name")
        << QStringList{"check", "--map", "upper", "twomaps.html"} << upper << 1 << QStringList();
    QTest::newRow("a map without problems")
        << QStringList{"check", "--map", "ground", "twomaps.html"} << QString() << 0
        << QStringList();
    // A --map name that no given page holds ends with status 2 and no findings on standard output.
    QTest::newRow("a map no page holds")
        << QStringList{"check", "--map", "attic", "twomaps.html", "faults.html"} << QString() << 2
        << QStringList{"No page holds a map named \"attic\"."};
    // One JSON object per finding on its own line, with the keys in alphabetical order.
    QTest::newRow("json") << QStringList{"check", "--format", "json", "lines.html"}
                          << "{\"column\":27,\"file\":\"lines.html\",\"kind\":\"alt-missing\","
                             "\"line\":4,\"map\":\"m\",\"message\":\"" +
                                 NoAlt + "\",\"region\":1,\"severity\":\"error\"}\n"
                          << 1 << QStringList();
    // With --picture standing in for gone.png, only a warning remains, and warnings alone leave
    // the status at 0.
    QTest::newRow("warnings alone pass")
        << QStringList{"check", "--picture", "plan.png", "missing.html"}
        << "missing.html:4:15: warning: Reaches outside the 200\u00d7100 picture. "
           "[outside-picture]\n"
        << 0 << QStringList();
    QTest::newRow("warnings as errors")
        << QStringList{"check", "--warnings-as-errors", "--picture", "plan.png", "missing.html"}
        << "missing.html:4:15: warning: Reaches outside the 200\u00d7100 picture. "
           "[outside-picture]\n"
        << 1 << QStringList();
    // Checked as two pieces, so whatever the program writes between "Its picture \"" and gone.png,
    // such as a folder path, is not fixed by the test.
    QTest::newRow("a missing picture")
        << QStringList{"check", "missing.html"} << QString() << 2
        << QStringList{"missing.html:3:1: error: The map \"m\" was checked without its picture. "
                       "Its picture \"",
                       "gone.png\" is missing. Give the picture with --picture FILE, or check "
                       "without it with --no-picture."};
    QTest::newRow("a missing picture left out")
        << QStringList{"check", "--no-picture", "missing.html"} << QString() << 0 << QStringList();
    QTest::newRow("a page without a map")
        << QStringList{"check", "nomap.html"} << QString() << 0 << QStringList();
    // Unreadable pages do not stop the others: lines.html's finding is still printed, and the
    // status is 2 rather than 1; for absent.html only the prefix is checked.
    QTest::newRow("pages that cannot be read, between others")
        << QStringList{"check", "notapage.html", "lines.html", "absent.html"} << lines << 2
        << QStringList{"notapage.html: error: This file is not a web page.",
                       "absent.html: error: "};
    // Only B.htm and sub/c.HTML have findings; a.html is clean, and .hidden/d.html, notes.txt and
    // the loop link add nothing.
    QTest::newRow("a folder") << QStringList{"check", "site"}
                              << "site/B.htm:4:15: error: " + NoAlt +
                                     " [alt-missing]\n"
                                     "site/sub/c.HTML:4:15: error: " +
                                     NoAlt + " [alt-missing]\n"
                              << 1 << QStringList();
    // The trailing slash is not doubled in the paths reported: site/sub/c.HTML, not
    // site/sub//c.HTML.
    QTest::newRow("a folder named with its slash")
        << QStringList{"check", "site/sub/"}
        << "site/sub/c.HTML:4:15: error: " + NoAlt + " [alt-missing]\n"
        << 1 << QStringList();
    QTest::newRow("no page") << QStringList{"check"} << QString() << 2
                             << QStringList{"No page was given."};
    QTest::newRow("an unknown format")
        << QStringList{"check", "--format", "xml", "lines.html"} << QString() << 2
        << QStringList{"The format \"xml\" is neither text nor json."};
    QTest::newRow("an unknown option") << QStringList{"check", "--fast", "lines.html"} << QString()
                                       << 2 << QStringList{"Unknown option 'fast'."};
}

void TestShellCommands::check()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(QStringList, errors);
    const Run run = velmora(arguments);
    QCOMPARE(run.out, output);
    // No expected pieces means standard error must be empty; otherwise each piece must appear
    // somewhere in it.
    if (errors.isEmpty())
        QCOMPARE(run.err, QString());
    for (const QString &error : errors)
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QCOMPARE(run.status, status);
}

void TestShellCommands::exportMap_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // Export fills in what the page left out: the picture's width and height, and shape="rect";
    // each element is on its own line.
    const QString snippet =
        "<img src=\"plan.png\" width=\"200\" height=\"100\" alt=\"Plan of the floor\" "
        "usemap=\"#plan\">\n"
        "<map name=\"plan\">\n"
        "<area shape=\"rect\" coords=\"10,10,50,40\" href=\"a.html\" alt=\"A\">\n"
        "<area shape=\"rect\" coords=\"60,20,99,59\" href=\"b.html\" alt=\"B\" title=\"Bee\">\n"
        "</map>\n";
    // At half the width each region covers at least the pixels it covered: 10..50 becomes
    // 5..25 (50 + 1 pixels end at 25.5, in pixel 25), 60..99 becomes 30..49.
    const QString half =
        "<img src=\"plan.png\" width=\"100\" height=\"50\" alt=\"Plan of the floor\" "
        "usemap=\"#plan\">\n"
        "<map name=\"plan\">\n"
        "<area shape=\"rect\" coords=\"5,5,25,20\" href=\"a.html\" alt=\"A\">\n"
        "<area shape=\"rect\" coords=\"30,10,49,29\" href=\"b.html\" alt=\"B\" title=\"Bee\">\n"
        "</map>\n";

    QTest::newRow("html5 snippet")
        << QStringList{"export", "export.html"} << snippet << 0 << QString();
    QTest::newRow("html5 snippet, asked for")
        << QStringList{"export", "--html5", "export.html"} << snippet << 0 << QString();
    QTest::newRow("the map saved beside a picture")
        << QStringList{"export", "plan.png"} << snippet << 0 << QString();
    QTest::newRow("rescaled to a width")
        << QStringList{"export", "--width", "100", "export.html"} << half << 0 << QString();
    QTest::newRow("rescaled by per cent")
        << QStringList{"export", "--scale", "50%", "export.html"} << half << 0 << QString();
    // The IMG gets the turned size 30 × 40, the area without alt gets alt="", and coords are
    // written unchanged even where they pass the width.
    QTest::newRow("a map of several, on a turned photo")
        << QStringList{"export", "--map", "upper", "twomaps.html"}
        << "<img src=\"turned.jpg\" width=\"30\" height=\"40\" alt=\"Upper floor\" "
           "usemap=\"#upper\">\n"
           "<map name=\"upper\">\n"
           "<area shape=\"rect\" coords=\"5,5,35,20\" href=\"u.html\" alt=\"U\">\n"
           "<area shape=\"rect\" coords=\"0,25,10,35\" href=\"v.html\" alt=\"\">\n"
           "</map>\n"
        << 0 << QString();
    QTest::newRow("several maps, none chosen")
        << QStringList{"export", "twomaps.html"} << QString() << 2
        << "twomaps.html: error: The page holds several maps: \"ground\", \"upper\". Choose one "
           "with --map NAME.\n";
    QTest::newRow("a map the page does not hold")
        << QStringList{"export", "--map", "attic", "twomaps.html"} << QString() << 2
        << "twomaps.html: error: The page holds no map named \"attic\"; its maps are "
           "\"ground\", \"upper\".\n";
    // The given picture supplies width and height, and the area reaching x = 300 is exported as it
    // is.
    QTest::newRow("a missing picture, given")
        << QStringList{"export", "--picture", "plan.png", "missing.html"}
        << "<img src=\"plan.png\" width=\"200\" height=\"100\" alt=\"Gone\" usemap=\"#m\">\n"
           "<map name=\"m\">\n"
           "<area shape=\"rect\" coords=\"0,0,300,10\" href=\"x.html\" alt=\"X\">\n"
           "</map>\n"
        << 0 << QString();
    // No IMG can point to a map without a name: the picture is given too.
    QTest::newRow("a map without a name, named")
        << QStringList{"export", "--name", "floor", "--picture", "plan.png", "noname.html"}
        << "<img src=\"plan.png\" width=\"200\" height=\"100\" alt=\"floor\" "
           "usemap=\"#floor\">\n"
           "<map name=\"floor\">\n"
           "<area shape=\"rect\" coords=\"0,0,9,9\" href=\"a.html\" alt=\"A\">\n"
           "</map>\n"
        << 0 << QString();
    // Without --name the export fails at the MAP's own line and column, 4:1.
    QTest::newRow("a map without a name")
        << QStringList{"export", "--picture", "plan.png", "noname.html"} << QString() << 2
        << "noname.html:4:1: error: The map \"\" could not be exported. It has no name, which the "
           "picture's USEMAP needs; give one with --name NAME.\n";
    // The expected path is the absolute path of turned.html beside the picture, in the platform's
    // separators.
    QTest::newRow("a picture without a saved map")
        << QStringList{"export", "turned.jpg"} << QString() << 2
        << "turned.jpg: error: No map of the picture is saved beside it; Save Map saves it there "
           "as \"" +
               QDir::toNativeSeparators(m_dir.filePath("turned.html")) + "\".\n";
    QTest::newRow("not a page") << QStringList{"export", "notapage.html"} << QString() << 2
                                << "notapage.html: error: This file is not a web page.\n";
    QTest::newRow("a page without a map") << QStringList{"export", "nomap.html"} << QString() << 2
                                          << "nomap.html: error: This page holds no image map.\n";
    // Option errors start with "velmora:" rather than a file name, and end with a hint to the
    // command's help.
    QTest::newRow("an SVG map rescaled")
        << QStringList{"export", "--svg", "--width", "100", "export.html"} << QString() << 2
        << "velmora: An SVG map scales with its page; --width and --scale are for the HTML5 "
           "snippet.\nTry \"velmora export --help\".\n";
    // 0 is below the range 1 to 100000 given in the message.
    QTest::newRow("a width out of range")
        << QStringList{"export", "--width", "0", "export.html"} << QString() << 2
        << "velmora: The width must be a whole number of pixels from 1 to 100000.\n"
           "Try \"velmora export --help\".\n";
}

void TestShellCommands::exportMap()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(QString, error);
    const Run run = velmora(arguments);
    QCOMPARE(run.out, output);
    QCOMPARE(run.err, error);
    QCOMPARE(run.status, status);
}

// Targets that export must refuse or fail to write; an empty why means only the common start of
// the message is checked.
void TestShellCommands::exportWritesWholeOrNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("why");

    QTest::newRow("the map's picture")
        << "plan.png"
        << "That file is the map's picture; nothing was written to it.";
    QTest::newRow("the page read") << "export.html"
                                   << "That file is the page the map was read from; nothing was "
                                      "written to it.";
    QTest::newRow("a folder that is not there") << "nowhere/plan-snippet.html" << QString();
}

void TestShellCommands::exportWritesWholeOrNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, why);
    const QByteArray before = readBack(target);
    const QDir folder(m_dir.path());
    // Hidden files are listed too, so a temporary file left beside the target would change the
    // list.
    const QStringList filesBefore = folder.entryList(QDir::Files | QDir::Hidden);
    const Run run = velmora({"export", "-o", target, "export.html"});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    // With an empty why, target + common text is all that must lead standard error.
    QVERIFY2(run.err.startsWith(target +
                                ": error: The map could not be exported to this file; "
                                "nothing was changed there. " +
                                why),
             qPrintable(run.err));
    QCOMPARE(readBack(target), before);
    // Nothing left behind half written either.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), filesBefore);
    // A failed export must not create the missing folder either.
    QVERIFY(!QFileInfo::exists(m_dir.filePath("nowhere")));
}

void TestShellCommands::svgExportFindsThePictureFromWhereItIsWritten()
{
    QVERIFY(QDir(m_dir.path()).mkpath("out"));
    // The page is written into out/, so the picture, which stays in m_dir, must be referred to as
    // ../plan.png.
    const Run run = velmora({"export", "--svg", "--output", "out/svgmap.html", "export.html"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    const QString page = QString::fromUtf8(readBack("out/svgmap.html"));
    QVERIFY2(page.startsWith("<!DOCTYPE html>\n"), qPrintable(page));
    QVERIFY2(page.contains("<image href=\"../plan.png\" width=\"200\" height=\"100\""),
             qPrintable(page));
    // Each region's pixels, both corners included: 10..50 is 41 pixels wide.
    QVERIFY2(page.contains("<a href=\"a.html\"><title>A</title><rect x=\"10\" y=\"10\" "
                           "width=\"41\" height=\"31\"/></a>\n"
                           "<a href=\"b.html\" aria-label=\"B\"><title>Bee</title><rect x=\"60\" "
                           "y=\"20\" width=\"40\" height=\"40\"/></a>\n"),
             qPrintable(page));

    // On standard output, the page is taken to stand beside the one it was read from.
    const Run printed = velmora({"export", "--svg", "export.html"});
    QCOMPARE(printed.status, 0);
    // With no output file, the link is relative to export.html's own folder, so it is plain
    // plan.png.
    QVERIFY2(printed.out.contains("<image href=\"plan.png\" width=\"200\" height=\"100\""),
             qPrintable(printed.out));
}

// Builds valid/ from two exported pages, checks it with the program itself treating warnings as
// errors, then, when a jar is named, with the Nu HTML Checker.
void TestShellCommands::exportedPagePassesBothCheckers()
{
    const Run snippet = velmora({"export", "export.html"});
    QCOMPARE(snippet.status, 0);
    QVERIFY(write("valid/snippet.html",
                  ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                   "<title>Floor</title>\n</head>\n<body>\n" +
                   snippet.out + "</body>\n</html>\n")
                      .toUtf8()));
    // The snippet's src is plan.png, so the picture must sit beside it in valid/.
    QVERIFY(QFile::copy(m_dir.filePath("plan.png"), m_dir.filePath("valid/plan.png")));
    // The SVG page, written into valid/, points to ../plan.png, which is the original in m_dir.
    QCOMPARE(velmora({"export", "--svg", "-o", "valid/svgmap.html", "export.html"}).status, 0);

    const Run checked = velmora({"check", "--warnings-as-errors", "valid"});
    QCOMPARE(checked.out, QString());
    QCOMPARE(checked.err, QString());
    QCOMPARE(checked.status, 0);

    const QString jar = qEnvironmentVariable("VELMORA_VNU_JAR");
    // Without a jar path in the environment the rest is skipped, not failed.
    if (jar.isEmpty())
        QSKIP("The Nu HTML Checker runs in the test tst_shellcommands_vnu, which names its jar");
    QVERIFY2(QFileInfo::exists(jar), qPrintable("No Nu HTML Checker at " + jar));
    QProcess checker;
    // Merged channels make findings on either stream count toward the empty-output check.
    checker.setProcessChannelMode(QProcess::MergedChannels);
    // VELMORA_JAVA chooses the Java program, and plain java is used when it is unset.
    checker.start(qEnvironmentVariable("VELMORA_JAVA", "java"),
                  {"-jar", jar, "--errors-only", "--format", "gnu",
                   m_dir.filePath("valid/snippet.html"), m_dir.filePath("valid/svgmap.html")});
    QVERIFY(checker.waitForStarted(-1));
    QVERIFY(checker.waitForFinished(-1));
    const QString findings = QString::fromUtf8(checker.readAll());
    QVERIFY2(findings.trimmed().isEmpty(), qPrintable(findings));
    QCOMPARE(checker.exitCode(), 0);
}

// The top-level help names both commands; each command's own help starts with its usage line and
// lists --map.
void TestShellCommands::helpListsTheCommands()
{
    const Run help = velmora({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.contains("velmora check [options] PAGE|FOLDER..."), qPrintable(help.out));
    QVERIFY2(help.out.contains("velmora export [options] PAGE|PICTURE"), qPrintable(help.out));
    for (const char *command : {"check", "export"}) {
        const Run own = velmora({command, "--help"});
        QCOMPARE(own.status, 0);
        QVERIFY2(own.out.startsWith(QStringLiteral("Usage: velmora %1 [options] ").arg(command)),
                 qPrintable(own.out));
        QVERIFY2(own.out.contains("--map <NAME>"), qPrintable(own.out));
    }
}

QTEST_GUILESS_MAIN(TestShellCommands)
#include "tst_shellcommands.moc"
