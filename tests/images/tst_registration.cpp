// The embedded images are registered by a static constructor, so they are
// there at the first line of main, before any application object exists. The
// registration is watched on its way to the toolkit: the collection it hands
// over must be in the resource compiler's first format, hold the eight image
// files byte for byte, uncompressed and for every locale, and the program's
// own executable must carry that very collection.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <dlfcn.h>

namespace {

struct Registration
{
    int version;
    const unsigned char *tree;
    const unsigned char *names;
    const unsigned char *data;
};

// Every registration made before main, the toolkit's own included.
Registration registrations[16];
int registrationCount = 0;

int failures = 0;

void fail(const QByteArray &message)
{
    std::fprintf(stderr, "FAIL: %s\n", message.constData());
    ++failures;
}

quint32 bigEndian32(const unsigned char *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint16 bigEndian16(const unsigned char *p)
{
    return quint16(p[0] << 8 | p[1]);
}

// One node of a collection's tree in the first format: 14 bytes each.
struct Node
{
    enum Flag { Compressed = 0x01, Directory = 0x02 };
    static const int size = 14;

    Node(const Registration &r, quint32 index)
        : p(r.tree + index * size)
        , registration(r)
    {
    }
    QByteArray name() const
    {
        const unsigned char *entry = registration.names + bigEndian32(p);
        const quint16 length = bigEndian16(entry);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(bigEndian16(entry + 6 + 2 * i));
        return text.toUtf8();
    }
    quint16 flags() const { return bigEndian16(p + 4); }
    // Directories.
    quint32 childCount() const { return bigEndian32(p + 6); }
    quint32 firstChild() const { return bigEndian32(p + 10); }
    // Files.
    quint16 country() const { return bigEndian16(p + 6); }
    quint16 language() const { return bigEndian16(p + 8); }
    // The stored bytes with the 32-bit length before them, as they lie in
    // the executable.
    QByteArray record() const
    {
        const unsigned char *entry = registration.data + bigEndian32(p + 10);
        return QByteArray(reinterpret_cast<const char *>(entry), int(4 + bigEndian32(entry)));
    }

    const unsigned char *p;
    const Registration &registration;
};

const char *const imageNames[] = {
    "Kalvo.png", "flag1.png", "flag2.png", "flag3.png", "flag4.png", "flag5.png", "flag6.png", "flag7.png",
};
const int imageCount = 8;

// The registration whose root holds one directory, Images.
const Registration *imagesRegistration()
{
    for (int i = 0; i < registrationCount; ++i) {
        const Node root(registrations[i], 0);
        if (root.childCount() == 1 && Node(registrations[i], root.firstChild()).name() == "Images")
            return &registrations[i];
    }
    return nullptr;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkCollection(const Registration &images, const QByteArray &executable)
{
    if (images.version != 1)
        fail("the images are registered with format version " + QByteArray::number(images.version) + ", not 1");

    const Node root(images, 0);
    const Node directory(images, root.firstChild());
    if (root.flags() != Node::Directory || directory.flags() != Node::Directory)
        fail("the root and Images are not both plain directories");
    if (directory.childCount() != imageCount)
        fail("Images holds " + QByteArray::number(directory.childCount()) + " entries, not 8");

    QByteArray tree;
    int found = 0;
    for (quint32 i = 0; i < directory.childCount() && i < imageCount; ++i) {
        const Node file(images, directory.firstChild() + i);
        const QByteArray name = file.name();
        if (file.flags() != 0)
            fail(name + " is stored with flags " + QByteArray::number(file.flags()) + ", not as it is");
        // The toolkit's neutral language, any country.
        if (file.language() != 1 || file.country() != 0)
            fail(name + " is stored for a locale");
        bool known = false;
        for (const char *image : imageNames)
            known = known || name == image;
        if (!known) {
            fail("the collection holds " + name);
            continue;
        }
        ++found;
        const QByteArray source = contentOf(QStringLiteral(KALVO_IMAGES_DIR "/") + QString::fromUtf8(name));
        const QByteArray record = file.record();
        if (source.isEmpty() || record.mid(4) != source)
            fail(name + " differs from the file in the source tree");
        if (!executable.contains(record))
            fail("the program's executable does not carry " + name);
    }
    if (found != imageCount)
        fail("the collection lacks some of the eight images");

    // The whole tree, nodes of 14 bytes: the program holds the same one.
    const QByteArray wholeTree(reinterpret_cast<const char *>(images.tree), (2 + imageCount) * Node::size);
    if (!executable.contains(wholeTree))
        fail("the program's executable does not carry this collection's tree");
}

} // namespace

// Watches the registrations that the static constructors make and hands
// each on to the toolkit.
bool qRegisterResourceData(int version, const unsigned char *tree, const unsigned char *names,
                           const unsigned char *data)
{
    if (registrationCount < int(sizeof registrations / sizeof registrations[0]))
        registrations[registrationCount++] = {version, tree, names, data};
    using Register = bool (*)(int, const unsigned char *, const unsigned char *, const unsigned char *);
    static const auto toolkit = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "_Z21qRegisterResourceDataiPKhS0_S0_"));
    return toolkit != nullptr && toolkit(version, tree, names, data);
}

int main()
{
    if (QCoreApplication::instance() != nullptr)
        fail("an application object already exists");

    for (const char *name : imageNames) {
        if (!QFile::exists(QStringLiteral(":/Images/") + QString::fromLatin1(name)))
            fail(QByteArray(":/Images/") + name + " does not resolve before main's first line");
    }
    const char *const absent = ":/Images/flag8.png";
    if (QFile::exists(QString::fromLatin1(absent)))
        fail(QByteArray(absent) + " resolves, but there are only seven flags");

    const QByteArray executable = contentOf(QStringLiteral(KALVO_EXECUTABLE));
    if (executable.isEmpty())
        fail("the program's executable " KALVO_EXECUTABLE " cannot be read");

    if (const Registration *images = imagesRegistration())
        checkCollection(*images, executable);
    else
        fail("no registration before main handed over the images");

    if (failures == 0)
        std::printf("PASS: the eight images resolve before main, %s does not; the program carries them "
                    "in a collection of format 1\n",
                    absent);
    return failures == 0 ? 0 : 1;
}
