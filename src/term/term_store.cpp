/*
 * Holds the database work for the term windows: offered courses, lecturers' unavailable dates,
 * holidays and the general definitions, together with checks on typed values. Lists come back as
 * rows of text whose column order the grids rely on. Changes and deletions pick a single row by
 * rowid, so duplicates are touched one at a time, and they throw DbError when no row matches.
 * Adding or copying offers and saving definitions read first and then write, so each does both in
 * one transaction.
 */
#include "term/term_store.h"

#include "data/date_text.h"
#include "data/db_error.h"
#include "data/sql.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace rostela {

namespace {

// The select list decides the number and order of the columns. Values are turned into text, and a
// NULL becomes an empty string, so a caller can no longer tell the two apart.
GridRows readRows(QSqlQuery query)
{
    GridRows rows;
    const int columns = query.record().count();
    while (query.next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << query.value(c).toString();
        rows << row;
    }
    return rows;
}

// A deletion that found nothing to delete is reported like a row someone else removed.
void requireDeleted(const QSqlQuery &query)
{
    // Less than 1 also covers the -1 that Qt reports when the number of rows is not known. The
    // error is put in connErrors() as well as thrown, so code reading either finds the same list.
    if (query.numRowsAffected() < 1) {
        ErrorList list {{ErrRowGone, QStringLiteral("no row to delete"), {}}};
        connErrors() = list;
        throw DbError(list);
    }
}

} // namespace

// January to June give GANJIL and July to December GENAP: 30 June is still GANJIL, 1 July already
// GENAP.
QString preselectedSemester(const QDate &today)
{
    return today.month() > 6 ? QStringLiteral("GENAP") : QStringLiteral("GANJIL");
}

QString dayMonthYear(const QDate &date)
{
    // Uses the default locale, so month names vary with it. Suitable for messages only; stored
    // dates go through dateValue().
    return QLocale().toString(date, QStringLiteral("d MMM yyyy"));
}

QString gridDateText(const QString &stored)
{
    // 5 March 2024 becomes 05/03/2024. A text that is not a date is returned unchanged, so the
    // grid still shows what is stored.
    const QDate d = textToDate(stored);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : stored;
}

QString offerCode(const QString &kodeMk, const QString &year, const QString &digit)
{
    // Course MK101 in 2024 with digit 1 gives MK10120241. Only the outer ends are trimmed; blanks
    // between the parts remain.
    return (kodeMk + year + digit).trimmed();
}

namespace {

bool offeredUnder(const QSqlDatabase &db, const QString &code)
{
    return runSql(db, QStringLiteral("SELECT 1 FROM DITAWAR_MK WHERE KODE_TAWAR = ? LIMIT 1"), {code}).next();
}

// By an offer, or by timetable rows of an offer since removed.
bool codeTaken(const QSqlDatabase &db, const QString &code)
{
    return runSql(db,
        QStringLiteral("SELECT 1 FROM DITAWAR_MK WHERE KODE_TAWAR = ?"
                       " UNION ALL SELECT 1 FROM JADUAL_MK WHERE KODE_TAWAR = ? LIMIT 1"),
        {code, code})
        .next();
}

// Whether the term offers the course in this class; without a class, also any
// row under the course's own code, as a database without classes always refused.
bool alreadyOffered(
    const QSqlDatabase &db, const QString &kodeMk, const QString &kelas, const QString &year, const QString &digit)
{
    if (kelas.isEmpty()
        && runSql(db, QStringLiteral("SELECT 1 FROM DITAWAR_MK WHERE KODE_TAWAR = ? AND KELAS IS NULL LIMIT 1"),
            {offerCode(kodeMk, year, digit)})
               .next())
        return true;
    // A NULL class and an empty one compare as equal. Class B is not held back by an existing
    // class A of the same course.
    return runSql(db,
        QStringLiteral("SELECT 1 FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ? AND KODE_MK = ?"
                       " AND COALESCE(KELAS, '') = ? LIMIT 1"),
        {year, digit, kodeMk, kelas})
        .next();
}

// No class is stored as NULL, which the IS NULL tests in alreadyOffered() and offeredCourses()
// depend on; an empty string would be listed as a name followed by empty brackets.
QVariant classValue(const QString &kelas)
{
    return kelas.isEmpty() ? QVariant() : QVariant(kelas);
}

} // namespace

// Prefers a readable code of at most 11 characters and otherwise takes a numbered one. Without a
// class, only existing offers block the readable code; with a class, timetable rows do too.
QString newOfferCode(
    const QSqlDatabase &db, const QString &kodeMk, const QString &kelas, const QString &year, const QString &digit)
{
    const QString term = (year + digit).trimmed();
    QString natural = offerCode(kodeMk, year, digit);
    if (!kelas.isEmpty()) {
        // Only the first character counts: A is 1 and B is 2, written with two digits. Course
        // IF10, class B, 2024 and digit 1 give IF100220241, which just fits in 11 characters;
        // MK101 would give 12 and go on to the numbered codes.
        const int number = kelas.at(0).toUpper().unicode() - 'A' + 1;
        natural = kodeMk.trimmed() + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + term;
    }
    // A course offered once keeps the code it always had.
    if (natural.size() <= 11 && (kelas.isEmpty() ? !offeredUnder(db, natural) : !codeTaken(db, natural)))
        return natural;
    // Six digits and a five-character term again make 11 characters, as in 99999920241. Counting
    // down takes the highest free number, with one query for each number tried.
    for (int prefix = 999999; prefix > 0; --prefix) {
        const QString code = QString::number(prefix) + term;
        if (!codeTaken(db, code))
            return code;
    }
    return term;
}

GridRows offeredCourses(const QSqlDatabase &db, const QString &year, const QString &digit)
{
    // The left joins keep offers whose course or lecturer is not on file. Class B of a course is
    // listed with " (B)" after its name, and COALESCE keeps that suffix when the name is NULL.
    // Credits are text, so they are cast to sort 10 above 9, with an empty text counting as 0. The
    // rowid settles ties, which keeps the order stable between reloads.
    return readRows(runSql(db,
        QStringLiteral("SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.TAHUN, DITAWAR_MK.KODE_MK, DITAWAR_MK.SEMESTER,"
                       " CASE WHEN DITAWAR_MK.KELAS IS NULL THEN MATA_KULIAH.NAMA_MK"
                       " ELSE COALESCE(MATA_KULIAH.NAMA_MK, '') || ' (' || DITAWAR_MK.KELAS || ')' END,"
                       " MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN, DITAWAR_MK.JUMLAH_MHS"
                       " FROM DITAWAR_MK"
                       " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
                       " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
                       " WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ?"
                       " ORDER BY MATA_KULIAH.SEMESTER_MK NULLS FIRST,"
                       " CASE WHEN MATA_KULIAH.SKS_MK = '' THEN 0 ELSE CAST(MATA_KULIAH.SKS_MK AS BIGINT) END"
                       " DESC NULLS LAST, DITAWAR_MK.JUMLAH_MHS DESC NULLS LAST, DITAWAR_MK.KELAS NULLS FIRST,"
                       " DITAWAR_MK.rowid"),
        {year, digit}));
}

// Returns the new code, or an empty string when the course is already offered in that class, in
// which case nothing is written. The class is trimmed and upper-cased first, so "b " and "B" are
// the same class. Check, choice of code and insert share one transaction because the code is only
// known to be free at the moment it is tested.
QString addOfferedCourse(const QSqlDatabase &db, const NewOffer &offer)
{
    const QString year = offer.year.trimmed();
    const QString kelas = offer.kelas.trimmed().toUpper();
    QString code;
    inTransaction(db, [&] {
        // A database without classes refuses a second offer as it always did: by its code.
        if (alreadyOffered(db, offer.kodeMk, kelas, year, offer.digit))
            return;
        code = newOfferCode(db, offer.kodeMk, kelas, year, offer.digit);
        bool ok = false;
        // A count that is not a whole number is bound as the typed text, not as 0.
        const int count = offer.studentCount.trimmed().toInt(&ok);
        runSql(db,
            QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS, KELAS)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {code, year, offer.digit, offer.kodeMk, offer.kodeDn, ok ? QVariant(count) : QVariant(offer.studentCount),
                classValue(kelas)});
    });
    return code;
}

// Updates the row only while its lecturer and count still equal what the caller read earlier, so a
// change made in between is not overwritten but reported as ErrRowChanged.
void changeOfferedCourse(const QSqlDatabase &db, const QString &kodeTawar, const QString &readKodeDn,
    const QString &readCount, const QString &kodeDn, int studentCount)
{
    // An empty count does not parse and is sent as -1, the value COALESCE gives a NULL count, so a
    // row read without a count can still be found. An empty lecturer code matches NULL in the same
    // way.
    bool counted = false;
    const int read = readCount.toInt(&counted);
    const QSqlQuery q = runSql(db,
        QStringLiteral("UPDATE DITAWAR_MK SET KODE_DN = ?, JUMLAH_MHS = ? WHERE rowid ="
                       " (SELECT rowid FROM DITAWAR_MK WHERE KODE_TAWAR = ? AND COALESCE(KODE_DN, '') = ?"
                       " AND COALESCE(JUMLAH_MHS, -1) = ? ORDER BY rowid LIMIT 1)"),
        {kodeDn, studentCount, kodeTawar, readKodeDn, counted ? read : -1});
    if (q.numRowsAffected() < 1) {
        ErrorList list {{ErrRowChanged,
            QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                           "was last read."),
            {}}};
        connErrors() = list;
        throw DbError(list);
    }
}

// If several offers share the code, only the one with the lowest rowid goes; none at all raises
// ErrRowGone.
void deleteOfferedCourse(const QSqlDatabase &db, const QString &kodeTawar)
{
    requireDeleted(runSql(db,
        QStringLiteral("DELETE FROM DITAWAR_MK WHERE rowid ="
                       " (SELECT rowid FROM DITAWAR_MK WHERE KODE_TAWAR = ? ORDER BY rowid LIMIT 1)"),
        {kodeTawar}));
}

// Copies the offers of one term into another with lecturer, count and class, giving each a new
// code for the target term. With three offers of which one already exists there, copied is 2 and
// alreadyOffered is 1. Rows without a course code are left out of both counts.
CopiedOffers copyOfferedCourses(const QSqlDatabase &db, const QString &fromYear, const QString &fromDigit,
    const QString &year, const QString &digit)
{
    CopiedOffers outcome;
    const QString toYear = year.trimmed();
    inTransaction(db, [&] {
        QSqlQuery source = runSql(db,
            QStringLiteral("SELECT KODE_MK, KODE_DN, JUMLAH_MHS, KELAS FROM DITAWAR_MK"
                           " WHERE TAHUN = ? AND SEMESTER = ? AND KODE_MK IS NOT NULL ORDER BY rowid"),
            {fromYear.trimmed(), fromDigit});
        // Read first: the table is written below.
        QList<QVariantList> offers;
        while (source.next())
            offers.append({source.value(0), source.value(1), source.value(2), source.value(3)});
        // Ends the select before the inserts into the same table begin.
        source.finish();
        for (const QVariantList &offer : offers) {
            const QString kodeMk = offer.at(0).toString();
            const QString kelas = offer.at(3).toString();
            // A course offered twice in the earlier term is offered once here.
            if (alreadyOffered(db, kodeMk, kelas, toYear, digit)) {
                ++outcome.alreadyOffered;
                continue;
            }
            // Each insert is visible to the next alreadyOffered() call in this transaction, which
            // is how a repeat within the source term is caught.
            runSql(db,
                QStringLiteral(
                    "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS, KELAS)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {newOfferCode(db, kodeMk, kelas, toYear, digit), toYear, digit, kodeMk, offer.at(1), offer.at(2),
                    classValue(kelas)});
            ++outcome.copied;
        }
    });
    return outcome;
}

// Lists the lecturer's dates of all terms in the order they were entered. The first four columns
// are exactly the values deleteUnavailableDate() needs.
GridRows unavailableDates(const QSqlDatabase &db, const QString &kodeDn)
{
    return readRows(runSql(db,
        QStringLiteral("SELECT KODE_DN, TAHUN, SEMESTER, TANGGAL_OFF, SESSION_KE FROM JADUAL_DN"
                       " WHERE KODE_DN = ? ORDER BY rowid"),
        {kodeDn}));
}

void addUnavailableDate(
    const QSqlDatabase &db, const QString &kodeDn, const QString &year, const QString &digit, const QDate &date)
{
    // The date goes through dateValue(), as in isUnavailable(); both must use the same form, or
    // the equality test there would miss the row.
    runSql(db,
        QStringLiteral("INSERT INTO JADUAL_DN (KODE_DN, TAHUN, SEMESTER, TANGGAL_OFF, SESSION_KE)"
                       " VALUES (?, ?, ?, ?, '0')"),
        {kodeDn, year.trimmed(), digit, dateValue(date)});
}

bool isUnavailable(const QSqlDatabase &db, const QString &kodeDn, const QDate &date)
{
    return runSql(db, QStringLiteral("SELECT 1 FROM JADUAL_DN WHERE KODE_DN = ? AND TANGGAL_OFF = ? LIMIT 1"),
        {kodeDn, dateValue(date)})
        .next();
}

// Expects the values as they were read from the row, since they are compared by equality and not
// trimmed. One matching row is removed, even if the date was entered twice.
void deleteUnavailableDate(
    const QSqlDatabase &db, const QString &kodeDn, const QString &year, const QString &digit, const QString &stored)
{
    requireDeleted(runSql(db,
        QStringLiteral("DELETE FROM JADUAL_DN WHERE rowid = (SELECT rowid FROM JADUAL_DN WHERE KODE_DN = ?"
                       " AND TAHUN = ? AND SEMESTER = ? AND TANGGAL_OFF = ? ORDER BY rowid LIMIT 1)"),
        {kodeDn, year, digit, stored}));
}

// Ordered by entry, not by date.
GridRows holidays(const QSqlDatabase &db, const QString &year)
{
    return readRows(runSql(
        db, QStringLiteral("SELECT TAHUN, TANGGAL FROM HARI_LIBUR WHERE TAHUN = ? ORDER BY rowid"), {year.trimmed()}));
}

// Does not look for an existing entry; the caller asks holidayYear() first.
void addHoliday(const QSqlDatabase &db, const QString &year, const QDate &date)
{
    runSql(
        db, QStringLiteral("INSERT INTO HARI_LIBUR (TAHUN, TANGGAL) VALUES (?, ?)"), {year.trimmed(), dateValue(date)});
}

// Gives the year under which the date was first entered, or nothing if it is no holiday. That year
// is a stored column and need not be the date's own.
std::optional<QString> holidayYear(const QSqlDatabase &db, const QDate &date)
{
    QSqlQuery q = runSql(
        db, QStringLiteral("SELECT TAHUN FROM HARI_LIBUR WHERE TANGGAL = ? ORDER BY rowid LIMIT 1"), {dateValue(date)});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void deleteHoliday(const QSqlDatabase &db, const QString &year, const QString &stored)
{
    requireDeleted(runSql(db,
        QStringLiteral("DELETE FROM HARI_LIBUR WHERE rowid ="
                       " (SELECT rowid FROM HARI_LIBUR WHERE TAHUN = ? AND TANGGAL = ? ORDER BY rowid LIMIT 1)"),
        {year.trimmed(), stored}));
}

// Returns the message for the first unacceptable field, or nothing when both pass. " 2 " is
// accepted; an empty text, 0, 100 and 1.5 are refused.
std::optional<QString> definitionsRefusal(const Definitions &d)
{
    auto sessions = [](const QString &text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok && n >= 1 && n <= 99;
    };
    if (!sessions(d.sessionsPerCredit))
        return QStringLiteral("Isi \"1 SKS\" dengan jumlah sesi, bilangan bulat 1 sampai 99.");
    if (!sessions(d.sessionsPerMeeting))
        return QStringLiteral("Isi \"1 PERTEMUAN\" dengan jumlah sesi, bilangan bulat 1 sampai 99.");
    return std::nullopt;
}

// An empty text is accepted, meaning no time was entered. Four characters get a leading zero, so
// 7:30 is tested as 07:30.
std::optional<QString> timeTextRefusal(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || textToTime(t.size() == 4 ? QLatin1Char('0') + t : t).isValid())
        return std::nullopt;
    return QStringLiteral("Jam \"%1\" tidak ada. Isi jam dengan bentuk JJ:MM, dari 00:00 sampai 23:59.").arg(t);
}

std::optional<QString> sessionTimesRefusal(const QString &sessionKe, const QString &mulai, const QString &selesai)
{
    for (const QString &t : {mulai, selesai}) {
        if (auto refusal = timeTextRefusal(t))
            return refusal;
    }
    // The order is compared only when both texts give a time, so a session with just one of them
    // filled passes. Equal times are refused: 08:00 to 08:00 has no length.
    const QTime start = textToTime(mulai), end = textToTime(selesai);
    if (start.isValid() && end.isValid() && end <= start)
        return QStringLiteral("Session %1 selesai (%2) sebelum atau saat mulai (%3). Jam selesai harus sesudah jam "
                              "mulai.")
            .arg(sessionKe, selesai, mulai);
    return std::nullopt;
}

// Reads the row with the lowest rowid, the same one saveDefinitions() overwrites. An empty table
// gives nothing, which differs from a row holding empty texts.
std::optional<Definitions> loadDefinitions(const QSqlDatabase &db)
{
    QSqlQuery q = runSql(db, QStringLiteral("SELECT DEF_UMUM1, DEF_UMUM2 FROM DEFINISI_UMUM ORDER BY rowid LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    return Definitions {q.value(0).toString(), q.value(1).toString()};
}

// Overwrites the first row or inserts one if the table is empty, so repeated saves do not add
// rows. The texts are stored as given; checking them with definitionsRefusal() is up to the
// caller.
void saveDefinitions(const QSqlDatabase &db, const Definitions &definitions)
{
    const QVariantList values {definitions.sessionsPerCredit, definitions.sessionsPerMeeting};
    inTransaction(db, [&] {
        QSqlQuery first = runSql(db, QStringLiteral("SELECT rowid FROM DEFINISI_UMUM ORDER BY rowid LIMIT 1"));
        if (first.next()) {
            const qint64 rowid = first.value(0).toLongLong();
            // Releases the select before the same table is updated; the rowid has been copied out
            // by then.
            first.finish();
            runSql(db, QStringLiteral("UPDATE DEFINISI_UMUM SET DEF_UMUM1 = ?, DEF_UMUM2 = ? WHERE rowid = ?"),
                {values.at(0), values.at(1), rowid});
        } else {
            runSql(db, QStringLiteral("INSERT INTO DEFINISI_UMUM (DEF_UMUM1, DEF_UMUM2) VALUES (?, ?)"), values);
        }
    });
}

} // namespace rostela
