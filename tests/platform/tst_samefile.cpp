// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SameFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Each row names a path in a freshly built folder, and namesOfOneFile checks whether isSameFile
// takes that path and pictures/plan.png for one file, asking in both argument orders.
class TestSameFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesOfOneFile_data();
    void namesOfOneFile();
};

void TestSameFile::namesOfOneFile_data()
{
    // Paths in a folder that holds pictures/plan.png, a copy of it, and links of each kind.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("same");

    QTest::newRow("the file itself") << "pictures/plan.png" << true;
    QTest::newRow("the file by a path with . and ..") << "pictures/../pictures/./plan.png" << true;
    QTest::newRow("through a symlinked folder") << "linked-pictures/plan.png" << true;
    QTest::newRow("a symlink to the file") << "plan-link.png" << true;
    QTest::newRow("a symlink to a symlink to the file") << "plan-link-link.png" << true;
    QTest::newRow("a hard link to the file") << "plan-hard.png" << true;
    // Equal bytes are not enough: a copy is a separate file, so only names that reach the same
    // file count.
    QTest::newRow("a copy with the same bytes") << "plan-copy.png" << false;
    QTest::newRow("another file beside it") << "pictures/plan.html" << false;
    // Names of files that do not exist never match, whether or not their folder exists.
    QTest::newRow("a file yet to be written beside it") << "pictures/new.html" << false;
    QTest::newRow("a file yet to be written in a symlinked folder")
        << "linked-pictures/new.html" << false;
    QTest::newRow("its folder") << "pictures" << false;
    QTest::newRow("a broken symlink") << "broken-link.png" << false;
    // An empty QString on either side must give false rather than matching anything.
    QTest::newRow("nothing") << "" << false;
}

void TestSameFile::namesOfOneFile()
{
    QFETCH(QString, path);
    QFETCH(bool, same);
    // A new temporary folder for every row, so the links and files of one row never leak into the
    // next.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("pictures")));
    const QString picture = root.filePath(QStringLiteral("pictures/plan.png"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // "picture bytes" is 13 bytes; the copy made below therefore has the same non-empty content as
    // the original.
    QVERIFY(file.write("picture bytes") == 13);
    file.close();
    QFile page(root.filePath(QStringLiteral("pictures/plan.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    QVERIFY(QFile::copy(picture, root.filePath(QStringLiteral("plan-copy.png"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("pictures")),
                        root.filePath(QStringLiteral("linked-pictures"))));
    QVERIFY(QFile::link(picture, root.filePath(QStringLiteral("plan-link.png"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("plan-link.png")),
                        root.filePath(QStringLiteral("plan-link-link.png"))));
    // gone.png is never created, so this link leads nowhere.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("gone.png")),
                        root.filePath(QStringLiteral("broken-link.png"))));
    // QFile::link makes symbolic links only, so the POSIX link() call makes the hard link; it
    // returns 0 on success.
    QCOMPARE(::link(QFile::encodeName(picture).constData(),
                    QFile::encodeName(root.filePath(QStringLiteral("plan-hard.png"))).constData()),
             0);

    const QString other = path.isEmpty() ? QString() : root.filePath(path);
    // Both orders are checked, so the answer must not depend on which argument holds the original.
    QCOMPARE(isSameFile(other, picture), same);
    QCOMPARE(isSameFile(picture, other), same);
}

QTEST_GUILESS_MAIN(TestSameFile)
#include "tst_samefile.moc"
