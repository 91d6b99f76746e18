// The embedded images: the logo that the animation recolours at every bounce
// and the seven flags of the configuration dialog's language buttons.

#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

const QString logoPath = QStringLiteral(":/Images/Kalvo.png");

// Builds the resource path of flag `number`; nothing limits the number, so flagPath(8) gives a
// path that thereIsNoEighthFlag expects not to exist.
QString flagPath(int number)
{
    return QStringLiteral(":/Images/flag%1.png").arg(number);
}

// The ground and the emblem of the logo.
const QRgb pureRed = qRgb(255, 0, 0);
const QRgb white = qRgb(255, 255, 255);

// The emblem's bounds, inclusive.
const int emblemLeft = 15;
const int emblemRight = 184;
const int emblemTop = 52;
const int emblemBottom = 148;

// True when (x, y) lies within the inclusive emblem bounds, a box of 170 columns by 97 rows;
// logoEmblemStaysInsideItsBox requires every pixel that is not pure red to pass it.
bool insideEmblemBox(int x, int y)
{
    return x >= emblemLeft && x <= emblemRight && y >= emblemTop && y <= emblemBottom;
}

// Spells out the four channels so that failure messages, and flagPixel's comparison of two such
// strings, show colours as readable numbers rather than one packed integer.
QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3, alpha %4)")
        .arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel)).arg(qAlpha(pixel));
}

// One PNG chunk as chunksOf splits it: the four-byte type and the data, without the length and CRC
// fields around them.
struct Chunk
{
    QByteArray kind;
    QByteArray data;
};

// Reads four bytes from offset `at` as an unsigned big-endian number; the bytes 00 00 00 0D, for
// example, give 13. The caller keeps at + 3 within the array.
quint32 bigEndian32(const QByteArray &bytes, int at)
{
    // Each char goes through unsigned char first, so a byte of 0x80 or more is not sign-extended
    // into the upper bits of the result.
    const auto byte = [&bytes, at](int i) { return quint32(static_cast<unsigned char>(bytes.at(at + i))); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Bitwise CRC-32 as PNG stores it: the register starts with all bits set, each byte is folded in
// least significant bit first, and the result is inverted; chunksOf feeds it a chunk's type and
// data.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only after a one bit is shifted out, with no branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The chunks of a PNG file after its signature, each checked against its
// CRC; empty when the file is not a sound sequence of chunks ending in IEND.
QVector<Chunk> chunksOf(const QByteArray &file)
{
    QVector<Chunk> chunks;
    // The scan starts past the eight-byte signature, which chunksOf does not check itself.
    int at = 8;
    // A chunk takes at least 12 bytes: four of length, four of type and four of CRC around its
    // data; fewer bytes left ends the loop with an empty result.
    while (at + 12 <= file.size()) {
        const int length = int(bigEndian32(file, at));
        // A length of 2^31 or more turns negative in the int cast and is rejected here, together
        // with any chunk running past the end of the file.
        if (length < 0 || at + 12 + length > file.size())
            return {};
        // The CRC covers type and data but not the length. For the 13-byte IHDR at offset 8 the
        // body is bytes 12 to 28, the CRC lies at 29 to 32 and the next chunk starts at 33.
        const QByteArray body = file.mid(at + 4, 4 + length);
        if (crc32(body) != bigEndian32(file, at + 8 + length))
            return {};
        chunks.append({body.left(4), body.mid(4)});
        at += 12 + length;
        // Trailing bytes after IEND, like a missing IEND, make the whole result empty, so callers
        // need only test isEmpty.
        if (chunks.last().kind == "IEND")
            return at == file.size() ? chunks : QVector<Chunk>();
    }
    return {};
}

QImage loadLogo()
{
    const QImage logo(logoPath);
    // qFatal ends the whole test run, so no caller goes on to inspect a null image.
    if (logo.isNull())
        qFatal("the logo does not load");
    return logo;
}

} // namespace

// Checks the embedded images at two levels: the PNG bytes as stored in the resources, parsed by
// hand, and the pixels QImage decodes from them. Data functions feed rows keyed by image, and each
// pixel check names the first offending pixel with its channels.
class TestImages : public QObject
{
    Q_OBJECT

private:
    // Fills the path and size columns shared by the two data functions that call it: the logo at
    // 200 by 200, then flag1 to flag7, each 28 columns wide.
    static void addImageRows();

private slots:
    void loadsOpaqueAtItsSize_data() { addImageRows(); }
    void loadsOpaqueAtItsSize();
    void isAnEightBitRgbaPng_data() { addImageRows(); }
    void isAnEightBitRgbaPng();
    void thereIsNoEighthFlag();
    void statesColourSpaceAndSize_data();
    void statesColourSpaceAndSize();

    void logoOuterRingIsPureRed();
    void logoIsRedWhiteAndTheirBlends();
    void logoEmblemStaysInsideItsBox();

    void flagHoistEdge_data();
    void flagHoistEdge();
    void flagPixel_data();
    void flagPixel();
    void spainYellowBandIsTheHighest();
    void spainArmsLieTowardsTheHoist();
    void portugalGreenTakesTwoFifths();
};

void TestImages::addImageRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow("logo") << logoPath << QSize(200, 200);
    // Heights of flag1 to flag7 in order, indexed by number - 1; flags 4 to 6 are one row shorter.
    const int heights[] = {18, 18, 18, 17, 17, 17, 18};
    for (int number = 1; number <= 7; ++number) {
        const QByteArray name = "flag" + QByteArray::number(number);
        QTest::newRow(name.constData()) << flagPath(number) << QSize(28, heights[number - 1]);
    }
}

void TestImages::loadsOpaqueAtItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const QImage image(path);
    // The path is the failure message, so a row that fails to load says which resource.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    // The recolouring walks the logo as 32-bit words in this layout.
    QCOMPARE(image.format(), QImage::Format_ARGB32);

    // Every pixel must be fully opaque; the message names the first one that is not.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(qAlpha(pixel) == 255,
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(describe(pixel))));
        }
    }
}

void TestImages::isAnEightBitRgbaPng()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 33 bytes cover the signature (8), the IHDR length and type (8), its 13 data bytes and its
    // CRC (4); a shorter read fails here before any offset below reaches past the data.
    const QByteArray head = file.read(33);
    QCOMPARE(head.size(), 33);

    QCOMPARE(head.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    // The first chunk is IHDR with its 13 bytes of data.
    QCOMPARE(head.mid(8, 4), QByteArray("\0\0\0\x0d", 4));
    QCOMPARE(head.mid(12, 4), QByteArray("IHDR"));

    const auto byteAt = [&head](int i) { return int(static_cast<unsigned char>(head.at(i))); };
    const auto bigEndian = [&byteAt](int i) {
        return (byteAt(i) << 24) | (byteAt(i + 1) << 16) | (byteAt(i + 2) << 8) | byteAt(i + 3);
    };
    // Width and height are the first two big-endian words of the IHDR data, at offsets 16 and 20,
    // and must match the row's size column.
    QCOMPARE(bigEndian(16), size.width());
    QCOMPARE(bigEndian(20), size.height());
    QCOMPARE(byteAt(24), 8);  // bits per channel
    QCOMPARE(byteAt(25), 6);  // colour type: RGB with alpha
    QCOMPARE(byteAt(26), 0);  // compression method
    QCOMPARE(byteAt(27), 0);  // filter method
    QCOMPARE(byteAt(28), 0);  // no interlacing
}

void TestImages::statesColourSpaceAndSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("dotsPerInch");
    QTest::addColumn<int>("texts");

    // The logo carries two tEXt chunks and each flag none; flag 5 alone states 120 dots per inch,
    // the rest 96.
    QTest::newRow("logo") << logoPath << 96 << 2;
    for (int number = 1; number <= 7; ++number) {
        const QByteArray name = "flag" + QByteArray::number(number);
        QTest::newRow(name.constData()) << flagPath(number) << (number == 5 ? 120 : 96) << 0;
    }
}

void TestImages::statesColourSpaceAndSize()
{
    QFETCH(QString, path);
    QFETCH(int, dotsPerInch);
    QFETCH(int, texts);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // chunksOf checks every CRC and the IEND ending, so an empty result covers a damaged file as
    // well as an unreadable one.
    const QVector<Chunk> chunks = chunksOf(file.readAll());
    QVERIFY(!chunks.isEmpty());

    QStringList kinds;
    for (const Chunk &chunk : chunks)
        kinds << QString::fromLatin1(chunk.kind);
    // Each of these once, and all of them before the image data.
    const int imageData = kinds.indexOf("IDAT");
    // indexOf gives -1 when there is no IDAT, and chunk 0 is IHDR, so a positive index means image
    // data follows the header.
    QVERIFY(imageData > 0);
    for (const char *kind : {"sRGB", "gAMA", "pHYs"}) {
        // A duplicate, or one of these chunks placed after the first IDAT, fails here with the
        // chunk type as the message.
        QCOMPARE(kinds.count(kind), 1);
        QVERIFY2(kinds.indexOf(kind) < imageData, kind);
    }
    QCOMPARE(kinds.count("tEXt"), texts);
    // With no tEXt at all lastIndexOf is -1, which passes.
    QVERIFY(kinds.lastIndexOf("tEXt") < imageData);

    for (const Chunk &chunk : chunks) {
        if (chunk.kind == "sRGB") {
            QCOMPARE(chunk.data, QByteArray(1, '\0'));  // perceptual intent
        } else if (chunk.kind == "gAMA") {
            QCOMPARE(chunk.data.size(), 4);
            // 100000 / 2.2 is 45454.5, stored rounded up as 45455.
            QCOMPARE(bigEndian32(chunk.data, 0), 45455u);  // 1/2.2, times 100000
        } else if (chunk.kind == "pHYs") {
            // Dots per metre on both axes, the unit being the metre.
            const quint32 perMetre = quint32(qRound(dotsPerInch / 0.0254));
            // Nine bytes: two big-endian words, then a unit byte where 1 means metre. 96 / 0.0254
            // is 3779.5, rounded to 3780; 120 / 0.0254 is 4724.4, rounded to 4724.
            QCOMPARE(chunk.data.size(), 9);
            QCOMPARE(bigEndian32(chunk.data, 0), perMetre);
            QCOMPARE(bigEndian32(chunk.data, 4), perMetre);
            QCOMPARE(int(chunk.data.at(8)), 1);
        } else if (chunk.kind == "tEXt") {
            // A keyword of 1 to 79 printable Latin-1 characters, a zero
            // byte and some text.
            const int end = chunk.data.indexOf('\0');
            // `end` is the keyword length: the zero byte must come after 1 to 79 bytes, and at
            // least one byte of text must follow it.
            QVERIFY2(end >= 1 && end <= 79 && chunk.data.size() > end + 1, chunk.data.constData());
            // Only one zero byte may occur; the text after the separator must hold none.
            QVERIFY(chunk.data.indexOf('\0', end + 1) < 0);
        }
    }

    // The toolkit reads the resolution from the file.
    const QImage image(path);
    // Converting back must give the same whole number: 3780 × 0.0254 is 96.01 and 4724 × 0.0254 is
    // 119.99, each rounding to the stated value.
    QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), dotsPerInch);
    QCOMPARE(qRound(image.dotsPerMeterY() * 0.0254), dotsPerInch);
}

void TestImages::thereIsNoEighthFlag()
{
    // Requiring flag7 to resolve keeps the absence of flag8 from passing merely because no images
    // are registered at all.
    QVERIFY(QFile::exists(flagPath(7)));
    QVERIFY(!QFile::exists(flagPath(8)));
    // A missing resource gives a null QImage rather than an error, and that is what is checked.
    QVERIFY(QImage(flagPath(8)).isNull());
}

void TestImages::logoOuterRingIsPureRed()
{
    const QImage logo = loadLogo();
    // For the 200-pixel logo last is 199; the logo must be square so one index walks all four
    // edges.
    const int last = logo.width() - 1;
    QCOMPARE(logo.height() - 1, last);

    for (int i = 0; i <= last; ++i) {
        // Each i gives one pixel on the top, bottom, left and right edge; corners are visited
        // twice, which does no harm.
        const QPoint ring[] = {{i, 0}, {i, last}, {0, i}, {last, i}};
        for (const QPoint &p : ring) {
            const QRgb pixel = logo.pixel(p);
            QVERIFY2(pixel == pureRed,
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(p.x()).arg(p.y()).arg(describe(pixel))));
        }
    }
}

void TestImages::logoIsRedWhiteAndTheirBlends()
{
    const QImage logo = loadLogo();
    int whites = 0;
    int blends = 0;

    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QRgb pixel = logo.pixel(x, y);
            // Equal green and blue is what lets a channel swap recolour the
            // red without bringing in any other hue.
            QVERIFY2(qRed(pixel) == 255 && qGreen(pixel) == qBlue(pixel),
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(describe(pixel))));
            // Comparisons with white and pureRed include alpha 255; any other pixel, such as (255,
            // 128, 128), counts as a blend.
            if (pixel == white)
                ++whites;
            else if (pixel != pureRed)
                ++blends;
        }
    }

    // A solid emblem with smooth edges, not a sprinkling of pixels.
    QVERIFY2(whites >= 2000, qPrintable(QStringLiteral("%1 white pixels").arg(whites)));
    QVERIFY2(blends >= 300, qPrintable(QStringLiteral("%1 blended pixels").arg(blends)));
}

void TestImages::logoEmblemStaysInsideItsBox()
{
    const QImage logo = loadLogo();
    // The extremes start out of range, at width and -1, so the first emblem pixel sets both; with
    // no emblem pixel the span is -201 and the final check fails.
    int emblemLeftmost = logo.width();
    int emblemRightmost = -1;

    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QRgb pixel = logo.pixel(x, y);
            if (pixel == pureRed)
                continue;
            // Any pixel other than pure red, white or blended, counts as emblem and must lie in
            // the box.
            QVERIFY2(insideEmblemBox(x, y),
                     qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(describe(pixel))));
            // Only columns are tracked; rows are already bounded by the box check above.
            emblemLeftmost = qMin(emblemLeftmost, x);
            emblemRightmost = qMax(emblemRightmost, x);
        }
    }

    // The emblem spans most of the box's width.
    QVERIFY2(emblemRightmost - emblemLeftmost >= 120,
             qPrintable(QStringLiteral("emblem spans columns %1 to %2").arg(emblemLeftmost).arg(emblemRightmost)));
}

void TestImages::flagHoistEdge_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QRgb>("edge");

    // Column 0 of each flag is a hoist edge of one plain colour: black, white or this light grey.
    const QRgb black = qRgb(0, 0, 0);
    const QRgb lightGrey = qRgb(192, 192, 192);
    QTest::newRow("1 United Kingdom") << 1 << black;
    QTest::newRow("2 Galicia") << 2 << black;
    QTest::newRow("3 Spain") << 3 << white;
    QTest::newRow("4 France") << 4 << lightGrey;
    QTest::newRow("5 Germany") << 5 << lightGrey;
    QTest::newRow("6 Italy") << 6 << black;
    QTest::newRow("7 Portugal") << 7 << white;
}

void TestImages::flagHoistEdge()
{
    QFETCH(int, number);
    QFETCH(QRgb, edge);

    const QImage flag(flagPath(number));
    QVERIFY(!flag.isNull());
    for (int y = 0; y < flag.height(); ++y)
        QVERIFY2(flag.pixel(0, y) == edge, qPrintable(QStringLiteral("row %1 is %2").arg(y).arg(describe(flag.pixel(0, y)))));

    // The edge is a single column: the flag itself starts next to it.
    int differing = 0;
    // A second column entirely in the edge colour would count 0 here; one differing row is enough
    // to pass.
    for (int y = 0; y < flag.height(); ++y)
        differing += flag.pixel(1, y) != edge ? 1 : 0;
    QVERIFY(differing > 0);
}

void TestImages::flagPixel_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QRgb>("colour");

    const QRgb ukBlue = qRgb(1, 33, 105);
    const QRgb ukRed = qRgb(200, 16, 46);
    QTest::newRow("UK centre: red cross") << 1 << QPoint(14, 9) << ukRed;
    QTest::newRow("UK top: red upright") << 1 << QPoint(14, 0) << ukRed;
    QTest::newRow("UK top: white edging") << 1 << QPoint(12, 0) << white;
    QTest::newRow("UK hoist: red bar") << 1 << QPoint(1, 9) << ukRed;
    QTest::newRow("UK top left: blue field") << 1 << QPoint(9, 0) << ukBlue;
    QTest::newRow("UK bottom right: blue field") << 1 << QPoint(20, 17) << ukBlue;
    // Counterchanged saltire: red below the white diagonal at the top of
    // the hoist, white at the mirrored place on the fly.
    QTest::newRow("UK top hoist diagonal: red") << 1 << QPoint(3, 2) << ukRed;
    QTest::newRow("UK top fly diagonal: white") << 1 << QPoint(25, 2) << white;

    const QRgb galicianWhite = qRgb(250, 250, 248);
    const QRgb galicianBlue = qRgb(0, 153, 204);
    QTest::newRow("Galicia top hoist: band") << 2 << QPoint(1, 0) << galicianBlue;
    QTest::newRow("Galicia bottom fly: band") << 2 << QPoint(27, 17) << galicianBlue;
    QTest::newRow("Galicia top fly: field") << 2 << QPoint(26, 1) << galicianWhite;
    QTest::newRow("Galicia bottom hoist: field") << 2 << QPoint(2, 16) << galicianWhite;
    QTest::newRow("Galicia centre: gold chalice") << 2 << QPoint(14, 8) << qRgb(250, 205, 60);

    const QRgb spanishRed = qRgb(170, 21, 27);
    const QRgb spanishYellow = qRgb(241, 191, 0);
    QTest::newRow("Spain top") << 3 << QPoint(20, 1) << spanishRed;
    QTest::newRow("Spain middle") << 3 << QPoint(20, 9) << spanishYellow;
    QTest::newRow("Spain bottom") << 3 << QPoint(20, 16) << spanishRed;

    QTest::newRow("France hoist") << 4 << QPoint(3, 8) << qRgb(0, 35, 149);
    QTest::newRow("France middle") << 4 << QPoint(14, 8) << white;
    QTest::newRow("France fly") << 4 << QPoint(25, 8) << qRgb(237, 41, 57);

    QTest::newRow("Germany top") << 5 << QPoint(14, 0) << qRgb(0, 0, 0);
    QTest::newRow("Germany middle") << 5 << QPoint(14, 8) << qRgb(221, 0, 0);
    QTest::newRow("Germany bottom") << 5 << QPoint(14, 16) << qRgb(255, 206, 0);

    QTest::newRow("Italy hoist") << 6 << QPoint(3, 8) << qRgb(0, 146, 70);
    QTest::newRow("Italy middle") << 6 << QPoint(14, 8) << qRgb(244, 245, 240);
    QTest::newRow("Italy fly") << 6 << QPoint(25, 8) << qRgb(206, 43, 55);

    const QRgb portugueseYellow = qRgb(255, 220, 0);
    QTest::newRow("Portugal hoist") << 7 << QPoint(3, 2) << qRgb(0, 102, 0);
    QTest::newRow("Portugal fly") << 7 << QPoint(25, 2) << qRgb(255, 0, 0);
    // Columns 8 and 15 lie on either side of the green and red boundary that
    // portugalGreenTakesTwoFifths puts after column 10 or 11, so the ring is checked over both
    // fields.
    QTest::newRow("Portugal ring over the green") << 7 << QPoint(8, 7) << portugueseYellow;
    QTest::newRow("Portugal ring over the red") << 7 << QPoint(15, 7) << portugueseYellow;
    QTest::newRow("Portugal shield: blue") << 7 << QPoint(12, 8) << qRgb(0, 50, 160);
    QTest::newRow("Portugal shield: white") << 7 << QPoint(11, 8) << white;
}

void TestImages::flagPixel()
{
    QFETCH(int, number);
    QFETCH(QPoint, where);
    QFETCH(QRgb, colour);

    const QImage flag(flagPath(number));
    QVERIFY(!flag.isNull());
    // Comparing the described strings rather than the QRgb values makes a mismatch print both
    // colours channel by channel.
    QCOMPARE(describe(flag.pixel(where)), describe(colour));
}

void TestImages::spainYellowBandIsTheHighest()
{
    // Down a column on the fly side, clear of the arms.
    const QImage flag(flagPath(3));
    QVERIFY(!flag.isNull());
    const int x = 24;

    // Run-length encoding of column 24 from top to bottom: each entry holds a colour and the
    // number of consecutive rows with it.
    QVector<QPair<QRgb, int>> bands;
    for (int y = 0; y < flag.height(); ++y) {
        const QRgb pixel = flag.pixel(x, y);
        // A new run starts at 0 and the next line raises it to 1, so each row is counted once.
        if (bands.isEmpty() || bands.last().first != pixel)
            bands.append({pixel, 0});
        ++bands.last().second;
    }

    // Exactly three runs, red, yellow, red, and the outer two must share colour and length.
    QCOMPARE(bands.size(), 3);
    QCOMPARE(bands.at(0).first, bands.at(2).first);
    QCOMPARE(bands.at(0).second, bands.at(2).second);
    // With rows 4 to 13 yellow on the 18-row flag the runs are 4, 10 and 4, and |10 - 2 × 4| = 2
    // still passes the closing check.
    QVERIFY2(bands.at(1).second > bands.at(0).second,
             qPrintable(QStringLiteral("yellow %1 rows, red %2").arg(bands.at(1).second).arg(bands.at(0).second)));
    // 1 : 2 : 1 within a row either way.
    QVERIFY(qAbs(bands.at(1).second - 2 * bands.at(0).second) <= 2);
}

void TestImages::spainArmsLieTowardsTheHoist()
{
    const QImage flag(flagPath(3));
    QVERIFY(!flag.isNull());
    // The yellow is sampled at column 24, row 9, a point the previous test finds inside the band,
    // instead of being written in.
    const QRgb yellow = flag.pixel(24, flag.height() / 2);
    // 14 on the 28-column flag, so arms pixels may only lie in columns 1 to 13.
    const int middle = flag.width() / 2;

    // Inside the yellow band, rows 4 to 13, anything not yellow is the arms.
    int armsPixels = 0;
    // Column 0 is skipped because it is the white hoist edge, which would otherwise count as arms.
    for (int y = 4; y < 14; ++y) {
        for (int x = 1; x < flag.width(); ++x) {
            if (flag.pixel(x, y) == yellow)
                continue;
            QVERIFY2(x < middle, qPrintable(QStringLiteral("(%1, %2) on the fly half").arg(x).arg(y)));
            ++armsPixels;
        }
    }
    // At least 12 non-yellow pixels, so a band without arms cannot pass merely by having nothing
    // on the fly half.
    QVERIFY2(armsPixels >= 12, qPrintable(QStringLiteral("%1 pixels of arms").arg(armsPixels)));
}

void TestImages::portugalGreenTakesTwoFifths()
{
    const QImage flag(flagPath(7));
    QVERIFY(!flag.isNull());
    const QRgb green = qRgb(0, 102, 0);

    // Along the top row, clear of the sphere: green from the edge on, then red.
    int greens = 0;
    // Counting starts at column 1, after the hoist edge; the width bound stops the scan if the
    // whole row were green.
    while (1 + greens < flag.width() && flag.pixel(1 + greens, 0) == green)
        ++greens;
    // Every column after the green run must be pure red, so any third colour in the top row fails.
    for (int x = 1 + greens; x < flag.width(); ++x)
        QCOMPARE(describe(flag.pixel(x, 0)), describe(qRgb(255, 0, 0)));

    // 27 is the width without the hoist edge. Only 10 greens (0.370) or 11 (0.407) fall inside the
    // bounds; 9 gives 0.333 and 12 gives 0.444.
    const double share = greens / 27.0;
    QVERIFY2(share > 0.36 && share < 0.44, qPrintable(QStringLiteral("%1 of 27 columns green").arg(greens)));
}

// Runs the tests under a QCoreApplication rather than a GUI application.
QTEST_GUILESS_MAIN(TestImages)
#include "tst_images.moc"
