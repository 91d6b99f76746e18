// The program writes nothing but Kalvo.ini, and that only when the dialog's
// OK saves it. A mode that only reads the settings, from its start to its
// end, leaves the executable's directory exactly as it was, whatever Kalvo.ini
// holds and however a rewrite would have changed it (comments, blanks, other
// keys and sections, line ends, a file nobody may write), and creates no
// Kalvo.ini where there was none. Each row is one run of the saver, ended by
// a key press.
#include "dir_snapshot.h"
#include "kalvo_run.h"
#include "saver_watch.h"
#include "xserver.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

using namespace kalvotest;

namespace {

const QSize screen(320, 240);

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Other things a user may keep beside the program.
bool addNeighbours(const QString &dir)
{
    return writeFile(dir + QStringLiteral("/notes.txt"), "Kalvo settings: see Kalvo.ini\n")
           && QDir(dir).mkdir(QStringLiteral("old")) && writeFile(dir + QStringLiteral("/old/Kalvo.ini"), "Delay=5\n");
}

} // namespace

class TestWritesNothing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void directoryUnchanged_data();
    void directoryUnchanged();

private:
    std::unique_ptr<XServer> x;
};

void TestWritesNothing::initTestCase()
{
    x.reset(new XServer(screen));
    QVERIFY2(x->isRunning(), qPrintable(x->errorString()));
}

void TestWritesNothing::directoryUnchanged_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The content of Kalvo.ini; a null array for none.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("readOnlyIni");

    const QStringList saver{QStringLiteral("/s")};
    QTest::newRow("saver, no Kalvo.ini") << saver << QByteArray() << false;
    QTest::newRow("saver, Kalvo.ini as a person writes it")
        << saver
        << QByteArray("; Kalvo, the screensaver\n\n[General]\n  Delay = 0   ; as fast as it goes\n\n"
                      "[Other]\nkey=value\n")
        << false;
    QTest::newRow("saver, Windows line ends, no section")
        << saver << QByteArray("Delay=0\r\nColour=red\r\n") << false;
    QTest::newRow("saver, Delay repeated") << saver << QByteArray("[General]\nDelay=7\nDelay=0\n") << false;
    QTest::newRow("saver, read-only Kalvo.ini") << saver << QByteArray("[General]\nDelay=0\n") << true;
    QTest::newRow("saver, upper-case mode, further arguments")
        << QStringList{QStringLiteral("/S"), QStringLiteral("extra")} << QByteArray("[General]\nDelay=0\n")
        << false;
}

void TestWritesNothing::directoryUnchanged()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, ini);
    QFETCH(bool, readOnlyIni);

    KalvoRun run(x.get());
    QVERIFY(run.isValid());
    QVERIFY(addNeighbours(run.directory()));
    if (!ini.isNull()) {
        QVERIFY(run.writeIni(ini));
        if (readOnlyIni)
            QVERIFY(QFile::setPermissions(run.iniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                             | QFileDevice::ReadOther));
    }
    const QStringList before = snapshotDirectory(run.directory());

    QVERIFY(run.start(arguments));
    QCOMPARE(visibleWindows(*x, run).size(), 1);
    // A good many steps, and frames painted.
    QThread::msleep(1500);
    QVERIFY(litPixels(x->screenshot(), QRect(QPoint(0, 0), screen)) > 0);
    QCOMPARE(endWithKeyPress(*x, run), 0);

    const QByteArray errors = run.standardError();
    QVERIFY2(sanitizerReport(errors).isEmpty(), errors.constData());
    QCOMPARE(snapshotDirectory(run.directory()), before);
    QCOMPARE(QFile::exists(run.iniPath()), !ini.isNull());
}

QTEST_GUILESS_MAIN(TestWritesNothing)
#include "tst_writes_nothing.moc"
