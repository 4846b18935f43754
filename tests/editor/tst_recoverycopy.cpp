// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/RecoveryCopy.h"
#include "model/MapDocument.h"
#include "model/modGlobals.h"
#include "platform/FakeSystemServices.h"
#include "support/MapActions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

namespace {

class FakeHost final : public RecoveryCopyHost, public PictureHost
{
public:
    bool showPicture(const QString &fileName, const QString &) override
    {
        shown << fileName;
        return pictureReadable;
    }
    bool showPictureFile(const QString &) override { return true; }
    QStringList shown;
    bool pictureReadable = true;
};

// One run of the program as the recovery copy sees it: its map and its copy.
struct Run
{
    // Members are built in the order they are declared, so the widget, the globals and the host
    // already exist when the document and the copy are given them. They are destroyed in reverse
    // order, so the copy goes before the document it watches.
    explicit Run(FakeSystemServices &services)
        : document(globals, host)
        , copy(globals, document, services, host, &parent)
    {}
    // Each action is followed by keep(), so the copy always holds the map as it stands after that
    // action. A Run that goes out of scope without saving plays a program that ended with its map
    // unsaved.
    void act(const QString &action)
    {
        // On failure QVERIFY returns from act at once, so keep() is skipped for an action that did
        // not run.
        QVERIFY(MapActions::act(document, globals, action));
        copy.keep();
    }
    QWidget parent;
    modGlobals globals;
    FakeHost host;
    MapDocument document;
    RecoveryCopy copy;
};

} // namespace

// The recovery copy alone, without the window.
class TestRecoveryCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void withoutAFolderNothingIsKept();
    void unsavedMapIsOfferedAtTheNextRun();
    void mapPropertiesComeBack();
    void decliningForgetsTheMap();
    void unreadablePictureLeavesTheOfferForLater();
    void unwritableCopyIsToldOnce();

private:
    // One temporary folder holds every test; init gives each test a subfolder named after the
    // test.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeSystemServices> m_services;
};

// Runs before each test. A fresh FakeSystemServices starts every test with no queued answers,
// questions or errors.
void TestRecoveryCopy::init()
{
    QVERIFY(m_dir.isValid());
    m_services = std::make_unique<FakeSystemServices>();
    // A folder of each test's own: a copy one test leaves is offered in the next.
    m_services->state = m_dir.filePath(QLatin1String(QTest::currentTestFunction()));
}

void TestRecoveryCopy::withoutAFolderNothingIsKept()
{
    // With no state folder set, the copy has nowhere to go. The checks below confirm that nothing
    // is asked and no folder is made under this test's name.
    m_services->state.clear();
    {
        Run first(*m_services);
        first.act(QStringLiteral("load /pictures/plan.png"));
        first.act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    }
    Run second(*m_services);
    // A yes is queued so that any question would be accepted, yet the question list must stay
    // empty.
    m_services->askAnswers << true;
    second.copy.offer();
    QVERIFY(m_services->questions.isEmpty());
    QVERIFY(m_services->errors.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("withoutAFolderNothingIsKept"))));
}

void TestRecoveryCopy::unsavedMapIsOfferedAtTheNextRun()
{
    {
        Run first(*m_services);
        first.act(QStringLiteral("load /pictures/plan.png"));
        first.act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
        first.act(QStringLiteral("mark 1,2 3,4"));
    }
    Run second(*m_services);
    // The answer must be queued before offer(), which asks the question and reads the reply.
    m_services->askAnswers << true;
    second.copy.offer();
    // The third mark has no link, yet it counts: two marks give "2 regions". The path is shown
    // with native separators.
    QCOMPARE(m_services->questions,
             QStringList{"Velmora ended before the map of \"" +
                         QDir::toNativeSeparators(QStringLiteral("/pictures/plan.png")) +
                         "\" with 2 regions was saved. Bring the map back?"});
    QCOMPARE(second.host.shown, QStringList{"/pictures/plan.png"});
    QCOMPARE(second.globals.RegionCount, 2);
    QCOMPARE(second.globals.ImagePath, QStringLiteral("/pictures/plan.png"));
    QCOMPARE(second.globals.Regions(1, RegionTable::Url).toText(), QStringLiteral("a.htm"));
    // The recovered map arrives as a single undo step under this name.
    QCOMPARE(second.document.undoStack()->undoText(), QStringLiteral("Recover Map"));
}

void TestRecoveryCopy::mapPropertiesComeBack()
{
    {
        Run first(*m_services);
        first.act(QStringLiteral("load /pictures/plan.png"));
        first.act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
        first.act(QStringLiteral("properties ground Ground\u00a0floor Plan"));
    }
    Run second(*m_services);
    m_services->askAnswers << true;
    second.copy.offer();
    QCOMPARE(second.globals.RegionCount, 1);
    // The three texts come back as they were given in the first run, the no-break space included.
    QCOMPARE(second.document.mapProperties(),
             (MapProperties{"ground", "Ground\u00a0floor", "Plan"}));
    // Brought back as one step, which takes the texts away again when undone.
    second.document.undo();
    QCOMPARE(second.document.facts().pictureAlt, QString());
    QCOMPARE(second.document.facts().pageTitle, QString());
}

void TestRecoveryCopy::decliningForgetsTheMap()
{
    {
        Run first(*m_services);
        first.act(QStringLiteral("load /pictures/plan.png"));
        first.act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    }
    {
        Run second(*m_services);
        // The user declines the offer.
        m_services->askAnswers << false;
        second.copy.offer();
        QCOMPARE(m_services->questions.size(), 1);
        // With one region the wording is singular.
        QVERIFY(m_services->questions.at(0).contains(QLatin1String("with 1 region was saved")));
        QVERIFY(second.host.shown.isEmpty());
        QCOMPARE(second.globals.RegionCount, 0);
    }
    Run third(*m_services);
    // No answer is queued and no second question appears: declining removed the copy, so the third
    // run has nothing to offer.
    third.copy.offer();
    QCOMPARE(m_services->questions.size(), 1);
}

void TestRecoveryCopy::unreadablePictureLeavesTheOfferForLater()
{
    {
        Run first(*m_services);
        first.act(QStringLiteral("load /pictures/plan.png"));
        first.act(QStringLiteral("mark 10,20 110,80 a.htm _top"));
    }
    {
        Run second(*m_services);
        // Showing the picture now fails, so the map is not brought back and no region is added.
        second.host.pictureReadable = false;
        m_services->askAnswers << true;
        second.copy.offer();
        QCOMPARE(second.globals.RegionCount, 0);
    }
    Run third(*m_services);
    m_services->askAnswers << true;
    third.copy.offer();
    // The third run asks again and recovers the region, so the failed attempt left the copy in
    // place.
    QCOMPARE(m_services->questions.size(), 2);
    QCOMPARE(third.globals.RegionCount, 1);
}

void TestRecoveryCopy::unwritableCopyIsToldOnce()
{
    // The folder runs through a regular file: no folder can be made there.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    // An empty regular file takes the place where the folder's parent should be.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_services->state = blocker + QLatin1String("/Velmora");
    // Both reasons share this opening. %1 is the state path in native separators.
    const QString told =
        QStringLiteral("Velmora: The map is not being kept in case Velmora ends unexpectedly: "
                       "\"%1\" cannot be written.\n\n")
            .arg(QDir::toNativeSeparators(m_services->state));
    const QString noFolder = told + QLatin1String("The folder could not be made.\n\n"
                                                  "Save the map to keep it.");

    Run run(*m_services);
    run.act(QStringLiteral("load /pictures/plan.png"));
    // No error yet: the first report comes only after a region is marked.
    QVERIFY(m_services->errors.isEmpty());
    run.act(QStringLiteral("mark 1,1 20,20 a.htm _top"));
    run.act(QStringLiteral("mark 2,2 30,30 b.htm _top"));
    // Two marks each fail to write, but the error is shown only once.
    QCOMPARE(m_services->errors, QStringList{noFolder});

    // Written once again, the next failure is news again.
    QVERIFY(QFile::remove(blocker));
    run.act(QStringLiteral("mark 3,3 40,40 c.htm _top"));
    // With the blocker gone the folder can be made and the copy written, so no new error appears.
    QCOMPARE(m_services->errors.size(), 1);
    const QStringList copies =
        QDir(m_services->state).entryList({QStringLiteral("*.json")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    // A folder in the copy's place, which no file can replace.
    const QString copy = QDir(m_services->state).filePath(copies.first());
    // The copy file is swapped for a folder of the same name.
    QVERIFY(QFile::remove(copy));
    QVERIFY(QDir().mkpath(copy));
    run.act(QStringLiteral("mark 4,4 50,50 d.htm _top"));
    run.act(QStringLiteral("mark 5,5 60,60 e.htm _top"));
    // The successful write in between cleared the once-only rule, so this second failure, with its
    // own reason, is reported once.
    QCOMPARE(m_services->errors,
             (QStringList{noFolder, told + QLatin1String("A folder has that name.\n\n"
                                                         "Save the map to keep it.")}));
}

QTEST_MAIN(TestRecoveryCopy)
#include "tst_recoverycopy.moc"
