/*
 * Draws the eight toolbar pictures in code and wraps them as icons. toolbarIcon() asks
 * toolbarPixmap() for two sizes; that scales a painter so drawPicture() and its helpers can work
 * on a fixed 20-unit grid whatever the pixel size. Later shapes cover earlier ones, so the order
 * of the calls within a picture matters.
 */
#include "shell/toolbar_images.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kOutline(40, 40, 90);
const QColor kHeader(0, 0, 192);
const QColor kCell(185, 190, 210);
const QColor kAccent(220, 120, 0);

// A calendar page on the 20-unit grid: white page, blue header, binder rings.
void drawPage(QPainter &p, const QColor &header)
{
    QPainterPath page;
    page.addRoundedRect(QRectF(1.5, 3.5, 17, 15), 2, 2);
    p.fillPath(page, Qt::white);
    p.save();
    // The clip trims the header's square corners to the rounded page. The restore below lifts it
    // again, since the rings start at y 1.5, above the page's top edge at 3.5.
    p.setClipPath(page);
    p.fillRect(QRectF(1.5, 3.5, 17, 4.5), header);
    p.restore();
    p.setPen(QPen(kOutline, 1));
    p.drawPath(page);
    p.setPen(QPen(QColor(90, 90, 90), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 1.5), QPointF(6, 5));
    p.drawLine(QPointF(14, 1.5), QPointF(14, 5));
}

// A grid of 3 rows by 4 columns under a blue heading row; `marked` cells in the accent colour.
void drawTable(QPainter &p, const QList<QPoint> &marked)
{
    p.fillRect(QRectF(1.5, 2.5, 17, 15), Qt::white);
    p.fillRect(QRectF(1.5, 2.5, 17, 3.5), kHeader);
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // A marked point is (column, row), both from 0. QPoint(2, 1) colours the third cell of
            // the second row, drawn at x = 3 + 8 = 11 and y = 7.5 + 3.3 = 10.8.
            p.setBrush(marked.contains(QPoint(col, row)) ? kAccent : kCell);
            p.drawRect(QRectF(3 + col * 4, 7.5 + row * 3.3, 3, 2.3));
        }
    }
    // Without this the frame, drawn last, would be filled with the last cell's brush and hide the
    // table.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1));
    p.drawRect(QRectF(1.5, 2.5, 17, 15));
}

// A head and shoulders, centred on `x`, from `top` down, `scale` times the full figure.
void drawPerson(QPainter &p, qreal x, qreal top, qreal scale, const QColor &colour)
{
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(colour);
    // All parts grow with `scale`. At 0.6 with top 8.5 the head is 4.2 high, the shoulders start
    // at 13.18 and the figure ends at 18.7, still inside the 20 units.
    const qreal head = 7 * scale;
    p.drawEllipse(QRectF(x - head / 2, top, head, head));
    QPainterPath body;
    const qreal w = 14 * scale;
    const qreal bodyTop = top + head + 0.8 * scale;
    body.moveTo(x - w / 2, top + 17 * scale);
    body.quadTo(x - w / 2, bodyTop, x, bodyTop);
    body.quadTo(x + w / 2, bodyTop, x + w / 2, top + 17 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

// The case numbers follow the toolbar positions and must stay in step with the button texts in
// buildToolbar(). Each case sets its own pen and brush or calls a helper that does.
void drawPicture(QPainter &p, int position)
{
    switch (position) {
    case 1: // Jadwal Baru: a new calendar page
        drawPage(p, kHeader);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 0));
        p.drawEllipse(QRectF(9.5, 9.5, 10, 10));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(14.5, 11.5), QPointF(14.5, 17.5));
        p.drawLine(QPointF(11.5, 14.5), QPointF(17.5, 14.5));
        break;
    case 2: // Lihat Jadwal Kuliah: the course grid
        drawTable(p, {QPoint(1, 0), QPoint(2, 1), QPoint(0, 2)});
        break;
    case 3: // Lihat Jadwal Dosen: the grid with a lecturer on it
        drawTable(p, {QPoint(0, 0), QPoint(1, 1)});
        drawPerson(p, 14.5, 8.5, 0.6, QColor(60, 110, 200));
        break;
    case 4: { // Mata Kuliah: a course book
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(250, 245, 225));
        p.drawRect(QRectF(5.5, 3.5, 12, 15));
        p.setBrush(QColor(170, 30, 30));
        p.drawRect(QRectF(3.5, 1.5, 12, 15));
        p.setPen(QPen(QColor(240, 210, 120), 1.2));
        p.drawLine(QPointF(6, 5.5), QPointF(13, 5.5));
        p.drawLine(QPointF(6, 8), QPointF(13, 8));
        break;
    }
    case 5: // Dosen: a lecturer
        drawPerson(p, 10, 1.5, 1.0, QColor(60, 110, 200));
        break;
    case 6: { // Hari Libur: a page whose day is marked red
        drawPage(p, QColor(190, 0, 0));
        p.setPen(Qt::NoPen);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 4; ++col) {
                // Only the third cell of the lower row is red, at x 10.7 and y 13.6.
                p.setBrush(row == 1 && col == 2 ? QColor(220, 0, 0) : kCell);
                p.drawRect(QRectF(3.5 + col * 3.6, 10 + row * 3.6, 2.6, 2.6));
            }
        }
        break;
    }
    case 7: { // Definisi: the session clock
        p.setPen(QPen(kOutline, 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        p.setPen(QPen(kOutline, 1));
        for (int hour = 0; hour < 12; hour += 3) {
            p.save();
            p.translate(10, 10);
            // Hours 0, 3, 6 and 9 turn the tick by 0, 90, 180 and 270 degrees about the centre at
            // (10, 10). Saving and restoring around each one keeps the turns from adding up.
            p.rotate(hour * 30);
            p.drawLine(QPointF(0, -7.5), QPointF(0, -6));
            p.restore();
        }
        p.setPen(QPen(kHeader, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(10, 4.5));
        p.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 12.5));
        break;
    }
    case 8: { // About Us
        p.setPen(Qt::NoPen);
        p.setBrush(kHeader);
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(8.6, 4.2, 2.8, 2.8));
        p.drawRoundedRect(QRectF(8.7, 8.3, 2.6, 7.8), 0.8, 0.8);
        break;
    }
    default:
        break;
    }
}

} // namespace

QPixmap toolbarPixmap(int position, int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined content, so it is cleared first; a position outside 1 to 8 then
    // returns a fully transparent picture.
    pm.fill(Qt::transparent);
    if (position < 1 || position > 8)
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Size 40 gives a factor of 2. The divisor is 20.0 because whole-number division would turn
    // size 30 into a factor of 1 instead of 1.5.
    p.scale(size / 20.0, size / 20.0);
    drawPicture(p, position);
    return pm;
}

QIcon toolbarIcon(int position)
{
    QIcon icon;
    // 20 matches the icon size set on the toolbar, and 40 gives Qt a sharp picture for screens at
    // double scale.
    for (int size : {20, 40})
        icon.addPixmap(toolbarPixmap(position, size));
    return icon;
}
