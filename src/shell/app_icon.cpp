/*
 * Paints the program's icon in code, layer by layer from page to day grid, and collects it at
 * several sizes.
 */
#include "shell/app_icon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap applicationPixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 32-unit square; at size 64 the scale is 2, so a pen 2 wide
    // covers 4 pixels.
    const qreal s = size / 32.0;
    p.scale(s, s);

    // Page with a dark blue header band.
    QPainterPath page;
    page.addRoundedRect(QRectF(2.5, 4.5, 27, 25), 3, 3);
    p.fillPath(page, Qt::white);
    // The clip rounds the band's top corners with the page. Without the restore it would also cut
    // off the rings, which begin above the page.
    p.save();
    p.setClipPath(page);
    p.fillRect(QRectF(2.5, 4.5, 27, 7), QColor(0, 0, 192));
    p.restore();
    p.setPen(QPen(QColor(40, 40, 90), 1));
    p.drawPath(page);

    // Binder rings.
    p.setPen(QPen(QColor(90, 90, 90), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 2.5), QPointF(9, 7));
    p.drawLine(QPointF(23, 2.5), QPointF(23, 7));

    // Day grid; the weekend columns carry the lectures.
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QRectF cell(5 + col * 6, 14 + row * 5, 4.5, 3.5);
            p.setBrush(col >= 2 && row == 1 ? QColor(220, 120, 0) : QColor(185, 190, 210));
            p.drawRect(cell);
        }
    }
    return pm;
}

QIcon applicationIcon()
{
    QIcon icon;
    // Each size is drawn afresh, not scaled from one bitmap.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(applicationPixmap(size));
    return icon;
}
