#include "generate/generation_run.h"

#include "data/date_text.h"
#include "data/db_error.h"
#include "data/row_reader.h"
#include "data/rooms_read.h"
#include "data/server_batch.h"
#include "data/server_copy.h"
#include "data/sql.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "generate/room_assignment.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace rostela {

namespace {

NullableText nullableText(const RowReader &q, int column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.text(column);
}

Statement offDaysStatement(const QString &year, const QString &semesterDigit)
{
    return Statement {QStringLiteral("SELECT KODE_DN, TANGGAL_OFF FROM JADUAL_DN WHERE KODE_DN IN "
                                     "(SELECT KODE_DN FROM DITAWAR_MK WHERE KODE_TAWAR IN "
                                     "(SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?)) "
                                     "ORDER BY rowid"),
        {year, semesterDigit}};
}

QHash<QString, QList<QDate>> offDaysOf(RowReader &q)
{
    QHash<QString, QList<QDate>> days;
    while (q.next())
        days[q.sharedText(0)].append(textToDate(q.text(1)));
    return days;
}

// Every DITAWAR_MK row of the term, with or without its course and lecturer.
Statement offeredCoursesStatement(const QString &year, const QString &semesterDigit)
{
    return Statement {QStringLiteral(
            "SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.KODE_MK, MATA_KULIAH.SEMESTER_MK, MATA_KULIAH.NAMA_MK, "
            "MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN, DITAWAR_MK.JUMLAH_MHS, DITAWAR_MK.KELAS "
            "FROM DITAWAR_MK LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK "
            "LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN "
            "WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ? "
            "ORDER BY MATA_KULIAH.SEMESTER_MK NULLS FIRST, "
            "CASE WHEN MATA_KULIAH.SKS_MK = '' THEN 0 ELSE CAST(MATA_KULIAH.SKS_MK AS BIGINT) END DESC NULLS LAST, "
            "MATA_KULIAH.NAMA_MK NULLS FIRST, DITAWAR_MK.JUMLAH_MHS DESC NULLS LAST, DITAWAR_MK.rowid"),
        {year, semesterDigit}};
}

QList<OfferedCourse> offeredCoursesOf(RowReader &q)
{
    QList<OfferedCourse> courses;
    while (q.next()) {
        OfferedCourse c;
        c.kodeTawar = q.text(0);
        c.kodeMk = q.text(1);
        c.semester = nullableText(q, 2);
        c.namaMk = nullableText(q, 3);
        bool ok = false;
        const int sks = q.text(4).toInt(&ok);
        // One digit is all the schema allows; a value stored around it counts as none.
        c.sks = ok && sks > 0 && sks <= 9 ? sks : 0;
        c.namaDn = nullableText(q, 5);
        c.kodeDn = nullableText(q, 6);
        c.students = int(q.integer(7));
        c.kelas = q.text(8);
        courses.append(c);
    }
    return courses;
}

Statement holidaysStatement()
{
    return Statement {QStringLiteral("SELECT TANGGAL FROM HARI_LIBUR ORDER BY rowid"), {}};
}

QList<QDate> holidaysOf(RowReader &q)
{
    QList<QDate> dates;
    while (q.next())
        dates.append(textToDate(q.text(0)));
    return dates;
}

} // namespace

// The unavailable dates, every year and semester, of every lecturer the term's
// timetable rows can belong to, by lecturer code.
QHash<QString, QList<QDate>> loadOffDays(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    return readRows(db, offDaysStatement(year, semesterDigit), offDaysOf);
}

QList<OfferedCourse> loadOfferedCourses(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    return readRows(db, offeredCoursesStatement(year, semesterDigit), offeredCoursesOf);
}

QHash<QString, int> studentsOfCodes(const QList<OfferedCourse> &courses)
{
    QHash<QString, int> students;
    for (const OfferedCourse &c : courses)
        students[c.kodeTawar] = std::max(students.value(c.kodeTawar), c.students);
    return students;
}

QList<QDate> loadHolidays(const QSqlDatabase &db)
{
    return readRows(db, holidaysStatement(), holidaysOf);
}

bool onWeekend(const QDate &date)
{
    return date.isValid() && (date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday);
}

bool termTooShort(int weeks, const QDate &firstDay, const QDate &lastDay)
{
    return weeks < kMinimumTermWeeks || !firstDay.isValid() || !lastDay.isValid() || lastDay <= firstDay;
}

QString termDatesRefusal(const QDate &firstDay, const QDate &lastDay)
{
    if (!firstDay.isValid() || !lastDay.isValid())
        return QString::fromUtf8(kMsgTermTooShort) + QStringLiteral("\nIsi awal dan akhir perkuliahan.");
    if (lastDay <= firstDay)
        return QString::fromUtf8(kMsgTermTooShort)
            + QStringLiteral("\nAkhir perkuliahan harus sesudah awal perkuliahan.");
    // Bounds the work of both methods: no calendar of thousands of years.
    const auto inRange = [](const QDate &d) { return d.year() >= kEarliestTermYear && d.year() <= kLatestTermYear; };
    if (!inRange(firstDay) || !inRange(lastDay))
        return QString::fromUtf8(kMsgDateOutOfRange);
    if (lastDay > firstDay.addYears(1))
        return QString::fromUtf8(kMsgTermTooLong);
    return QString();
}

QString termRefusal(const QDate &firstDay, const QDate &lastDay, int weeks)
{
    if (!onWeekend(firstDay))
        return QString::fromUtf8(kMsgFirstDayNotWeekend);
    if (const QString dates = termDatesRefusal(firstDay, lastDay); !dates.isEmpty())
        return dates;
    if (termTooShort(weeks, firstDay, lastDay)) {
        // The dates as the window's date boxes show them.
        const QString format = QStringLiteral("dd/MM/yyyy");
        return QString::fromUtf8(kMsgTermTooShort)
            + QStringLiteral("\nPerlu %1 minggu kuliah; dari %2 sampai %3 hanya ada %4 minggu kuliah.")
                  .arg(kMinimumTermWeeks)
                  .arg(firstDay.toString(format), lastDay.toString(format))
                  .arg(weeks);
    }
    return QString();
}

QString skippedNoticeText(const QList<OfferedCourse> &skipped)
{
    if (skipped.isEmpty())
        return QString();
    QStringList lines {QString::fromUtf8(kMsgSkippedHeader)};
    // Each with its reason: a course without credit units may be meant (a thesis),
    // a course that is gone is not.
    for (const OfferedCourse &c : skipped) {
        if (!c.namaMk && !c.semester)
            lines << QStringLiteral("%1 (mata kuliah %2 tidak ada di data mata kuliah)").arg(c.kodeTawar, c.kodeMk);
        else
            lines << QStringLiteral("%1 %2 (SKS 0 atau kosong)").arg(c.kodeTawar, c.namaMk.value_or(QString()));
    }
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// A run replaces every row of JADUAL_MK, whatever its term, so one lock covers the
// whole timetable: runs of two terms at once would otherwise leave both terms' rows.
constexpr int kLockClass = 0x524F; // the program's own class of advisory locks
constexpr int kLockTimetable = 1;

struct OtherRun { };

constexpr int kRowsPerInsert = 32; // 128 parameters, well inside every SQLite's limit

QString insertStatement(int rowCount)
{
    QString sql = QStringLiteral("INSERT INTO JADUAL_MK (KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE) VALUES ");
    for (int i = 0; i < rowCount; ++i)
        sql += i == 0 ? QStringLiteral("(?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?)");
    return sql;
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throwDbError(db, q.lastError());
    return q;
}

// The rooms of the rows, beside them; a programme without rooms writes none. A
// server is sent them in one COPY, as the rows.
void writeRowRooms(const QSqlDatabase &db, const QList<JadualRow> &rows)
{
    if (std::none_of(rows.cbegin(), rows.cend(), [](const JadualRow &row) { return !row.ruang.isEmpty(); }))
        return;
    if (isServerStore(db)) {
        ServerCopy copy(db, QStringLiteral("JADUAL_RUANG"),
            {QStringLiteral("KODE_TAWAR"), QStringLiteral("TANGGAL"), QStringLiteral("SESSION_KE"),
                QStringLiteral("KODE_RUANG")});
        QHash<qint64, QVariant> dates;
        for (const JadualRow &row : rows) {
            if (row.ruang.isEmpty())
                continue;
            auto date = dates.constFind(row.tanggal.toJulianDay());
            if (date == dates.cend())
                date = dates.insert(row.tanggal.toJulianDay(), dateValue(row.tanggal));
            copy.add(row.kodeTawar);
            copy.add(*date);
            copy.add(row.session);
            copy.add(row.ruang);
            copy.endRow();
        }
        copy.finish();
        return;
    }
    QSqlQuery insert = prepared(db,
        QStringLiteral("INSERT INTO JADUAL_RUANG (KODE_TAWAR, TANGGAL, SESSION_KE, KODE_RUANG) VALUES (?, ?, ?, ?)"));
    for (const JadualRow &row : rows) {
        if (row.ruang.isEmpty())
            continue;
        insert.bindValue(0, row.kodeTawar);
        insert.bindValue(1, dateValue(row.tanggal));
        insert.bindValue(2, QString::number(row.session));
        insert.bindValue(3, row.ruang);
        if (!insert.exec())
            throwDbError(db, insert.lastError());
    }
}

// The term's timetable rows and what belongs to them; other terms keep theirs and their runs.
QList<Statement> termRowDeletes(const QString &year, const QString &semesterDigit)
{
    QList<Statement> deletes;
    // Pins hold meetings where they were; the new timetable puts them elsewhere.
    for (const QString &table : {QStringLiteral("JADUAL_MK"), QStringLiteral("JADUAL_RUANG"), QStringLiteral("JADUAL_KUNCI")})
        deletes.append(Statement {QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, termRowsSql()),
            termRowsValues(Term {year, semesterDigit})});
    return deletes;
}

// Runs `statements` in order: on a server in one batch, which costs one wait for all.
void runStatements(const QSqlDatabase &db, const QList<Statement> &statements)
{
    if (!isServerStore(db)) {
        for (const Statement &s : statements)
            runSql(db, s.sql, s.values);
        return;
    }
    ServerBatch batch(db);
    for (const Statement &s : statements)
        batch.add(s);
    for (qsizetype i = 0; i < statements.size(); ++i)
        batch.next();
    batch.finish();
}

// Removes the term's timetable rows; other terms keep theirs and their runs. Returns
// the definitions of the indexes dropped for the rows that follow (a file's), for
// writeRows() to make again.
QStringList clearTermRows(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    // SQLite builds an index from all the rows at once faster than it keeps it
    // up to date row by row, so the timetable's indexes are dropped and made
    // again afterwards from their own stored definitions, in this transaction.
    // SQLite refuses to drop one while another statement of this connection is
    // still reading (a window's list, say); the indexes then simply stay.
    QStringList dropped; // the definitions to make again
    if (db.driverName() == QLatin1String("QSQLITE")) {
        QStringList names, definitions;
        QSqlQuery q = runSql(db,
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index'"
                           " AND tbl_name = 'JADUAL_MK' AND sql IS NOT NULL ORDER BY rowid"));
        while (q.next()) {
            names << q.value(0).toString();
            definitions << q.value(1).toString();
        }
        q = QSqlQuery();
        for (int i = 0; i < names.size(); ++i) {
            QString name = names[i];
            try {
                runSql(db,
                    QStringLiteral("DROP INDEX \"%1\"").arg(name.replace(QLatin1Char('"'), QStringLiteral("\"\""))));
            } catch (const DbError &) {
                connErrors().clear();
                break;
            }
            dropped << definitions[i];
        }
    }
    runStatements(db, termRowDeletes(year, semesterDigit));
    return dropped;
}

// A server is paid per statement: a timetable's rows go in one COPY, in their order.
// Rows can be sent while the rest are still being placed, so that the server stores
// them meanwhile; the connection is not free for anything else until finish().
class ServerRows {
public:
    explicit ServerRows(const QSqlDatabase &db)
        : m_copy(db, QStringLiteral("JADUAL_MK"),
              {QStringLiteral("KODE_TAWAR"), QStringLiteral("TANGGAL"), QStringLiteral("SESSION_KE"),
                  QStringLiteral("PERTEMUAN_KE")})
    {
    }

    // Sends the rows of `rows` not sent yet; the ones sent before must not have changed.
    void send(const QList<JadualRow> &rows)
    {
        for (; m_sent < rows.size(); ++m_sent) {
            const JadualRow &row = rows.at(m_sent);
            auto date = m_dates.constFind(row.tanggal.toJulianDay());
            if (date == m_dates.cend())
                date = m_dates.insert(
                    row.tanggal.toJulianDay(), row.tanggal.isValid() ? dateToText(row.tanggal) : QString());
            m_copy.add(row.kodeTawar);
            m_copy.add(*date);
            m_copy.add(row.session);
            m_copy.add(row.pertemuan);
            m_copy.endRow();
        }
    }

    void finish(const std::function<void()> &meanwhile) { m_copy.finish(meanwhile); }

private:
    ServerCopy m_copy;
    // A timetable has a few dozen dates; their texts are made once.
    QHash<qint64, QString> m_dates;
    qsizetype m_sent = 0;
};

// `meanwhile` is work of the caller's that needs no database: on a server it runs
// while the server stores the last rows sent. `sending` holds the rows a server
// was sent already, if any.
void writeRows(const QSqlDatabase &db, const QList<JadualRow> &rows, const StoredRun *run, const QStringList &dropped,
    const std::function<void()> &meanwhile = {}, ServerRows *sending = nullptr)
{
    if (isServerStore(db)) {
        std::optional<ServerRows> own;
        if (!sending)
            sending = &own.emplace(db);
        sending->send(rows);
        sending->finish(meanwhile);
        writeRowRooms(db, rows);
        if (run)
            runStatements(db, runRecordStatements(*run));
        return;
    }

    // Rows go in by the statement-full, the rest one at a time: the cost of a
    // statement is paid a thirty-second as often. The rows keep their order.
    QSqlQuery many = prepared(db, insertStatement(kRowsPerInsert));
    QSqlQuery one = prepared(db, insertStatement(1));
    // A timetable has a few dozen dates and session numbers; their texts are made once.
    QHash<qint64, QVariant> dates;
    QVector<QVariant> sessions;
    auto sessionText = [&sessions](int session) -> QVariant {
        if (session < 0 || session > 99)
            return QString::number(session);
        if (session >= sessions.size())
            sessions.resize(session + 1);
        if (!sessions[session].isValid())
            sessions[session] = QString::number(session);
        return sessions[session];
    };
    const int inFullStatements = int(rows.size()) / kRowsPerInsert * kRowsPerInsert;
    for (int i = 0; i < rows.size(); ++i) {
        const JadualRow &row = rows[i];
        auto date = dates.constFind(row.tanggal.toJulianDay());
        if (date == dates.cend())
            date = dates.insert(row.tanggal.toJulianDay(), dateValue(row.tanggal));
        const bool full = i < inFullStatements;
        QSqlQuery &insert = full ? many : one;
        const int first = full ? (i % kRowsPerInsert) * 4 : 0;
        insert.bindValue(first, row.kodeTawar);
        insert.bindValue(first + 1, *date);
        insert.bindValue(first + 2, sessionText(row.session));
        insert.bindValue(first + 3, row.pertemuan);
        if ((!full || i % kRowsPerInsert == kRowsPerInsert - 1) && !insert.exec())
            throwDbError(db, insert.lastError());
    }
    many = QSqlQuery();
    one = QSqlQuery();
    for (const QString &definition : dropped)
        runSql(db, definition);
    writeRowRooms(db, rows);
    if (run)
        writeRunRecord(db, *run);
    if (meanwhile)
        meanwhile();
}

void writeTimetable(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
    const QList<JadualRow> &rows, const StoredRun *run)
{
    writeRows(db, rows, run, clearTermRows(db, year, semesterDigit));
}

} // namespace

bool storeTimetable(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
    const QList<JadualRow> &rows, const StoredRun *run)
{
    try {
        inTransaction(db, [&] {
            if (!lockTimetable(db))
                throw OtherRun {};
            writeTimetable(db, year, semesterDigit, rows, run);
        });
    } catch (const OtherRun &) {
        return false;
    }
    return true;
}

bool lockTimetable(const QSqlDatabase &db)
{
    if (!isServerStore(db))
        return true;
    try {
        runSql(db, QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"), {kLockClass, kLockTimetable});
    } catch (const DbError &e) {
        if (e.number() == ErrInterrupted)
            return false;
        throw;
    }
    return true;
}

QString findingsSummary(const QList<Finding> &findings)
{
    if (findings.isEmpty())
        return QStringLiteral("Tidak ada temuan.");
    return QStringLiteral("%1 temuan: %2").arg(findings.size()).arg(countLines(findings).join(QStringLiteral(", ")));
}

QString findingsNotice(const QList<Finding> &findings)
{
    QStringList lines {QStringLiteral("Jadwal sudah disimpan, tetapi pemeriksaan jadwal menemukan:")};
    lines += countLines(findings);
    lines << QStringLiteral("Rinciannya ada di jendela Periksa Jadwal.");
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// The run's reads, answered in the order they were asked: a server is sent each as
// it is asked and works through them while the answers before are read here; a
// file runs each when its answer is read.
class RunReads {
public:
    explicit RunReads(const QSqlDatabase &db) : m_db(db)
    {
        if (isServerStore(db))
            m_batch.emplace(db);
    }

    void ask(const Statement &statement)
    {
        if (m_batch)
            m_batch->add(statement);
        else
            m_asked.append(statement);
    }

    template <class Read> auto answer(Read read)
    {
        if (m_batch) {
            RowReader rows = m_batch->next();
            return read(rows);
        }
        return readRows(m_db, m_asked.takeFirst(), read);
    }

    // The connection serves other statements again.
    void finish()
    {
        if (m_batch)
            m_batch->finish();
    }

private:
    QSqlDatabase m_db;
    std::optional<ServerBatch> m_batch;
    QList<Statement> m_asked;
};

RunResult runInTransaction(
    const QSqlDatabase &db, const RunRequest &request, const RunProgress &progress, const QDateTime &ranAt)
{
    RunResult result;
    auto refuse = [&result](const QString &text) {
        result.refusal = text;
        result.messages = QStringList {result.refusal};
        return result;
    };

    const QString year = request.year.trimmed();
    if (year.isEmpty())
        return refuse(QString::fromUtf8(kMsgNoYear));

    RunReads reads(db);
    reads.ask(offeredCoursesStatement(year, request.semesterDigit));
    reads.ask(holidaysStatement());
    reads.ask(checkOffersStatement(year, request.semesterDigit));
    reads.ask(offDaysStatement(year, request.semesterDigit));
    result.courses = reads.answer(offeredCoursesOf);
    const HolidayList holidays(reads.answer(holidaysOf));
    if (result.courses.isEmpty())
        return refuse(QString::fromUtf8(kMsgNoOffers));

    result.progressMinimum = 1;
    result.progressMaximum = result.courses.size() == 1 ? 2 : int(result.courses.size());
    if (progress.range)
        progress.range(result.progressMinimum, result.progressMaximum);

    result.weeks = Count_Term_Weeks(request.firstDay, request.lastDay, holidays);
    if (const QString refusal = termRefusal(request.firstDay, request.lastDay, result.weeks); !refusal.isEmpty())
        return refuse(refusal);

    // The run goes on: the term's rows go, then what is read of the rest. Other terms'
    // timetables stay, and their lecturers and students are busy on their dates; the
    // term's own rows go first, so that what is left from the first day on is all
    // other terms'.
    const bool server = isServerStore(db);
    if (server) {
        for (const Statement &s : termRowDeletes(year, request.semesterDigit))
            reads.ask(s);
    }
    reads.ask(rowsFromStatement(request.firstDay));
    reads.ask(roomsStatement());
    reads.ask(roomsOffStatement());
    reads.ask(otherRoomUseStatement(year, request.semesterDigit, request.firstDay));
    reads.ask(sessionNumbersStatement());

    // A timetable row belongs to every offer row of its code, so a meeting keeps
    // clear of the dates of each of their lecturers.
    CheckInput check;
    check.term = CheckTerm {year, request.semesterDigit, request.firstDay, request.lastDay};
    check.offers = reads.answer(checkOffersOf);
    QList<ViewJoinRow> join;
    join.reserve(check.offers.size());
    for (const CheckOffer &o : check.offers)
        join.append({o.kodeTawar, o.semesterMk, o.namaMk, o.namaDn, o.kodeDn});
    const QHash<QString, QList<QDate>> offDays = reads.answer(offDaysOf);
    QHash<QString, QStringList> lecturersOfCode;
    for (const ViewJoinRow &j : join) {
        if (j.kodeDn && !lecturersOfCode[j.kodeTawar].contains(*j.kodeDn))
            lecturersOfCode[j.kodeTawar].append(*j.kodeDn);
    }
    for (OfferedCourse &c : result.courses) {
        QStringList lecturers = lecturersOfCode.value(c.kodeTawar);
        if (c.kodeDn && !lecturers.contains(*c.kodeDn))
            lecturers.append(*c.kodeDn);
        for (const QString &kodeDn : lecturers)
            c.offDays += offDays.value(kodeDn);
    }
    QStringList dropped;
    if (server) {
        for (int i = 0; i < 3; ++i)
            reads.answer([](RowReader &) { return 0; });
    } else {
        dropped = clearTermRows(db, year, request.semesterDigit);
    }
    const qint64 rowsFrom = reads.answer([](RowReader &r) { return r.next() ? r.integer(0) : qint64(0); });
    // Everything is read before the placement: a server is sent each course's rows
    // while the next ones are placed, and the connection is busy until the last.
    const QList<Room> rooms
        = reads.answer([&reads](RowReader &all) { return reads.answer([&all](RowReader &off) { return roomsOf(all, off); }); });
    QList<RoomUse> otherRooms = reads.answer(otherRoomUseOf);
    if (rooms.isEmpty())
        otherRooms.clear();
    check.sessions = reads.answer(sessionNumbersOf);
    reads.finish();
    // Rows left from the first day on are other terms'; only then are they searched.
    const OtherTerms other
        = rowsFrom > 0 ? loadOtherTerms(db, year, request.semesterDigit, request.firstDay) : OtherTerms {};
    for (const CheckOffer &o : other.offers)
        join.append({o.kodeTawar, o.semesterMk, o.namaMk, o.namaDn, o.kodeDn});
    QList<JadualRow> kept;
    kept.reserve(other.rows.size());
    for (const CheckRow &r : other.rows)
        kept.append({r.kodeTawar, r.tanggal, r.sessionKe.toInt(), r.pertemuan});
    std::optional<ServerRows> sending;
    if (server)
        sending.emplace(db);
    Placement placement = placeTimetable(
        result.courses, join, request.firstDay, result.weeks, holidays,
        [&](int position) {
            result.progressSteps.append(position);
            if (progress.step)
                progress.step(position);
        },
        kept,
        [&](const QList<JadualRow> &rows) {
            if (sending)
                sending->send(rows);
        });

    // Each meeting's room, in the order the meetings were placed; one without a
    // fitting room stays without and the check reports it.
    if (!rooms.isEmpty())
        assignRooms(placement.rows, studentsOfCodes(result.courses), rooms, request.preferSameRoom, otherRooms);
    const StoredRun run {year, request.semesterDigit, request.firstDay, request.lastDay,
        (ranAt.isValid() ? ranAt : QDateTime::currentDateTime())};
    // The check of what is stored, from the rows at hand instead of reading them back;
    // a server stores the rows meanwhile.
    check.rows = checkRowsOf(placement.rows);
    check.other = other;
    check.holidays = holidays.dates();
    for (auto it = offDays.cbegin(); it != offDays.cend(); ++it) {
        for (const QDate &d : it.value())
            check.unavailable.append(LecturerDate {it.key(), d});
    }
    check.rooms = rooms;
    writeRows(db, placement.rows, &run, dropped, [&] { result.findings = checkTimetable(check); },
        sending ? &*sending : nullptr);
    result.stored = run;

    result.done = true;
    result.rows = placement.rows;
    result.skippedNotice = skippedNoticeText(placement.skipped);
    if (!result.skippedNotice.isEmpty())
        result.messages << result.skippedNotice;
    result.term = Term {year, request.semesterDigit};
    return result;
}

} // namespace

RunResult runGeneration(
    const QSqlDatabase &db, const RunRequest &request, const RunProgress &progress, const QDateTime &ranAt)
{
    RunResult result;
    try {
        inTransaction(db, [&] {
            if (!lockTimetable(db))
                throw OtherRun {};
            result = runInTransaction(db, request, progress, ranAt);
        });
    } catch (const OtherRun &) {
        result = RunResult {};
        result.refusal = QString::fromUtf8(kMsgOtherRun);
        result.messages = QStringList {result.refusal};
        return result;
    }
    return result;
}

} // namespace rostela
