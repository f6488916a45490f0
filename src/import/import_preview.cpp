/*
 * Judges each row of an import table against the database, then writes the accepted rows.
 * previewImport refuses a file whose columns or term are incomplete, then hands the rows to the
 * routine for the kind of list, which gives each row a key, an outcome and, where it applies, a
 * reason or a list of changes. applyImport takes that same preview and stores its new and changed
 * rows inside one transaction. For lecturers, courses and rooms the two steps share a record set
 * opened during the preview, so the preview must come first and serves for one successful save.
 */
#include "import/import_preview.h"

#include "data/date_text.h"
#include "data/db_error.h"
#include "data/record_set.h"
#include "data/sql.h"
#include "master/master_rules.h"
#include "term/term_store.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace rostela {

// The empty text after the switch is reached only by a value that is none of the enumerators;
// leaving out a default lets the compiler point at an outcome added later.
QString outcomeText(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::New:
        return QStringLiteral("baru");
    case RowOutcome::Changed:
        return QStringLiteral("diubah");
    case RowOutcome::Unchanged:
        return QStringLiteral("tidak berubah");
    case RowOutcome::Refused:
        return QStringLiteral("ditolak");
    }
    return QString();
}

int ImportPreview::count(RowOutcome outcome) const
{
    int n = 0;
    for (const PreviewRow &r : rows)
        n += r.outcome == outcome;
    return n;
}

// Unchanged rows are left out of the text, so the three numbers can add up to less than the rows
// of the file: ten rows with 4 new, 3 changed, 1 refused and 2 unchanged read "4 baru, 3 diubah, 1
// ditolak".
QString ImportPreview::summary() const
{
    return QStringLiteral("%1 baru, %2 diubah, %3 ditolak")
        .arg(count(RowOutcome::New))
        .arg(count(RowOutcome::Changed))
        .arg(count(RowOutcome::Refused));
}

// Builds one line from whatever the row carries: the name when there is one, the reason only for a
// refused row, and the changes whenever the list is not empty. A student count going from 30 to 35
// ends the line with "(Jumlah Mahasiswa: 30 → 35)".
QString previewLineText(const PreviewRow &row)
{
    // Outcome and key go in through a single arg call, so a key from the file that itself contains
    // "%1" is not taken for a place marker.
    QString text = QStringLiteral("Baris %1: %2 %3").arg(row.line).arg(outcomeText(row.outcome), row.key);
    if (!row.name.isEmpty())
        text += QStringLiteral(" ") + row.name;
    if (row.outcome == RowOutcome::Refused)
        text += QStringLiteral(" — ") + row.reason;
    if (!row.changes.isEmpty()) {
        QStringList parts;
        for (const FieldChange &c : row.changes)
            parts << QStringLiteral("%1: %2 → %3").arg(c.label, c.oldValue.isEmpty() ? QStringLiteral("(kosong)") : c.oldValue, c.newValue);
        text += QStringLiteral(" (") + parts.join(QStringLiteral("; ")) + QLatin1Char(')');
    }
    return text;
}

namespace {

const QString kDuplicate = QStringLiteral("Sudah ada pada baris %1 berkas ini.");

// Accepts only the ASCII digits 0 to 9 and at least one of them; a sign, a space, a decimal point
// or an empty text fails. Callers limit the length themselves before they convert to int.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The values of one file row by column; dates as YYYY-MM-DD, or the text as
// found when it is no date (the check then says so).
struct RowReader {
    // Table and map are held by reference, so a reader must not outlive the call that was given
    // them.
    const ImportTable &table;
    const ColumnMap &map;
    const QList<ImportField> fields;

    // A column with no match in the file gets no entry at all, while a matched but blank cell gets
    // an empty one. `dates` receives an entry only for cells that really were dates, which is how
    // the callers tell a bad date from a good one.
    MasterValues values(int row, QHash<QString, QDate> *dates) const
    {
        MasterValues v;
        const QVariantList &cells = table.rows.at(row);
        for (const ImportField &f : fields) {
            const int c = map.value(f.column, -1);
            if (c < 0)
                continue;
            // A row may hold fewer cells than the heading row; the cells beyond its end count as
            // blank.
            const QVariant cell = c < cells.size() ? cells.at(c) : QVariant();
            if (f.isDate) {
                // Workbooks count days from either 1900 or 1904, so the same serial number is a
                // different day depending on this flag.
                const QDate d = cellDate(cell, table.date1904);
                if (d.isValid()) {
                    v.insert(f.column, dateToText(d));
                    dates->insert(f.column, d);
                    continue;
                }
            }
            v.insert(f.column, cellText(cell));
        }
        return v;
    }

    // Row `i` with its line and values; `dates` gets its date columns as dates.
    PreviewRow row(int i, QHash<QString, QDate> *dates) const
    {
        PreviewRow r;
        // `lines` runs parallel to `rows`: the index counts table rows, while the line is what the
        // user sees in messages.
        r.line = table.lines.at(i);
        r.values = values(i, dates);
        return r;
    }
};

// Collects the first column of the query. When `names` is given, the query must select a second
// column as well, which is filed under the code.
QSet<QString> codes(const QSqlDatabase &db, const QString &sql, QHash<QString, QString> *names = nullptr)
{
    QSet<QString> out;
    QSqlQuery q = runSql(db, sql);
    while (q.next()) {
        out.insert(q.value(0).toString());
        if (names)
            names->insert(q.value(0).toString(), q.value(1).toString());
    }
    return out;
}

// The first rule of the master forms that the values break, or an empty text.
// `taken` tells whether a code belongs to a record: stored, or (for a
// prerequisite) coming in with the file.
using MasterRule = QString (*)(const MasterValues &, const QString &storedCode, const CodeTaken &taken);

// The values are passed by position, so their order must match the fields of LecturerValues. A
// column without a value arrives as an empty text, and an empty `storedCode` stands for a record
// that is not stored yet.
QString lecturerRule(const MasterValues &v, const QString &storedCode, const CodeTaken &taken)
{
    const auto r = lecturerRefusal(LecturerValues {v.value(QStringLiteral("KODE_DN")), v.value(QStringLiteral("NAMA_DN")),
                                       v.value(QStringLiteral("ALAMAT_DN")), v.value(QStringLiteral("TEL_DN")),
                                       v.value(QStringLiteral("MOBILE_DN")), v.value(QStringLiteral("EMAIL_DN")),
                                       v.value(QStringLiteral("FOTO_DN"))},
        storedCode, taken);
    return r ? r->text : QString();
}

QString courseRule(const MasterValues &v, const QString &storedCode, const CodeTaken &taken)
{
    const auto r = courseRefusal(CourseValues {v.value(QStringLiteral("KODE_MK")), v.value(QStringLiteral("JENIS_MK")),
                                     v.value(QStringLiteral("NAMA_MK")), v.value(QStringLiteral("SKS_MK")),
                                     v.value(QStringLiteral("SEMESTER_MK")), v.value(QStringLiteral("PRASYARAT_MK1"))},
        storedCode, taken);
    return r ? r->text : QString();
}

// Uses neither the stored code nor `taken`; a room code that appears twice in the file is caught
// by the `seen` check in previewMaster.
QString roomRule(const MasterValues &v, const QString &, const CodeTaken &)
{
    return roomRefusal(v);
}

// What previewMaster needs to treat the three master tables alike: where the records are, which
// columns hold code and name, and which rule judges them.
struct MasterTable {
    QString table;
    QString keyColumn;
    QString nameColumn;
    MasterRule refusal;
};

// Kinds without a master table fall through to the lecturers' entry. applyImport asks for any kind
// but uses the answer only for master kinds.
MasterTable masterTable(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Courses:
        return {QStringLiteral("MATA_KULIAH"), QStringLiteral("KODE_MK"), QStringLiteral("NAMA_MK"), &courseRule};
    case ImportKind::Rooms:
        return {QStringLiteral("RUANG"), QStringLiteral("KODE_RUANG"), QStringLiteral("NAMA_RUANG"), &roomRule};
    default:
        return {QStringLiteral("DOSEN"), QStringLiteral("KODE_DN"), QStringLiteral("NAMA_DN"), &lecturerRule};
    }
}

bool isMasterKind(ImportKind kind)
{
    return kind == ImportKind::Lecturers || kind == ImportKind::Courses || kind == ImportKind::Rooms;
}

// Lecturers, courses and rooms: each row is a record of the master table, found by its code.
void previewMaster(const QSqlDatabase &db, ImportPreview &preview, const RowReader &reader)
{
    const bool courses = preview.kind == ImportKind::Courses;
    const MasterTable master = masterTable(preview.kind);
    const QString &table = master.table;
    const QString &keyColumn = master.keyColumn;
    const QString &nameColumn = master.nameColumn;
    // The record set is kept in the preview because applyImport adds and edits records through
    // this same object.
    preview.records = std::make_shared<RecordSet>(QStringLiteral("Select * from ") + table, db.connectionName());
    RecordSet &rs = *preview.records;
    rs.open();
    QHash<QString, MasterValues> stored;
    // Stored records are copied as text by code, so they can be compared directly with the text
    // read from the file.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        MasterValues v;
        for (const QString &c : rs.columns())
            v.insert(c, rs.value(c).toString());
        stored.insert(v.value(keyColumn), v);
    }

    // First pass: every row on its own, a prerequisite counted as there when any row of the
    // file brings it; then again, with only the rows that were accepted, until nothing changes.
    QSet<QString> fileCodes;
    // Codes are gathered before any row is judged, so a course may name a prerequisite that stands
    // further down in the file. Codes of rows that turn out refused are in here too; the repeated
    // pass at the end deals with those.
    for (int i = 0; i < reader.table.rows.size(); ++i) {
        QHash<QString, QDate> dates;
        fileCodes.insert(reader.values(i, &dates).value(keyColumn));
    }
    QList<MasterValues> mergedRows;
    QHash<QString, int> seen; // code -> line of its first row
    for (int i = 0; i < reader.table.rows.size(); ++i) {
        QHash<QString, QDate> dates;
        PreviewRow row = reader.row(i, &dates);
        row.key = row.values.value(keyColumn);
        row.name = row.values.value(nameColumn);
        // A capacity as the database keeps it, so that 040 is no change from 40.
        const QString capacity = row.values.value(QStringLiteral("KAPASITAS"));
        // Nine digits fit an int (999999999 is below 2147483647), ten may not. A longer or
        // non-numeric capacity stays as typed for the rule to judge, and kinds without this column
        // have an empty text here and are passed over.
        if (digitsOnly(capacity) && capacity.size() <= 9)
            row.values.insert(QStringLiteral("KAPASITAS"), QString::number(capacity.toInt()));
        const auto old = stored.constFind(row.key);
        // A blank cell leaves the stored value as it is.
        MasterValues merged = old != stored.cend() ? *old : MasterValues();
        // The rule judges the record as it would stand after the import. With a stored name and a
        // blank name cell, `merged` keeps the stored name and the row is not refused for a missing
        // one; for a new record the blank goes in and the rule sees it.
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
            if (!it.value().isEmpty() || old == stored.cend())
                merged.insert(it.key(), it.value());
        merged.insert(keyColumn, row.key);
        const QString storedCode = old != stored.cend() ? row.key : QString();
        // A row's own code counts as taken only when it is stored. Its mere presence in the file
        // must not make a new code look used, nor let a new course serve as its own prerequisite.
        row.reason = master.refusal(merged, storedCode, [&](const QString &code) {
            return code == row.key ? stored.contains(code) : stored.contains(code) || fileCodes.contains(code);
        });
        if (row.reason.isEmpty() && seen.contains(row.key))
            row.reason = kDuplicate.arg(seen.value(row.key));
        // The first row of a code is remembered even when it is refused, so no more than one row
        // per code can be accepted. Blank codes are not remembered.
        if (!row.key.isEmpty() && !seen.contains(row.key))
            seen.insert(row.key, row.line);
        if (!row.reason.isEmpty()) {
            row.outcome = RowOutcome::Refused;
        } else if (old == stored.cend()) {
            row.outcome = RowOutcome::New;
        } else {
            // Only matched, non-blank cells that differ from the stored text become changes; a row
            // that merely repeats or omits stored values ends as unchanged and is not written.
            for (const ImportField &f : reader.fields) {
                const QString now = row.values.value(f.column);
                if (reader.map.value(f.column, -1) >= 0 && !now.isEmpty() && now != old->value(f.column))
                    row.changes << FieldChange {f.column, f.label, old->value(f.column), now};
            }
            row.outcome = row.changes.isEmpty() ? RowOutcome::Unchanged : RowOutcome::Changed;
        }
        preview.rows << row;
        // Kept index by index with preview.rows, refused rows included, because the passes below
        // look up both lists with the same index.
        mergedRows << merged;
    }

    if (!courses)
        return;
    // A prerequisite must be a course that is stored or comes in with an accepted row.
    for (bool again = true; again;) {
        // Each pass that asks for another has refused at least one more row, and no row is ever
        // accepted again, so the loop ends. If A needs B, B needs C and C was refused, the first
        // pass refuses B, the second A, and the third finds nothing to do.
        again = false;
        QSet<QString> accepted;
        for (const PreviewRow &r : preview.rows)
            if (r.outcome != RowOutcome::Refused)
                accepted.insert(r.key);
        for (int i = 0; i < preview.rows.size(); ++i) {
            PreviewRow &r = preview.rows[i];
            if (r.outcome == RowOutcome::Refused)
                continue;
            const QString storedCode = stored.contains(r.key) ? r.key : QString();
            // Same question as in the first pass, but asked of the accepted rows instead of all
            // codes in the file.
            const QString reason = master.refusal(mergedRows.at(i), storedCode, [&](const QString &code) {
                return code == r.key ? stored.contains(code) : stored.contains(code) || accepted.contains(code);
            });
            if (!reason.isEmpty()) {
                r.outcome = RowOutcome::Refused;
                // previewLineText shows changes whatever the outcome, so a row refused this late
                // must lose the ones it was given earlier.
                r.changes.clear();
                r.reason = reason;
                again = true;
            }
        }
    }
}

// Matches rows to the term's offers by course and class. An offer found under the same key can
// change its lecturer or student count; a different class letter makes a different key and so a
// new offer.
void previewOffers(const QSqlDatabase &db, ImportPreview &preview, const RowReader &reader)
{
    QHash<QString, QString> courseNames;
    QHash<QString, QString> lecturerNames;
    const QSet<QString> courses = codes(db, QStringLiteral("SELECT KODE_MK, NAMA_MK FROM MATA_KULIAH"), &courseNames);
    const QSet<QString> lecturers = codes(db, QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN"), &lecturerNames);
    struct Offer {
        QString kodeTawar;
        QString kodeDn;
        QString count;
    };
    // The term's offers by course and class ("301" or "301 A").
    QHash<QString, Offer> offered;
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT KODE_MK, KELAS, KODE_TAWAR, KODE_DN, JUMLAH_MHS FROM DITAWAR_MK"
                       " WHERE TAHUN = ? AND SEMESTER = ? ORDER BY rowid"),
        {preview.term.year, preview.term.digit});
    while (q.next()) {
        const QString key = (q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).trimmed();
        // Where a course and class were stored twice in the term, the offer with the lowest rowid
        // is the one compared and later changed.
        if (!offered.contains(key))
            offered.insert(key, Offer {q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
    }
    // Lets go of the finished query before the rows are judged.
    q = QSqlQuery();

    QHash<QString, int> seen;
    for (int i = 0; i < reader.table.rows.size(); ++i) {
        QHash<QString, QDate> dates;
        PreviewRow row = reader.row(i, &dates);
        const QString kodeMk = row.values.value(QStringLiteral("KODE_MK"));
        const QString kodeDn = row.values.value(QStringLiteral("KODE_DN"));
        const QString count = row.values.value(QStringLiteral("JUMLAH_MHS"));
        // The class is raised to a capital before the key is made, so "a" and "A" are one class
        // both against the stored offers and within the file. It is put back into the values
        // because applyImport stores it from there.
        const QString kelas = row.values.value(QStringLiteral("KELAS")).toUpper();
        row.values.insert(QStringLiteral("KELAS"), kelas);
        row.key = (kodeMk + QLatin1Char(' ') + kelas).trimmed();
        row.name = nameWithClass(courseNames.value(kodeMk), kelas);
        // The first failing check gives the reason. Codes are looked up before the count is
        // judged, and the count is held to three digits, 999 at most, so the later conversion to
        // int cannot overflow.
        if (kodeMk.isEmpty())
            row.reason = QStringLiteral("Kode Mata Kuliah harus diisi.");
        else if (!courses.contains(kodeMk))
            row.reason = QStringLiteral("Mata kuliah dengan kode %1 tidak ada.").arg(kodeMk);
        else if (kodeDn.isEmpty())
            row.reason = QStringLiteral("Kode Dosen harus diisi.");
        else if (!lecturers.contains(kodeDn))
            row.reason = QStringLiteral("Dosen dengan kode %1 tidak ada.").arg(kodeDn);
        else if (count.isEmpty())
            row.reason = QStringLiteral("Jumlah mahasiswa harus diisi.");
        else if (!digitsOnly(count) || count.size() > 3)
            row.reason = constraintDescription(QStringLiteral("kind_JUMLAH_MHS"));
        else if (!kelas.isEmpty() && (kelas.size() != 1 || kelas.at(0) < QLatin1Char('A') || kelas.at(0) > QLatin1Char('Z')))
            row.reason = constraintDescription(QStringLiteral("kind_KELAS"));
        else if (seen.contains(row.key))
            row.reason = kDuplicate.arg(seen.value(row.key));
        if (!kodeMk.isEmpty() && !seen.contains(row.key))
            seen.insert(row.key, row.line);
        // As the form stores it: the number without leading zeros.
        if (row.reason.isEmpty())
            row.values.insert(QStringLiteral("JUMLAH_MHS"), QString::number(count.toInt()));
        const auto old = offered.constFind(row.key);
        if (!row.reason.isEmpty()) {
            row.outcome = RowOutcome::Refused;
        } else if (old == offered.cend()) {
            row.outcome = RowOutcome::New;
        } else {
            // The change shows lecturer names for the user, falling back to the old code when it
            // has no record. Saving therefore takes the new code from the row's values and not
            // from this list.
            if (old->kodeDn != kodeDn)
                row.changes << FieldChange {QStringLiteral("KODE_DN"), QStringLiteral("Dosen"),
                    lecturerNames.value(old->kodeDn, old->kodeDn), lecturerNames.value(kodeDn)};
            if (old->count != row.values.value(QStringLiteral("JUMLAH_MHS")))
                row.changes << FieldChange {QStringLiteral("JUMLAH_MHS"), QStringLiteral("Jumlah Mahasiswa"),
                    old->count, row.values.value(QStringLiteral("JUMLAH_MHS"))};
            row.outcome = row.changes.isEmpty() ? RowOutcome::Unchanged : RowOutcome::Changed;
            // The offer as it was read travels with the row, because applyImport passes these old
            // values to changeOfferedCourse beside the new ones.
            row.values.insert(QStringLiteral("READ_KODE_TAWAR"), old->kodeTawar);
            row.values.insert(QStringLiteral("READ_KODE_DN"), old->kodeDn);
            row.values.insert(QStringLiteral("READ_JUMLAH_MHS"), old->count);
        }
        preview.rows << row;
    }
}

// The calendars offer no date before 1 January of the year they file under, nor after 2050.
QString outsideRange(const QDate &date, int year)
{
    // Only the lower bound depends on the year: under 2024, 31 December 2023 is refused, while 10
    // January 2025 passes.
    if (date >= QDate(year, 1, 1) && date <= QDate(2050, 12, 31))
        return QString();
    return QStringLiteral("Tanggal %1 di luar masa yang dapat dipilih (1 Januari %2 sampai 31 Desember 2050).")
        .arg(dayText(date))
        .arg(year);
}

// A record here is just a lecturer and a day, so a row is either new or already there and none is
// ever "changed".
void previewUnavailable(const QSqlDatabase &db, ImportPreview &preview, const RowReader &reader)
{
    QHash<QString, QString> lecturerNames;
    const QSet<QString> lecturers = codes(db, QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN"), &lecturerNames);
    QSet<QString> marked;
    QSqlQuery q = runSql(db, QStringLiteral("SELECT KODE_DN, TANGGAL_OFF FROM JADUAL_DN"));
    // Built exactly like row.key below, code, space, date text; the two must stay alike or stored
    // days would show up as new.
    while (q.next())
        marked.insert(q.value(0).toString() + QLatin1Char(' ') + dateToText(q.value(1).toDate()));
    q = QSqlQuery();
    const int year = preview.term.year.toInt();

    QHash<QString, int> seen;
    for (int i = 0; i < reader.table.rows.size(); ++i) {
        QHash<QString, QDate> dates;
        PreviewRow row = reader.row(i, &dates);
        const QString kodeDn = row.values.value(QStringLiteral("KODE_DN"));
        const QString dateText = row.values.value(QStringLiteral("TANGGAL_OFF"));
        // Stays an invalid date when the cell was blank or no date; the checks below tell those
        // two apart by the text.
        const QDate date = dates.value(QStringLiteral("TANGGAL_OFF"));
        row.key = kodeDn + QLatin1Char(' ') + dateText;
        row.name = lecturerNames.value(kodeDn);
        if (kodeDn.isEmpty())
            row.reason = QStringLiteral("Kode Dosen harus diisi.");
        else if (!lecturers.contains(kodeDn))
            row.reason = QStringLiteral("Dosen dengan kode %1 tidak ada.").arg(kodeDn);
        else if (dateText.isEmpty())
            row.reason = QStringLiteral("Tanggal berhalangan harus diisi.");
        else if (!date.isValid())
            row.reason = constraintDescription(QStringLiteral("kind_TANGGAL_OFF"));
        else
            row.reason = outsideRange(date, year);
        if (row.reason.isEmpty() && seen.contains(row.key))
            row.reason = kDuplicate.arg(seen.value(row.key));
        if (!seen.contains(row.key))
            seen.insert(row.key, row.line);
        // A day already marked for the lecturer counts as unchanged whatever term it was marked
        // in, since the query reads neither year nor semester.
        row.outcome = !row.reason.isEmpty() ? RowOutcome::Refused
            : marked.contains(row.key)       ? RowOutcome::Unchanged
                                             : RowOutcome::New;
        preview.rows << row;
    }
}

// The key is the date alone, so a holiday can stand under one year only. The same date under the
// same year is unchanged; under another year it is refused and not moved.
void previewHolidays(const QSqlDatabase &db, ImportPreview &preview, const RowReader &reader)
{
    QHash<QString, QString> filed; // date -> the year it is filed under (the first row's)
    QSqlQuery q = runSql(db, QStringLiteral("SELECT TANGGAL, TAHUN FROM HARI_LIBUR ORDER BY rowid"));
    while (q.next()) {
        const QString d = dateToText(q.value(0).toDate());
        if (!filed.contains(d))
            filed.insert(d, q.value(1).toString());
    }
    q = QSqlQuery();

    QHash<QString, int> seen;
    for (int i = 0; i < reader.table.rows.size(); ++i) {
        QHash<QString, QDate> dates;
        PreviewRow row = reader.row(i, &dates);
        const QString dateText = row.values.value(QStringLiteral("TANGGAL"));
        const QDate date = dates.value(QStringLiteral("TANGGAL"));
        // The year comes from the chosen term if it has one, then from the file's own column, and
        // last from the date: with neither of the first two, 17 August 2025 is filed under 2025.
        QString year = preview.term.year;
        if (year.isEmpty())
            year = row.values.value(QStringLiteral("TAHUN"));
        if (year.isEmpty() && date.isValid())
            year = QString::number(date.year());
        // Written back because applyImport reads the year from the row's values, wherever it came
        // from.
        row.values.insert(QStringLiteral("TAHUN"), year);
        row.key = dateText;
        // The year is proved to be four digits from 2000 to 2050 before outsideRange builds a date
        // from it.
        if (dateText.isEmpty())
            row.reason = QStringLiteral("Tanggal harus diisi.");
        else if (!date.isValid())
            row.reason = constraintDescription(QStringLiteral("kind_TANGGAL"));
        else if (year.size() != 4 || !digitsOnly(year))
            row.reason = constraintDescription(QStringLiteral("kind_TAHUN"));
        else if (year.toInt() < 2000 || year.toInt() > 2050)
            row.reason = QStringLiteral("Tahun harus dari 2000 sampai 2050.");
        else
            row.reason = outsideRange(date, year.toInt());
        if (row.reason.isEmpty() && seen.contains(dateText))
            row.reason = kDuplicate.arg(seen.value(dateText));
        if (row.reason.isEmpty() && filed.contains(dateText) && filed.value(dateText) != year)
            row.reason = QStringLiteral("Tanggal ") + dayMonthYear(date)
                + QStringLiteral(" sudah tercatat sebagai hari LIBUR tahun ") + filed.value(dateText)
                + QStringLiteral(".");
        if (!dateText.isEmpty() && !seen.contains(dateText))
            seen.insert(dateText, row.line);
        // A filed date that gets this far without a reason has the same year, since the check
        // above refused the others.
        row.outcome = !row.reason.isEmpty() ? RowOutcome::Refused
            : filed.contains(dateText)       ? RowOutcome::Unchanged
                                             : RowOutcome::New;
        preview.rows << row;
    }
}

// What a master record's column gets: nothing for a blank, a number for a room's capacity.
QVariant storedValue(const QString &column, const QString &text)
{
    // A blank becomes an invalid QVariant and not an empty string, so the column gets no value.
    if (text.isEmpty())
        return QVariant();
    if (column == QLatin1String("KAPASITAS"))
        return text.toInt();
    return text;
}

} // namespace

// Troubles with the file as a whole are thrown as ImportError and give no preview, while troubles
// with single rows become refused rows in the result. Nothing is written here.
ImportPreview previewImport(
    const QSqlDatabase &db, ImportKind kind, const ImportTable &table, const ColumnMap &map, const ImportTerm &term)
{
    const QStringList missing = missingFields(kind, map);
    if (!missing.isEmpty())
        throw ImportError(QStringLiteral("Kolom berikut tidak ditemukan di berkas: %1. Pilih kolom berkas untuknya.")
                              .arg(missing.join(QStringLiteral(", "))));
    if (kindNeedsTerm(kind)) {
        // A text that is no number converts to 0 and so fails the range check like any other wrong
        // year.
        const int year = term.year.toInt();
        if (term.year.size() != 4 || year < 2000 || year > 2050
            || (term.digit != QLatin1String("0") && term.digit != QLatin1String("1")))
            throw ImportError(QStringLiteral("Tentukan tahun (2000 sampai 2050) dan semester (GANJIL atau GENAP)."));
    }
    ImportPreview preview;
    preview.kind = kind;
    preview.term = term;
    const RowReader reader {table, map, importFields(kind)};
    switch (kind) {
    case ImportKind::Lecturers:
    case ImportKind::Courses:
    case ImportKind::Rooms:
        previewMaster(db, preview, reader);
        break;
    case ImportKind::Offers:
        previewOffers(db, preview, reader);
        break;
    case ImportKind::Unavailable:
        previewUnavailable(db, preview, reader);
        break;
    case ImportKind::Holidays:
        previewHolidays(db, preview, reader);
        break;
    }
    return preview;
}

// Writes what the preview decided without judging the rows again; anything that changed in the
// database since then shows up as an error from the write itself. An error on any row ends the
// whole import.
void applyImport(const QSqlDatabase &db, ImportPreview &preview)
{
    // Master kinds write through the record set of the preview, which is dropped after a
    // successful save, so saving the same preview twice ends here.
    if (isMasterKind(preview.kind) && !preview.records)
        throw AppError(0, QStringLiteral("Pratinjau sudah dipakai; buat pratinjau lagi sebelum menyimpan."));
    const QString keyColumn = masterTable(preview.kind).keyColumn;
    inTransaction(db, [&] {
        for (const PreviewRow &row : preview.rows) {
            if (row.outcome != RowOutcome::New && row.outcome != RowOutcome::Changed)
                continue;
            switch (preview.kind) {
            case ImportKind::Lecturers:
            case ImportKind::Courses:
            case ImportKind::Rooms: {
                RecordSet &rs = *preview.records;
                if (row.outcome == RowOutcome::New) {
                    rs.addNew();
                    // A new record is filled from all matched columns, blanks included; columns
                    // the file does not have are not touched.
                    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
                        rs.setValue(it.key(), storedValue(it.key(), it.value()));
                } else {
                    // File rows come in any order, so each search starts again from the first
                    // record.
                    rs.moveFirst();
                    if (!rs.find(keyColumn, row.key)) {
                        connErrors() = {{ErrRowGone, QStringLiteral("The row to be written was deleted from the table."), {}}};
                        throw DbError(connErrors());
                    }
                    // Only the differing columns are set, which leaves alone what the file left
                    // blank or did not bring.
                    for (const FieldChange &c : row.changes)
                        rs.setValue(c.column, storedValue(c.column, c.newValue));
                }
                rs.update();
                break;
            }
            case ImportKind::Offers: {
                const QString kodeMk = row.values.value(QStringLiteral("KODE_MK"));
                const QString kodeDn = row.values.value(QStringLiteral("KODE_DN"));
                const QString count = row.values.value(QStringLiteral("JUMLAH_MHS"));
                if (row.outcome == RowOutcome::New) {
                    const NewOffer offer {kodeMk, kodeDn, preview.term.year, preview.term.digit, count,
                        row.values.value(QStringLiteral("KELAS"))};
                    // An empty result means no offer was added, and it is reported as a duplicate
                    // key, for instance when the same course and class was offered after the
                    // preview was made.
                    if (addOfferedCourse(db, offer).isEmpty()) {
                        connErrors() = {{ErrDuplicateKey, QString::fromUtf8(kMsgAlreadyOffered), {}}};
                        throw DbError(connErrors());
                    }
                } else {
                    changeOfferedCourse(db, row.values.value(QStringLiteral("READ_KODE_TAWAR")),
                        row.values.value(QStringLiteral("READ_KODE_DN")),
                        row.values.value(QStringLiteral("READ_JUMLAH_MHS")), kodeDn, count.toInt());
                }
                break;
            }
            case ImportKind::Unavailable:
                // The date goes back from the text form that RowReader gave it; only rows whose
                // cell was a real date are ever marked new, so the text can be read.
                addUnavailableDate(db, row.values.value(QStringLiteral("KODE_DN")), preview.term.year,
                    preview.term.digit, textToDate(row.values.value(QStringLiteral("TANGGAL_OFF"))));
                break;
            case ImportKind::Holidays:
                addHoliday(db, row.values.value(QStringLiteral("TAHUN")),
                    textToDate(row.values.value(QStringLiteral("TANGGAL"))));
                break;
            }
        }
    });
    // The record set holds what was written only when the transaction held; read again next time.
    preview.records.reset();
}

} // namespace rostela
