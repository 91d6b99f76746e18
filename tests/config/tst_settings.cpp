// Kalvo.ini as the animated widgets read it and as the dialog's OK writes it
// back: every stored value the file can hold, the keys and sections OK must
// keep, and writes that fail, which must leave the old file whole.
#include "config/kalvo3f.h"
#include "mode_bits.h"
#include "saver/qtlumo.h"
#include "test_files.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace configtest;

namespace {

enum class Stored { Nothing, File, Directory, NamedPipe, UnreadableFile };

const char negativeIntervalWarning[] = "QObject::startTimer: Timers cannot have negative intervals";

QtLumo *previewOf(Kalvo3F &dialog)
{
    return dialog.findChild<QtLumo *>();
}

QSlider *sliderOf(Kalvo3F &dialog)
{
    return dialog.findChild<QSlider *>();
}

void clickOk(Kalvo3F &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// Every key of an INI file with its value, as the toolkit reads them.
QMap<QString, QVariant> keysOf(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    QMap<QString, QVariant> keys;
    for (const QString &key : settings.allKeys())
        keys.insert(key, settings.value(key));
    return keys;
}

// Limits the size of every file this process writes, as a full disk would,
// while it exists. The signal that the kernel sends at the limit would end
// the process; ignored, the write fails with an error instead.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        valid = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    bool isValid() const { return valid; }

private:
    rlimit previous;
    void (*previousHandler)(int);
    bool valid = false;
};

// Points TMPDIR, which names the system's temporary directory, at `path`
// while it exists.
class TemporaryDirectoryVariable
{
public:
    explicit TemporaryDirectoryVariable(const QString &path)
        : wasSet(qEnvironmentVariableIsSet("TMPDIR"))
        , previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryDirectoryVariable()
    {
        if (wasSet)
            qputenv("TMPDIR", previous);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool wasSet;
    QByteArray previous;
};

// A file system at `path` with no room left, as long as it exists: a tmpfs of
// one page and two inodes, both taken. Mounting needs root.
class FullFileSystem
{
public:
    explicit FullFileSystem(const QString &path)
        : path(QFile::encodeName(path))
    {
        if (!QDir().mkpath(path)
            || ::mount("tmpfs", this->path.constData(), "tmpfs", 0, "size=4k,nr_inodes=2") != 0)
            return;
        mounted = true;
        QFile filler(path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray page(4096, 'x');
        full = filler.write(page) == page.size() && !(filler.write(page) == page.size() && filler.flush());
    }
    ~FullFileSystem()
    {
        if (mounted)
            ::umount2(path.constData(), MNT_DETACH);
    }
    bool isMounted() const { return mounted; }
    bool isFull() const { return full; }

private:
    QByteArray path;
    bool mounted = false;
    bool full = false;
};

// Makes the test binary's directory read-only while it exists.
class ReadOnlyDirectory
{
public:
    ReadOnlyDirectory()
        : path(QCoreApplication::applicationDirPath())
        , previous(QFileInfo(path).permissions())
    {
        valid = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    ~ReadOnlyDirectory() { QFile::setPermissions(path, previous); }
    bool isValid() const { return valid; }

private:
    QString path;
    QFile::Permissions previous;
    bool valid = false;
};

// Other keys and sections around Delay, in more than one form, long enough
// that a cut-off copy would lose some of them.
QByteArray crowdedFile()
{
    QByteArray content = "Delay=5\n[Other]\nname=Kalvo Qt\nlist=a, b, c\n";
    for (int i = 0; i < 80; ++i)
        content += "key" + QByteArray::number(i) + "=" + QByteArray(40, char('a' + i % 26)) + "\n";
    content += "[Last%20Section]\nend=yes\n";
    return content;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storedDelay_data();
    void storedDelay();
    void okKeepsOtherKeysAndSections();
    void movedSliderIsWritten();
    void okWritesBesideAnyEntry_data();
    void okWritesBesideAnyEntry();
    void okNeedsNoTemporaryDirectory_data();
    void okNeedsNoTemporaryDirectory();
    void failedWriteKeepsFile_data();
    void failedWriteKeepsFile();
};

void TestSettings::initTestCase()
{
    // The toolkit's own first-use notices (fonts, runtime directory) come out
    // here, not inside a test that checks what is printed.
    removeIni();
    Kalvo3F warmUp;
    clickOk(warmUp);
    removeIni();
}

void TestSettings::init()
{
    removeIni();
}

void TestSettings::cleanup()
{
    removeIni();
}

void TestSettings::storedDelay_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("slider");
    // Kalvo.ini after OK, the slider untouched.
    QTest::addColumn<QByteArray>("written");

    const int file = int(Stored::File);
    QTest::newRow("no file") << int(Stored::Nothing) << QByteArray() << 20 << 20
                             << QByteArray("[General]\nDelay=20\n");
    QTest::newRow("50 under [General]") << file << QByteArray("[General]\nDelay=50\n") << 50 << 50
                                        << QByteArray("[General]\nDelay=50\n");
    QTest::newRow("50 without header") << file << QByteArray("Delay=50\n") << 50 << 50
                                       << QByteArray("[General]\nDelay=50\n");
    QTest::newRow("50 with CR LF") << file << QByteArray("[General]\r\nDelay=50\r\n") << 50 << 50
                                   << QByteArray("[General]\nDelay=50\n");
    QTest::newRow("500") << file << QByteArray("[General]\nDelay=500\n") << 500 << 100
                         << QByteArray("[General]\nDelay=500\n");
    QTest::newRow("0") << file << QByteArray("[General]\nDelay=0\n") << 0 << 1
                       << QByteArray("[General]\nDelay=0\n");
    QTest::newRow("-5") << file << QByteArray("[General]\nDelay=-5\n") << -5 << 1
                        << QByteArray("[General]\nDelay=-5\n");
    QTest::newRow("letters") << file << QByteArray("[General]\nDelay=fast\n") << 0 << 1
                             << QByteArray("[General]\nDelay=0\n");
    QTest::newRow("fraction") << file << QByteArray("[General]\nDelay=2.5\n") << 0 << 1
                              << QByteArray("[General]\nDelay=0\n");
    QTest::newRow("list") << file << QByteArray("[General]\nDelay=30, 40\n") << 0 << 1
                          << QByteArray("[General]\nDelay=0\n");
    QTest::newRow("empty value") << file << QByteArray("[General]\nDelay=\n") << 0 << 1
                                 << QByteArray("[General]\nDelay=0\n");
    QTest::newRow("empty file") << file << QByteArray("") << 0 << 1 << QByteArray("[General]\nDelay=0\n");
    QTest::newRow("no Delay key") << file << QByteArray("[General]\nSpeed=50\n") << 0 << 1
                                  << QByteArray("[General]\nDelay=0\nSpeed=50\n");
    QTest::newRow("2^32 + 20") << file << QByteArray("[General]\nDelay=4294967316\n") << 20 << 20
                               << QByteArray("[General]\nDelay=20\n");
    QTest::newRow("beyond 64 bits") << file << QByteArray("[General]\nDelay=99999999999999999999\n") << 0 << 1
                                    << QByteArray("[General]\nDelay=0\n");
    QTest::newRow("only in another section") << file << QByteArray("[Other]\nDelay=50\n") << 0 << 1
                                             << QByteArray("[General]\nDelay=0\n\n[Other]\nDelay=50\n");
    // Neither can be read as a file; OK leaves both as they are.
    QTest::newRow("directory named Kalvo.ini") << int(Stored::Directory) << QByteArray() << 0 << 1 << QByteArray();
    // Opening a pipe would block until something wrote to it.
    QTest::newRow("named pipe named Kalvo.ini") << int(Stored::NamedPipe) << QByteArray() << 0 << 1 << QByteArray();
    QTest::newRow("unreadable file") << int(Stored::UnreadableFile) << QByteArray("[General]\nDelay=50\n") << 0
                                     << 1 << QByteArray("[General]\nDelay=50\n");
}

void TestSettings::storedDelay()
{
    QFETCH(int, stored);
    QFETCH(QByteArray, content);
    QFETCH(int, interval);
    QFETCH(int, slider);
    QFETCH(QByteArray, written);

    switch (Stored(stored)) {
    case Stored::Nothing:
        break;
    case Stored::File:
        QVERIFY(writeIni(content));
        break;
    case Stored::Directory:
        QVERIFY(QDir().mkdir(iniPath()));
        break;
    case Stored::NamedPipe:
        QCOMPARE(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600), 0);
        break;
    case Stored::UnreadableFile:
        QVERIFY(writeIni(content));
        QVERIFY(QFile::setPermissions(iniPath(), QFile::Permissions()));
        break;
    }

    QStringList printed;
    {
        ModeBitsApply modeBits;
        QVERIFY(modeBits.isValid());
        MessageLog log;
        // A saver or preview window's widget has no parent; the dialog's has one.
        QtLumo standalone;
        Kalvo3F dialog;
        QCOMPARE(standalone.interval(), interval);
        QCOMPARE(previewOf(dialog)->interval(), interval);
        QCOMPARE(sliderOf(dialog)->value(), slider);
        clickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        printed = log.messages();
    }

    // A negative interval is refused by the toolkit, once per widget.
    const QStringList expected = interval < 0 ? QStringList{negativeIntervalWarning, negativeIntervalWarning}
                                              : QStringList();
    QCOMPARE(printed, expected);

    if (Stored(stored) == Stored::Directory) {
        QVERIFY(QFileInfo(iniPath()).isDir());
    } else if (Stored(stored) == Stored::NamedPipe) {
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(iniPath()).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    } else {
        if (Stored(stored) == Stored::UnreadableFile)
            QCOMPARE(QFileInfo(iniPath()).permissions() & 0x7077, QFile::Permissions());
        QCOMPARE(readIni(), written);
    }
    QCOMPARE(filesBeside(), QStringList{"Kalvo.ini"});
}

void TestSettings::okKeepsOtherKeysAndSections()
{
    const QByteArray content = "; a comment\n"
                               "Speed=7\n"
                               "[General]\nDelay=300\nName=Kalvo\n"
                               "[Screens]\ncount=3\nnames=left, middle, right\n"
                               "[Odd%20Name]\nkey%20with%20blanks=\"quoted, value\"\nempty=\n"
                               "[Last]\nDelay=11\n";
    QVERIFY(writeIni(content));
    QMap<QString, QVariant> before = keysOf(iniPath());
    QCOMPARE(before.size(), 8);

    {
        Kalvo3F dialog;
        QCOMPARE(previewOf(dialog)->interval(), 300);
        clickOk(dialog);
    }

    QMap<QString, QVariant> after = keysOf(iniPath());
    QCOMPARE(after.value("Delay"), QVariant("300"));
    // The Delay of another section is a different key and stays as it was.
    QCOMPARE(after.value("Last/Delay"), QVariant("11"));
    QCOMPARE(after, before);
    QCOMPARE(filesBeside(), QStringList{"Kalvo.ini"});
}

void TestSettings::movedSliderIsWritten()
{
    QVERIFY(writeIni("[General]\nDelay=500\n"));
    Kalvo3F dialog;
    sliderOf(dialog)->setValue(40);
    clickOk(dialog);
    QCOMPARE(readIni(), QByteArray("[General]\nDelay=40\n"));
}

// Entries that the toolkit reads and writes back but that are awkward to
// handle: OK must still write Delay beside them, every time, and print
// nothing.
void TestSettings::okWritesBesideAnyEntry_data()
{
    QTest::addColumn<QByteArray>("content");
    // Everything but Delay's line in the file after OK.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // A map holding a NaN, as the toolkit writes one: it is not equal to
    // itself once read back.
    const QByteArray nanMap = "Map=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0x\\0\\0\\0\\x6\\x7f\\xf8"
                              "\\0\\0\\0\\0\\0\\0)\n";
    QTest::newRow("map holding a NaN") << "[General]\nDelay=5\n" + nanMap << QByteArray("[General]\n") << nanMap;
    // A key the toolkit cannot be asked for.
    QTest::newRow("line without a key") << QByteArray("=value\n[General]\nDelay=5\n")
                                        << QByteArray("[General]\n=value\n") << QByteArray();
    // Sections that the toolkit writes after all others.
    QTest::newRow("sections named to come last")
        << QByteArray("[%UFFFF]\nc=3\n[~]\nb=2\n[zzz]\na=1\n[end]\nend=1\n[General]\nDelay=5\n")
        << QByteArray("[General]\n") << QByteArray("\n[end]\nend=1\n\n[zzz]\na=1\n\n[%7E]\nb=2\n\n[%UFFFF]\nc=3\n");
}

void TestSettings::okWritesBesideAnyEntry()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QVERIFY(writeIni(content));
    // One save must not stand in the way of the next.
    for (int delay : {40, 60}) {
        MessageLog log;
        {
            Kalvo3F dialog;
            sliderOf(dialog)->setValue(delay);
            clickOk(dialog);
        }
        QCOMPARE(log.messages(), QStringList());
        QCOMPARE(readIni(), before + "Delay=" + QByteArray::number(delay) + "\n" + after);
        QCOMPARE(filesBeside(), QStringList{"Kalvo.ini"});
    }
}

// Saving happens in the executable's directory alone: a system temporary
// directory that cannot be used does not matter.
void TestSettings::okNeedsNoTemporaryDirectory_data()
{
    QTest::addColumn<QString>("temporary");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
    QTest::newRow("read-only directory") << "read-only";
    QTest::newRow("full") << "full";
}

void TestSettings::okNeedsNoTemporaryDirectory()
{
    QFETCH(QString, temporary);

    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString path = outside.filePath("tmp");
    if (temporary == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (temporary == "read-only") {
        QVERIFY(QDir().mkdir(path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    }
    std::unique_ptr<FullFileSystem> full;
    if (temporary == "full") {
        full.reset(new FullFileSystem(path));
        if (!full->isMounted())
            QSKIP("Mounting a file system to fill needs root");
        QVERIFY(full->isFull());
    }
    TemporaryDirectoryVariable variable(path);
    // The toolkit answers with the canonical path, empty where there is none.
    QCOMPARE(QDir::tempPath(), temporary == "missing" ? QString() : path);

    QVERIFY(writeIni("[General]\nDelay=5\nName=Kalvo\n"));
    QStringList printed;
    {
        ModeBitsApply modeBits;
        QVERIFY(modeBits.isValid());
        MessageLog log;
        Kalvo3F dialog;
        sliderOf(dialog)->setValue(40);
        clickOk(dialog);
        printed = log.messages();
    }

    QCOMPARE(printed, QStringList());
    QCOMPARE(readIni(), QByteArray("[General]\nDelay=40\nName=Kalvo\n"));
    QCOMPARE(filesBeside(), QStringList{"Kalvo.ini"});
}

void TestSettings::failedWriteKeepsFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("read-only directory") << "read-only directory";
    // As a full disk does, at two points of the write.
    QTest::newRow("no room for the old file's size") << "half the old size";
    QTest::newRow("room for the old size, not the new") << "just short of the new size";
    QTest::newRow("one byte short of the new size") << "one byte short of the new size";
}

void TestSettings::failedWriteKeepsFile()
{
    QFETCH(QString, failure);

    const QByteArray old = crowdedFile();
    QVERIFY(writeIni(old));

    // What a write that succeeds leaves, to place the limit below it.
    {
        Kalvo3F dialog;
        clickOk(dialog);
    }
    const QByteArray complete = readIni();
    QVERIFY(complete.startsWith("[General]\nDelay=5\n"));
    QVERIFY(complete.size() > old.size() + 4);
    QVERIFY(writeIni(old));
    const QStringList files = filesBeside();

    Kalvo3F dialog;
    QStringList printed;
    {
        std::unique_ptr<ReadOnlyDirectory> readOnly;
        std::unique_ptr<ModeBitsApply> modeBits;
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == "read-only directory") {
            readOnly.reset(new ReadOnlyDirectory);
            QVERIFY(readOnly->isValid());
            modeBits.reset(new ModeBitsApply);
            QVERIFY(modeBits->isValid());
        } else if (failure == "half the old size") {
            limit.reset(new FileSizeLimit(old.size() / 2));
            QVERIFY(limit->isValid());
        } else {
            limit.reset(new FileSizeLimit(failure == "just short of the new size" ? old.size() + 4
                                                                                  : complete.size() - 1));
            QVERIFY(limit->isValid());
        }
        MessageLog log;
        clickOk(dialog);
        printed = log.messages();
    }

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.isHidden());
    QCOMPARE(printed, QStringList());
    QCOMPARE(readIni(), old);
    QCOMPARE(filesBeside(), files);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
