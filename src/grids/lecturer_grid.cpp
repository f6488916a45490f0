#include "grids/lecturer_grid.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/row_reader.h"
#include "data/session_times.h"
#include "data/sql.h"
#include "data/stored_terms.h"
#include "data/text_order.h"
#include "grids/text_ranks.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>
#include <vector>

namespace rostela {

namespace {

const DateGridLayout kLecturerLayout {3, {1}};
constexpr int kBlockRows = 8;
constexpr int kFirstBlockRow = 3;

// Both queries read the same rows; the date-ordered one lists the date first.
// The term's timetable rows are read alone and joined to the small tables here:
// SQL's joins and its sort of the wide joined rows cost several times more.
QVector<LecturerTimetableRow> queryLecturerTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, bool dateFirst)
{
    // SESSION_KE is not unique: a session number with two rows yields both.
    struct Session {
        qint64 rowid = 0;
        int start = -1; // in `starts`; -1 for NULL
        QTime mulai;
        QTime selesai;
    };
    QHash<QString, QVector<Session>> sessions;
    TextRanks starts;
    {
        RowReader q(db, QStringLiteral("SELECT SESSION_KE, rowid, MULAI, SELESAI FROM SESSION_KULIAH"));
        while (q.next()) {
            Session one {
                q.integer(1), q.isNull(2) ? -1 : starts.id(q.text(2)), textToTime(q.text(2)), textToTime(q.text(3))};
            sessions[q.text(0)].append(one);
        }
    }
    const QVector<int> startRank = starts.ranks();

    QHash<QString, QString> lecturerNames; // NAMA_DN is never NULL
    {
        RowReader q(db, QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN"));
        while (q.next())
            lecturerNames.insert(q.text(0), q.text(1));
    }
    QHash<QString, QString> courseNames; // only those with a name
    {
        RowReader q(db, QStringLiteral("SELECT KODE_MK, NAMA_MK FROM MATA_KULIAH WHERE NAMA_MK IS NOT NULL"));
        while (q.next())
            courseNames.insert(q.text(0), q.text(1));
    }
    // Every offer row of a code (a course offered twice under one code is two), in rowid order.
    struct Offer {
        int lecturer = -1; // in `names`; -1 for none
        bool named = false;
        QString namaMk;
    };
    QHash<QString, QVector<Offer>> offersOf;
    TextRanks names;
    {
        RowReader q(db, QStringLiteral("SELECT KODE_TAWAR, KODE_DN, KODE_MK, KELAS FROM DITAWAR_MK ORDER BY rowid"));
        while (q.next()) {
            Offer offer;
            if (!q.isNull(1)) {
                const auto name = lecturerNames.constFind(q.text(1));
                if (name != lecturerNames.cend())
                    offer.lecturer = names.id(*name);
            }
            if (!q.isNull(2)) {
                const auto course = courseNames.constFind(q.text(2));
                if (course != courseNames.cend()) {
                    offer.named = true;
                    offer.namaMk = nameWithClass(*course, q.sharedText(3));
                }
            }
            offersOf[q.text(0)].append(offer);
        }
    }
    const QVector<int> nameRank = names.ranks();

    // The class and the room go with the course's name; a database without rooms is not searched for them.
    const QString room = runSql(db, QStringLiteral("SELECT 1 FROM JADUAL_RUANG LIMIT 1")).next()
        ? QStringLiteral("(SELECT MIN(R.KODE_RUANG) FROM JADUAL_RUANG R WHERE R.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                         " AND R.TANGGAL = JADUAL_MK.TANGGAL AND R.SESSION_KE = JADUAL_MK.SESSION_KE)")
        : QStringLiteral("NULL");
    // Each joined row, by its stored row, offer row and session row, with what it is
    // ordered by: date (or lecturer), lecturer name (or date) with no lecturer first,
    // start time with none first, stored row, and the session rows of one number the
    // last first; rows that differ only in their offer row keep the offers' order.
    // The rows themselves are made once they are in order, from what each stored row holds.
    struct Order {
        int first; // the date's id until the dates are ranked
        int second;
        int start;
        int row;
        qint64 session; // minus the rowid; none last
        int offer;      // -1: none
        int sessionAt;  // in the stored row's session rows; -1: none
    };
    struct Stored {
        QString code;
        QString room; // null: none
        int date;
        int pertemuan;
        int sessionNumber;
        const QVector<Offer> *offers;
        const QVector<Session> *sessionRows;
    };
    std::vector<Stored> stored;
    QVector<Order> order;
    const QString ofTerm = termCode(Term {tahun.trimmed(), semesterDigit});
    // On a file every row is read and those of other terms are passed over here: the
    // test per code costs less than SQL's per row, and no count of the rows is needed.
    const bool file = sqliteHandle(db) != nullptr;
    if (!file) {
        // Made as large as they get at once: growing them row by row would hold the
        // old and the new copy of a long timetable together.
        QSqlQuery count = runSql(db,
            QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK WHERE ") + rowOfTermSql(QStringLiteral("KODE_TAWAR")),
            {ofTerm});
        if (count.next()) {
            stored.reserve(size_t(count.value(0).toLongLong()));
            order.reserve(count.value(0).toLongLong());
        }
    }
    TextRanks dates;
    QVector<QDate> dateValues; // by id
    {
        // One term's rows, also those whose offered course is gone.
        RowReader q(db,
            QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE, ") + room
                + QStringLiteral(" FROM JADUAL_MK ")
                + (file ? QString() : QStringLiteral("WHERE ") + rowOfTermSql(QStringLiteral("KODE_TAWAR")))
                + QStringLiteral(" ORDER BY rowid"),
            file ? QVariantList {} : QVariantList {ofTerm});
        // What each code, date and session number stands for, by the reader's numbers.
        struct Code {
            QString code; // one copy for all its rows
            const QVector<Offer> *offers = nullptr;
            bool ofTerm = true;
        };
        std::vector<Code> codes;
        std::vector<int> dateOf;
        struct SessionNumber {
            int number;
            const QVector<Session> *rows;
        };
        std::vector<SessionNumber> sessionOf;
        while (q.next()) {
            const int codeId = q.textId(0);
            if (codeId < 0)
                continue; // never: the column is NOT NULL
            if (size_t(codeId) == codes.size()) {
                const QString c = q.idText(0, codeId);
                const auto found = offersOf.constFind(c);
                codes.push_back(Code {found == offersOf.cend() ? c : found.key(),
                    found == offersOf.cend() ? nullptr : &*found, !file || isRowOfTerm(c, ofTerm)});
            }
            const Code &code = codes[size_t(codeId)];
            if (!code.ofTerm)
                continue;
            const auto dateOfText = [&](const QString &text) {
                const int id = dates.id(text);
                if (id == dateValues.size())
                    dateValues.append(textToDate(text));
                return id;
            };
            int date;
            if (const int dateId = q.textId(1); dateId < 0) {
                date = dateOfText(QString());
            } else {
                if (size_t(dateId) == dateOf.size())
                    dateOf.push_back(dateOfText(q.idText(1, dateId)));
                date = dateOf[size_t(dateId)];
            }
            const int sessionId = q.textId(2);
            if (sessionId >= 0 && size_t(sessionId) == sessionOf.size()) {
                const QString text = q.idText(2, sessionId);
                const auto found = sessions.constFind(text);
                sessionOf.push_back(SessionNumber {text.toInt(), found == sessions.cend() ? nullptr : &*found});
            }
            const SessionNumber session = sessionId >= 0 ? sessionOf[size_t(sessionId)] : SessionNumber {0, nullptr};
            const int row = int(stored.size());
            stored.push_back(Stored {code.code, q.isNull(4) ? QString() : q.sharedText(4), date, int(q.integer(3)),
                session.number, code.offers, session.rows});
            const int offerCount = code.offers ? int(code.offers->size()) : 0;
            const int sessionCount = session.rows ? int(session.rows->size()) : 0;
            for (int o = 0; o < std::max(1, offerCount); ++o) {
                const Offer *offer = o < offerCount ? &(*code.offers)[o] : nullptr;
                const int nameKey = offer && offer->lecturer >= 0 ? nameRank[offer->lecturer] : -1;
                for (int k = 0; k < std::max(1, sessionCount); ++k) {
                    const Session *one = k < sessionCount ? &(*session.rows)[k] : nullptr;
                    order.append(Order {date, nameKey, one && one->start >= 0 ? startRank[one->start] : -1, row,
                        one ? -one->rowid : std::numeric_limits<qint64>::max(), offer ? o : -1, one ? k : -1});
                }
            }
        }
    }
    const QVector<int> dateRank = dates.ranks();
    for (Order &o : order) {
        const int dateKey = dateRank[o.first];
        o.first = dateFirst ? dateKey : o.second;
        o.second = dateFirst ? o.second : dateKey;
    }
    std::sort(order.begin(), order.end(), [](const Order &a, const Order &b) {
        return std::tie(a.first, a.second, a.start, a.row, a.session, a.offer)
            < std::tie(b.first, b.second, b.start, b.row, b.session, b.offer);
    });
    QVector<LecturerTimetableRow> rows;
    rows.reserve(order.size());
    for (const Order &o : order) {
        const Stored &from = stored[size_t(o.row)];
        LecturerTimetableRow row;
        if (o.offer >= 0) {
            const Offer &offer = (*from.offers)[o.offer];
            if (offer.lecturer >= 0)
                row.namaDn = names.text(offer.lecturer);
            if (offer.named)
                row.namaMk = offer.namaMk;
        }
        if (!from.room.isNull())
            row.namaMk += QStringLiteral(", ruang ") + from.room;
        row.tanggal = dateValues[from.date];
        if (o.sessionAt >= 0) {
            const Session &session = (*from.sessionRows)[o.sessionAt];
            row.mulai = session.mulai;
            row.selesai = session.selesai;
        }
        row.kodeTawar = from.code;
        row.pertemuan = from.pertemuan;
        row.session = from.sessionNumber;
        rows.append(std::move(row));
    }
    return rows;
}

// Half the row count, a half rounded to the even neighbour.
int halfRoundedToEven(int n)
{
    const int half = n / 2;
    return (n % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

// `lecturers`: the distinct names in name order, one block each; `rowCount`: the
// number of timetable rows.
TimetableGrid buildGrid(const QStringList &lecturers, int rowCount, const QVector<LecturerTimetableRow> &byDate,
    const QLocale &locale, LecturerCells cells, GridUse use)
{
    TimetableGrid grid(use);
    if (rowCount == 0) {
        grid.setShowsEmptyMessage(true);
        return grid;
    }

    int dates = 0;
    for (int i = 0; i < byDate.size(); ++i)
        if (i == 0 || byDate[i].tanggal != byDate[i - 1].tanggal)
            ++dates;
    const int needed = kFirstBlockRow + kBlockRows * int(lecturers.size());
    kLecturerLayout.shape(grid, std::max(halfRoundedToEven(rowCount), needed), dates);

    QStringList labels;
    for (int a = 1; a <= kBlockRows; ++a)
        labels << sessionLabel(a);
    QHash<QString, int> blockOf;
    for (int j = 0; j < lecturers.size(); ++j) {
        blockOf.insert(lecturers[j], j);
        for (int a = 1; a <= kBlockRows; ++a) {
            const int r = kFirstBlockRow + kBlockRows * j + a - 1;
            grid.setText(r, 1, lecturers[j]);
            grid.setText(r, 2, labels[a - 1]);
        }
    }

    QHash<quint64, QString> entries;
    // With the course, an entry's text repeats for each meeting of a course in one session;
    // a course's name is one string in all its rows, so it is known by where it lies.
    QHash<std::pair<quint64, std::pair<const QChar *, qsizetype>>, QString> entriesWithCourse;
    QHash<int, int> blockRowOf; // by start; a timetable has a handful of starts

    int column = kLecturerLayout.firstDateColumn;
    int i = 0;
    while (i < byDate.size()) {
        const QDate day = byDate[i].tanggal;
        kLecturerLayout.writeDateColumn(grid, column, day, locale);
        for (; i < byDate.size() && byDate[i].tanggal == day; ++i) {
            const LecturerTimetableRow &row = byDate[i];
            const auto block = blockOf.constFind(row.namaDn);
            if (row.namaDn.isEmpty() || block == blockOf.constEnd())
                continue; // no lecturer, no block
            const int start = row.mulai.isValid() ? row.mulai.msecsSinceStartOfDay() : -1;
            auto known = blockRowOf.constFind(start);
            if (known == blockRowOf.cend())
                known = blockRowOf.insert(start, blockRowOfStart(row.mulai));
            const int k = *known;
            if (k == 0)
                continue; // a start time none of the seven sessions has
            // Entries repeat the seven sessions' texts; their cells share them.
            const quint64 key
                = (quint64(quint32(row.selesai.isValid() ? row.selesai.msecsSinceStartOfDay() : -1)) << 32)
                | quint32(row.mulai.msecsSinceStartOfDay());
            const int r = kFirstBlockRow + kBlockRows * *block + k - 1;
            grid.addCellMeeting(r, column, CellMeeting {row.kodeTawar, row.pertemuan, row.tanggal, row.session});
            if (cells == LecturerCells::TimesAndCourses) {
                const std::pair<quint64, std::pair<const QChar *, qsizetype>> course {
                    key, {row.namaMk.constData(), row.namaMk.size()}};
                auto text = entriesWithCourse.constFind(course);
                if (text == entriesWithCourse.cend())
                    text = entriesWithCourse.insert(course, lecturerEntryText(row, cells));
                grid.setText(r, column, *text, kCentred);
                grid.setToolTip(r, column, row.namaMk);
                continue;
            }
            auto text = entries.constFind(key);
            if (text == entries.cend())
                text = entries.insert(key, lecturerEntryText(row));
            grid.setText(r, column, *text, kCentred);
            grid.setToolTip(r, column, row.namaMk);
        }
        ++column;
    }
    return grid;
}

} // namespace

QVector<LecturerTimetableRow> queryLecturerTimetableByLecturer(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit)
{
    return queryLecturerTimetable(db, tahun, semesterDigit, false);
}

QVector<LecturerTimetableRow> queryLecturerTimetableByDate(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit)
{
    return queryLecturerTimetable(db, tahun, semesterDigit, true);
}

QString sessionLabel(int blockRow)
{
    return QStringLiteral("Session - ") + signedNumberText(blockRow);
}

int blockRowOfStart(const QTime &start)
{
    const QString text = timeToText(start);
    for (int i = 0; i < kSessionCount; ++i)
        if (text == QLatin1String(kSessionStarts[i]))
            return i + 1;
    return 0;
}

QString lecturerEntryText(const LecturerTimetableRow &row)
{
    return timeToText(row.mulai) + QLatin1Char('-') + timeToText(row.selesai);
}

QString lecturerEntryText(const LecturerTimetableRow &row, LecturerCells cells)
{
    const QString times = lecturerEntryText(row);
    if (cells == LecturerCells::Times || row.namaMk.isEmpty())
        return times;
    return times + QLatin1Char('\n') + row.namaMk;
}

TimetableGrid buildLecturerGrid(const QVector<LecturerTimetableRow> &byLecturer,
    const QVector<LecturerTimetableRow> &byDate, const QLocale &locale, LecturerCells cells)
{
    QStringList lecturers;
    for (const LecturerTimetableRow &row : byLecturer)
        if (!row.namaDn.isEmpty() && (lecturers.isEmpty() || lecturers.last() != row.namaDn))
            lecturers.append(row.namaDn);
    return buildGrid(lecturers, int(byLecturer.size()), byDate, locale, cells, GridUse::Window);
}

TimetableGrid loadLecturerGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QLocale &locale, LecturerCells cells, GridUse use)
{
    // The lecturer-ordered rows give only the names in order and the row count;
    // both follow from the date-ordered rows, so the same rows are not read twice.
    const QVector<LecturerTimetableRow> byDate = queryLecturerTimetableByDate(db, tahun, semesterDigit);
    QSet<QString> seen;
    QStringList lecturers;
    for (const LecturerTimetableRow &row : byDate)
        if (!row.namaDn.isEmpty() && !seen.contains(row.namaDn)) {
            seen.insert(row.namaDn);
            lecturers.append(row.namaDn);
        }
    std::stable_sort(lecturers.begin(), lecturers.end(),
        [](const QString &a, const QString &b) { return compareStoredText(a, b) < 0; });
    return buildGrid(lecturers, int(byDate.size()), byDate, locale, cells, use);
}

} // namespace rostela
