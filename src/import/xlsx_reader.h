#pragma once
// Reads the cell values of one sheet of an .xlsx workbook: shared and inline
// strings, numbers, booleans and dates (1900 and 1904 date systems). Made for
// files from outside: every part has a size bound, no DTD is accepted, and a
// sheet may hold only so many rows and columns. Failures throw ImportError.
#include "import/import_error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace rostela {

struct XlsxLimits {
    qint64 maxPartBytes = 32 * 1024 * 1024;   // one part, unpacked
    qint64 maxTotalBytes = 96 * 1024 * 1024;  // every part read, unpacked
    int maxEntries = 4096;                    // parts in the archive
    int maxRows = 50000;                      // rows that hold a value
    int maxColumns = 512;                     // columns that hold a value
};

struct XlsxSheet {
    QString name;
    // Row 1 of the sheet is rows[0], column A is index 0; cells without a value
    // are null. A value is a QString, a double, a bool, a QDate, or a QDateTime
    // for a date with a time of day. Trailing empty cells of a row are left out.
    QList<QVariantList> rows;
    bool date1904 = false; // the workbook counts dates from 1904
};

// The names of the workbook's sheets in their order.
QStringList xlsxSheetNames(const QString &path, const XlsxLimits &limits = {});

// The sheet named `sheet`, or the first one when `sheet` is empty.
XlsxSheet readXlsxSheet(const QString &path, const QString &sheet = QString(), const XlsxLimits &limits = {});

// The date of a serial number in the workbook's date system; invalid for a
// serial that names no date (before the system's first day, or the 29 February
// 1900 that the 1900 system counts but the calendar never had).
QDate xlsxSerialDate(double serial, bool date1904);

} // namespace rostela
