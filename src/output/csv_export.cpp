/*
 * Turns grid rows into CSV lines and hands them to the device in pieces of about 64 KiB, so a
 * large grid is not held in memory as a whole; gridToCsv runs the same writer into a buffer.
 */
#include "output/csv_export.h"

#include "output/output_file.h"

#include <QBuffer>

namespace rostela {

QString csvField(const QString &cell)
{
    QString text = cell;
    if (!text.isEmpty()) {
        const QChar first = text.front();
        // Comes before the quoting test, so the apostrophe ends up inside the quotes: =A1,"x"
        // becomes "'=A1,""x""".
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
    constexpr qsizetype kChunk = 1 << 16;
    const int fields = grid.columnCount() - 1;
    QByteArray chunk;
    chunk.reserve(kChunk + 4096);
    for (int r = 1; r < grid.rowCount(); ++r) {
        // Only the stored cells are visited; the commas stand for the empty ones.
        int separators = 0;
        // `separators` counts the commas written so far in the row, and column c needs c - 1
        // before it. With 6 fields and texts in columns 2 and 5: 1 comma, text, 3 commas, text,
        // then 1 closing comma. This relies on cells arriving in ascending column order.
        grid.forEachCellOfRow(r, [&](int c, const QString &text, Qt::Alignment) {
            if (c < 1 || text.isEmpty())
                return;
            chunk.append(c - 1 - separators, ',');
            separators = c - 1;
            chunk += csvField(text).toUtf8();
        });
        if (fields > 1)
            chunk.append(fields - 1 - separators, ',');
        chunk += "\r\n";
        if (chunk.size() >= kChunk) {
            writeAll(out, chunk);
            chunk.resize(0); // keeps its room for the next piece
        }
    }
    if (!chunk.isEmpty())
        writeAll(out, chunk);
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
