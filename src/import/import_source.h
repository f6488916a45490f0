#pragma once
// What can be imported, the columns of each list, and a file read as a table
// whose first row names its columns.
#include "import/import_error.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace rostela {

enum class ImportKind { Lecturers, Courses, Offers, Unavailable, Holidays, Rooms };

inline const QList<ImportKind> &importKinds()
{
    static const QList<ImportKind> kinds {ImportKind::Lecturers, ImportKind::Courses, ImportKind::Offers,
        ImportKind::Unavailable, ImportKind::Holidays, ImportKind::Rooms};
    return kinds;
}

// The tool's name of a kind ("lecturers", ...) and back.
QString kindName(ImportKind kind);
std::optional<ImportKind> kindFromName(const QString &name);
// What the window calls it ("Dosen", "Mata Kuliah", ...).
QString kindTitle(ImportKind kind);
// True for the kinds that belong to a term (a year and a semester).
bool kindNeedsTerm(ImportKind kind);

struct ImportField {
    QString column;      // the table's column, the field's name in the program
    QString label;       // the header of a template, as the forms call it
    bool required = false;
    bool isDate = false;
    QStringList aliases; // further headers that name it
};
QList<ImportField> importFields(ImportKind kind);

// A header with case, blanks, punctuation and accents taken away, for matching.
QString normalizedHeader(const QString &header);

struct ImportTable {
    // How the file was read, for the user: format, encoding, separator or sheet.
    QString format;
    QStringList headers;
    QList<QVariantList> rows; // the rows after the header row
    QList<int> lines;         // each row's number in the file or sheet (1-based)
    bool date1904 = false;
    QStringList sheets;       // a workbook's sheets
};

// Reads a CSV file or an .xlsx workbook (its sheet `sheet`, or the first); the
// first row that holds anything names the columns. Throws ImportError.
ImportTable readImportFile(const QString &path, const QString &sheet = QString());

// Which file column (index into headers) each field's column takes; -1 none.
using ColumnMap = QMap<QString, int>;
// Every field whose name, label or alias matches a header.
ColumnMap matchHeaders(ImportKind kind, const QStringList &headers);
// `text` is "Field=Header,Field=Header": a field (its name or label) and the file's
// header it takes ("" or "-" for none). Throws ImportError for a name it does not know.
ColumnMap applyMapText(ImportKind kind, const QStringList &headers, ColumnMap map, const QString &text);
// The labels of the required fields that no column gives.
QStringList missingFields(ImportKind kind, const ColumnMap &map);

// A cell as the text a form's box would hold: whole numbers without a decimal
// part, dates as YYYY-MM-DD, outer blanks removed.
QString cellText(const QVariant &cell);
// A cell as a date: a date cell, a serial number of the workbook's date system,
// or a text such as 2004-08-17, 17/08/2004, 17-08-2004 or 17 Agustus 2004 (day first).
QDate cellDate(const QVariant &cell, bool date1904);

// Writes an empty list of the kind: the header row only (an .xlsx workbook, or
// CSV when `path` ends in .csv). Throws ImportError.
void writeImportTemplate(ImportKind kind, const QString &path);

} // namespace rostela
