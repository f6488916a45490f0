#include "views/grid_csv.h"

#include <QBuffer>

namespace rostela {

namespace {

void appendField(QByteArray &out, const QString &text)
{
    // Quoted also for outer blanks, which some readers would otherwise trim away.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                    || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
                    || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote) {
        out += text.toUtf8();
        return;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    out += '"';
    out += quoted.toUtf8();
    out += '"';
}

constexpr qsizetype kChunk = 1 << 16;

} // namespace

bool writeGridCsv(const TimetableGrid &grid, QIODevice &out)
{
    const int fields = grid.columnCount() - 1;
    QByteArray chunk;
    chunk.reserve(kChunk + 4096);
    for (int r = 1; r < grid.rowCount(); ++r) {
        // Only the stored cells are visited; the commas stand for the empty ones.
        int separators = 0;
        grid.forEachCellOfRow(r, [&](int c, const QString &text, Qt::Alignment) {
            if (c < 1 || text.isEmpty())
                return;
            chunk.append(c - 1 - separators, ',');
            separators = c - 1;
            appendField(chunk, text);
        });
        if (fields > 1)
            chunk.append(fields - 1 - separators, ',');
        chunk += "\r\n";
        if (chunk.size() >= kChunk) {
            if (out.write(chunk) != chunk.size())
                return false;
            chunk.resize(0); // keeps its room for the next piece
        }
    }
    return chunk.isEmpty() || out.write(chunk) == chunk.size();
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
