#include "views/grid_csv.h"

namespace rostela {

namespace {

QString csvField(const QString &text)
{
    // Quoted also for outer blanks, which some readers would otherwise trim away.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                    || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
                    || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

QString gridToCsv(const TimetableGrid &grid)
{
    QString out;
    for (int r = 1; r < grid.rowCount(); ++r) {
        QStringList fields;
        for (int c = 1; c < grid.columnCount(); ++c)
            fields << csvField(grid.text(r, c));
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace rostela
