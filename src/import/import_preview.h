#pragma once
// What an import would do, row by row, before anything is stored; and storing
// the accepted rows in one transaction through the code the forms write with.
#include "import/import_source.h"
#include "import/master_checks.h"

#include <QSqlDatabase>

#include <memory>

namespace rostela {

class RecordSet;

enum class RowOutcome { New, Changed, Unchanged, Refused };
// "baru", "diubah", "tidak berubah", "ditolak".
QString outcomeText(RowOutcome outcome);

struct FieldChange {
    QString column;
    QString label;
    QString oldValue;
    QString newValue;
};

struct PreviewRow {
    int line = 0; // the row's number in the file or sheet
    RowOutcome outcome = RowOutcome::Refused;
    QString key;    // what identifies the row: a code, a code and a date, a date
    QString name;   // what the row is about, for the reader
    QString reason; // why it is refused
    QList<FieldChange> changes;
    MasterValues values; // the row's values by column (dates as YYYY-MM-DD)
};

struct ImportTerm {
    QString year;  // four digits; empty when the kind needs no term
    QString digit; // "0" GANJIL, "1" GENAP
};

struct ImportPreview {
    ImportKind kind = ImportKind::Lecturers;
    ImportTerm term;
    QList<PreviewRow> rows;
    // The master rows as read for this preview: a save changes a record only
    // while it still holds these values.
    std::shared_ptr<RecordSet> records;

    int count(RowOutcome outcome) const;
    // "38 baru, 2 diubah, 1 ditolak".
    QString summary() const;
    bool hasRefusals() const { return count(RowOutcome::Refused) > 0; }
    bool hasWork() const { return count(RowOutcome::New) + count(RowOutcome::Changed) > 0; }
};

// Judges every row of `table` against the database. Throws ImportError when
// the file lacks a required column or the kind needs a term that is not given,
// DbError when the database cannot be read.
ImportPreview previewImport(const QSqlDatabase &db, ImportKind kind, const ImportTable &table, const ColumnMap &map,
    const ImportTerm &term = {});

// Stores the new and changed rows of `preview`, all in one transaction: either
// every one of them or, when one fails (a record changed or added by someone
// else since the preview, a refusal of the database), none. Throws DbError.
// The preview is spent afterwards; preview again before another save.
void applyImport(const QSqlDatabase &db, ImportPreview &preview);

// One line of the preview as text: "Baris 3: diubah 101 (Nama Dosen: A → B)".
QString previewLineText(const PreviewRow &row);

} // namespace rostela
