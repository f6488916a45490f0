#pragma once
// Reads a CSV file as spreadsheet programs write it: comma or semicolon between
// fields, quoted fields with doubled quotes and line breaks, UTF-8 with or
// without a byte order mark, or Windows-1252. Failures throw ImportError.
#include "import/import_error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace rostela {

struct CsvTable {
    QString encoding;  // "UTF-8", "UTF-8 (BOM)" or "Windows-1252"
    QChar separator;   // ',' or ';'
    QList<QStringList> rows;
};

inline constexpr qint64 kMaxCsvBytes = 32 * 1024 * 1024;
// As many rows and fields as a workbook's sheet may hold (see XlsxLimits).
inline constexpr int kMaxCsvRows = 50000;
inline constexpr int kMaxCsvFields = 512;

CsvTable readCsvFile(const QString &path, qint64 maxBytes = kMaxCsvBytes);
CsvTable parseCsv(const QByteArray &bytes);

// The text of Windows-1252 bytes.
QString fromWindows1252(const QByteArray &bytes);

} // namespace rostela
