#include "output/csv_export.h"

#include "output/output_file.h"

#include <QBuffer>

namespace rostela {

QString csvField(const QString &cell)
{
    QString text = cell;
    if (!text.isEmpty()) {
        const QChar first = text.front();
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
            || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
            text.prepend(QLatin1Char('\''));
    }
    // Quoted also for outer blanks, which some readers would otherwise trim away.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                    || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
                    || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

void writeGridCsv(const TimetableGrid &grid, QIODevice &out)
{
    for (int r = 1; r < grid.rowCount(); ++r) {
        QString line;
        for (int c = 1; c < grid.columnCount(); ++c) {
            if (c > 1)
                line += QLatin1Char(',');
            line += csvField(grid.text(r, c));
        }
        line += QStringLiteral("\r\n");
        writeAll(out, line.toUtf8());
    }
}

QString gridToCsv(const TimetableGrid &grid)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeGridCsv(grid, buffer);
    return QString::fromUtf8(bytes);
}

} // namespace rostela
