/*
 * Paints small portraits from plain shapes and saves them as JPEG, BMP or GIF. drawPortrait
 * derives its choices from its arguments by remainders, with no random source, and paints from
 * back to front, so later shapes cover earlier ones. savePhoto picks the encoder from the path's
 * suffix; GIF goes to writeGif, which builds the whole file in memory and writes it in one go.
 */
#include "sample_photos.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace rostela {

namespace {

// The array sizes are repeated as bare numbers in drawPortrait (% 5 and % 4), so a colour added
// here stays unused until those change.
const QColor kSkin[] = {
    QColor(241, 204, 170), QColor(224, 177, 132), QColor(198, 148, 105), QColor(172, 121, 82), QColor(233, 190, 150)};
const QColor kHair[] = {QColor(28, 24, 22), QColor(52, 38, 30), QColor(20, 20, 24), QColor(120, 118, 116)};

} // namespace

QImage drawPortrait(int variant, bool female, bool flat)
{
    // A new QImage holds undefined pixels, so the background fill below has to cover the whole
    // rectangle.
    QImage image(120, 150, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, !flat);
    p.setPen(Qt::NoPen);

    // Steps of 47 degrees spread neighbours round the colour wheel: variant 0 gives 190, variant 4
    // gives 378 % 360 = 18. variant must not be negative, since the remainders below index arrays.
    const int hue = (variant * 47 + 190) % 360;
    if (flat) {
        p.fillRect(image.rect(), QColor::fromHsv(hue, 80, 220));
    } else {
        QLinearGradient sky(0, 0, 0, 150);
        sky.setColorAt(0, QColor::fromHsv(hue, 60, 240));
        sky.setColorAt(1, QColor::fromHsv(hue, 110, 185));
        p.fillRect(image.rect(), sky);
    }

    const QColor skin = kSkin[variant % 5];
    // Halving first keeps hair out of step with skin: variants 2 and 3 share their hair but differ
    // in skin.
    const QColor hair = kHair[(variant / 2) % 4];
    const QColor cloth = QColor::fromHsv((variant * 83 + 20) % 360, 130, 80 + (variant * 29) % 70);
    const QRectF head(37, 34, 46, 56);

    if (female && variant % 2 == 0) {
        // Headscarf: drapes over the shoulders, leaves an oval for the face.
        QPainterPath bust;
        bust.moveTo(4, 150);
        bust.cubicTo(4, 120, 30, 108, 60, 108);
        bust.cubicTo(90, 108, 116, 120, 116, 150);
        bust.closeSubpath();
        p.setBrush(cloth);
        p.drawPath(bust);
        const QColor scarf = QColor::fromHsv((variant * 61 + 300) % 360, 90, 200);
        p.setBrush(scarf);
        p.drawEllipse(QRectF(30, 26, 60, 74));
        QPainterPath drape;
        drape.moveTo(34, 74);
        drape.cubicTo(24, 104, 22, 118, 26, 128);
        drape.lineTo(94, 128);
        drape.cubicTo(98, 118, 96, 104, 86, 74);
        drape.closeSubpath();
        p.drawPath(drape);
        p.setBrush(skin);
        p.drawEllipse(QRectF(42, 42, 36, 46));
        return image;
    }

    if (female) {
        p.setBrush(hair); // long hair falls behind the head and neck
        p.drawRoundedRect(QRectF(31, 28, 58, 80), 26, 26);
    }
    QPainterPath bust;
    bust.moveTo(6, 150);
    bust.cubicTo(6, 118, 30, 106, 60, 106);
    bust.cubicTo(90, 106, 114, 118, 114, 150);
    bust.closeSubpath();
    p.setBrush(cloth);
    p.drawPath(bust);
    p.setBrush(QColor(245, 245, 240)); // collar
    p.drawPolygon(QPolygonF({QPointF(47, 107), QPointF(60, 126), QPointF(73, 107)}));

    // Neck and ears come before the head so that its ellipse hides their inner edges.
    p.setBrush(skin.darker(108));
    p.drawRoundedRect(QRectF(50, 80, 20, 30), 6, 6);
    p.drawEllipse(QRectF(32, 56, 9, 15));
    p.drawEllipse(QRectF(79, 56, 9, 15));
    p.setBrush(skin);
    p.drawEllipse(head);

    p.setBrush(hair);
    // drawChord takes sixteenths of a degree, counter-clockwise from three o'clock: 0 to 180 * 16
    // is the upper half.
    if (female)
        p.drawChord(QRectF(35, 29, 50, 36), 0, 180 * 16);
    else if (variant % 5 != 3)
        p.drawChord(QRectF(35, 29, 50, 44), 0, 180 * 16);
    else
        p.drawChord(QRectF(37, 31, 46, 26), 20 * 16, 140 * 16); // receding hairline

    if (!female && variant % 3 == 0) {
        p.setPen(QPen(QColor(40, 40, 40), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(42, 56, 15, 10), 3, 3);
        p.drawRoundedRect(QRectF(63, 56, 15, 10), 3, 3);
        p.drawLine(QPointF(57, 60), QPointF(63, 60));
    }
    return image;
}

bool writeGif(const QImage &source, const QString &path)
{
    const QImage image = source.convertToFormat(QImage::Format_Indexed8);
    if (image.isNull() || image.colorCount() > 256)
        return false;
    QByteArray out("GIF89a");
    auto put16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    put16(image.width());
    put16(image.height());
    out.append(char(0xf7)); // global colour table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < image.colorCount() ? image.color(i) : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2c));
    put16(0);
    put16(0);
    put16(image.width());
    put16(image.height());
    out.append(char(0));
    out.append(char(8)); // minimum code size

    // Every pixel goes out as a literal 9-bit code, with a clear code before the
    // decoder's table would grow to 10 bits: larger than LZW, but trivially right.
    QByteArray data;
    quint32 bits = 0;
    int nbits = 0;
    // Codes are packed lowest bit first: clear (256) emits byte 0 and leaves one set bit, then
    // pixel 5 makes 1 | 5 << 1 = 11, the next byte. At most 7 bits wait between calls.
    auto code = [&](int c) {
        bits |= quint32(c) << nbits;
        nbits += 9;
        while (nbits >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            nbits -= 8;
        }
    };
    const int clear = 256, end = 257;
    int sinceClear = 0;
    code(clear);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // After a clear, each literal but the first adds a table entry, from 258 on. 254
            // literals fill 258 to 510; one more would fill 511 and widen the codes.
            if (sinceClear == 254) {
                code(clear);
                sinceClear = 0;
            }
            code(line[x]);
            ++sinceClear;
        }
    }
    code(end);
    if (nbits > 0)
        data.append(char(bits & 0xff));
    // The data goes out in blocks of at most 255 bytes, each led by its length; the zero length
    // below ends them.
    for (int i = 0; i < data.size(); i += 255) {
        const int n = qMin(255, int(data.size()) - i);
        out.append(char(n));
        out.append(data.constData() + i, n);
    }
    out.append(char(0));
    out.append(char(0x3b));

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

bool savePhoto(const QImage &image, const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        return writeGif(image, path);
    if (suffix == QLatin1String("jpg"))
        return image.save(path, "JPG", 88);
    // Any other suffix, or none, gets BMP data.
    return image.save(path, "BMP");
}

} // namespace rostela
