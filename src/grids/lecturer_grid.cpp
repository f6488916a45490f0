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

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <functional>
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
// What is known of the rows before the first is made.
struct RowsAhead {
    int rowCount = 0;
    int dateCount = 0;       // the times the rows change date: the distinct dates when they come date first
    QStringList lecturers;   // the distinct names, in name order
};

// The rows in order, made one at a time: a long timetable's rows are not all held at once.
void forEachLecturerRow(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, bool dateFirst,
    const std::function<void(const RowsAhead &)> &ahead, const std::function<void(const LecturerTimetableRow &)> &each)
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
    // Small numbers only: at the peak a long timetable holds one of these per row beside
    // the order and the rows made from it.
    struct Stored {
        int code;      // in `codes`
        int room;      // in `rooms`; -1: none
        int date;
        int pertemuan;
        int session;   // in `sessionOf`; -1: none
    };
    std::vector<Stored> stored;
    // What each code, date and session number stands for, by the reader's numbers.
    struct Code {
        QString code; // one copy for all its rows
        const QVector<Offer> *offers = nullptr;
        bool ofTerm = true;
    };
    std::vector<Code> codes;
    struct SessionNumber {
        int number;
        const QVector<Session> *rows;
    };
    std::vector<SessionNumber> sessionOf;
    TextRanks rooms;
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
        std::vector<int> dateOf;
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
            stored.push_back(Stored {codeId, q.isNull(4) ? -1 : rooms.id(q.sharedText(4)), date, int(q.integer(3)),
                sessionId});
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
    // Grown row by row on a file: what is left over would be held beside the rows made below.
    stored.shrink_to_fit();
    order.squeeze();
    std::sort(order.begin(), order.end(), [](const Order &a, const Order &b) {
        return std::tie(a.first, a.second, a.start, a.row, a.session, a.offer)
            < std::tie(b.first, b.second, b.start, b.row, b.session, b.offer);
    });
    {
        RowsAhead known;
        known.rowCount = int(order.size());
        const QDate *lastDate = nullptr;
        std::vector<bool> named(size_t(names.size()), false);
        for (const Order &o : order) {
            const Stored &from = stored[size_t(o.row)];
            const QDate &date = dateValues[from.date];
            if (!lastDate || *lastDate != date)
                ++known.dateCount;
            lastDate = &date;
            if (o.offer < 0)
                continue;
            const int lecturer = (*codes[size_t(from.code)].offers)[o.offer].lecturer;
            if (lecturer >= 0 && !named[size_t(lecturer)] && !names.text(lecturer).isEmpty()) {
                named[size_t(lecturer)] = true;
                known.lecturers.append(names.text(lecturer));
            }
        }
        // Names that compare equal keep the order in which the rows bring them.
        std::stable_sort(known.lecturers.begin(), known.lecturers.end(),
            [](const QString &a, const QString &b) { return compareStoredText(a, b) < 0; });
        ahead(known);
    }
    for (const Order &o : order) {
        const Stored &from = stored[size_t(o.row)];
        const Code &code = codes[size_t(from.code)];
        const SessionNumber session = from.session >= 0 ? sessionOf[size_t(from.session)] : SessionNumber {0, nullptr};
        LecturerTimetableRow row;
        if (o.offer >= 0) {
            const Offer &offer = (*code.offers)[o.offer];
            if (offer.lecturer >= 0)
                row.namaDn = names.text(offer.lecturer);
            if (offer.named)
                row.namaMk = offer.namaMk;
        }
        if (from.room >= 0)
            row.namaMk += QStringLiteral(", ruang ") + rooms.text(from.room);
        row.tanggal = dateValues[from.date];
        if (o.sessionAt >= 0) {
            const Session &one = (*session.rows)[o.sessionAt];
            row.mulai = one.mulai;
            row.selesai = one.selesai;
        }
        row.kodeTawar = code.code;
        row.pertemuan = from.pertemuan;
        row.session = session.number;
        each(row);
    }
}

QVector<LecturerTimetableRow> queryLecturerTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, bool dateFirst)
{
    QVector<LecturerTimetableRow> rows;
    forEachLecturerRow(
        db, tahun, semesterDigit, dateFirst, [&](const RowsAhead &ahead) { rows.reserve(ahead.rowCount); },
        [&](const LecturerTimetableRow &row) { rows.append(row); });
    return rows;
}

// Half the row count, a half rounded to the even neighbour.
int halfRoundedToEven(int n)
{
    const int half = n / 2;
    return (n % 2 != 0 && half % 2 != 0) ? half + 1 : half;
}

// Builds the grid from the date-ordered rows as they come. `ahead.lecturers`: one block
// each, in that order; `ahead.rowCount`: the number of timetable rows.
class LecturerGridBuilder {
public:
    LecturerGridBuilder(const RowsAhead &ahead, const QLocale &locale, LecturerCells cells, GridUse use)
        : m_grid(use), m_locale(locale), m_cells(cells)
    {
        if (ahead.rowCount == 0) {
            m_grid.setShowsEmptyMessage(true);
            return;
        }
        const int needed = kFirstBlockRow + kBlockRows * int(ahead.lecturers.size());
        kLecturerLayout.shape(m_grid, std::max(halfRoundedToEven(ahead.rowCount), needed), ahead.dateCount);
        QStringList labels;
        for (int a = 1; a <= kBlockRows; ++a)
            labels << sessionLabel(a);
        for (int j = 0; j < ahead.lecturers.size(); ++j) {
            m_blockOf.insert(ahead.lecturers[j], j);
            for (int a = 1; a <= kBlockRows; ++a) {
                const int r = kFirstBlockRow + kBlockRows * j + a - 1;
                m_grid.setText(r, 1, ahead.lecturers[j]);
                m_grid.setText(r, 2, labels[a - 1]);
            }
        }
    }

    void add(const LecturerTimetableRow &row)
    {
        if (m_column < kLecturerLayout.firstDateColumn || row.tanggal != m_day) {
            m_column = m_column < kLecturerLayout.firstDateColumn ? kLecturerLayout.firstDateColumn : m_column + 1;
            m_day = row.tanggal;
            kLecturerLayout.writeDateColumn(m_grid, m_column, m_day, m_locale);
        }
        const auto block = m_blockOf.constFind(row.namaDn);
        if (row.namaDn.isEmpty() || block == m_blockOf.constEnd())
            return; // no lecturer, no block
        const int start = row.mulai.isValid() ? row.mulai.msecsSinceStartOfDay() : -1;
        auto known = m_blockRowOf.constFind(start);
        if (known == m_blockRowOf.cend())
            known = m_blockRowOf.insert(start, blockRowOfStart(row.mulai));
        const int k = *known;
        if (k == 0)
            return; // a start time none of the seven sessions has
        // Entries repeat the seven sessions' texts; their cells share them.
        const quint64 key = (quint64(quint32(row.selesai.isValid() ? row.selesai.msecsSinceStartOfDay() : -1)) << 32)
            | quint32(row.mulai.msecsSinceStartOfDay());
        const int r = kFirstBlockRow + kBlockRows * *block + k - 1;
        m_grid.addCellMeeting(r, m_column, CellMeeting {row.kodeTawar, row.pertemuan, row.tanggal, row.session});
        if (m_cells == LecturerCells::TimesAndCourses) {
            // A course's name is one string in all its rows, so it is known by where it lies.
            const std::pair<quint64, std::pair<const QChar *, qsizetype>> course {
                key, {row.namaMk.constData(), row.namaMk.size()}};
            auto text = m_entriesWithCourse.constFind(course);
            if (text == m_entriesWithCourse.cend())
                text = m_entriesWithCourse.insert(course, lecturerEntryText(row, m_cells));
            m_grid.setText(r, m_column, *text, kCentred);
            m_grid.setToolTip(r, m_column, row.namaMk);
            return;
        }
        auto text = m_entries.constFind(key);
        if (text == m_entries.cend())
            text = m_entries.insert(key, lecturerEntryText(row));
        m_grid.setText(r, m_column, *text, kCentred);
        m_grid.setToolTip(r, m_column, row.namaMk);
    }

    TimetableGrid take() { return std::move(m_grid); }

private:
    TimetableGrid m_grid;
    QLocale m_locale;
    LecturerCells m_cells;
    QHash<QString, int> m_blockOf;
    QHash<quint64, QString> m_entries;
    // With the course, an entry's text repeats for each meeting of a course in one session.
    QHash<std::pair<quint64, std::pair<const QChar *, qsizetype>>, QString> m_entriesWithCourse;
    QHash<int, int> m_blockRowOf; // by start; a timetable has a handful of starts
    int m_column = -1;
    QDate m_day;
};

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
    RowsAhead ahead;
    for (const LecturerTimetableRow &row : byLecturer)
        if (!row.namaDn.isEmpty() && (ahead.lecturers.isEmpty() || ahead.lecturers.last() != row.namaDn))
            ahead.lecturers.append(row.namaDn);
    ahead.rowCount = int(byLecturer.size());
    for (int i = 0; i < byDate.size(); ++i)
        if (i == 0 || byDate[i].tanggal != byDate[i - 1].tanggal)
            ++ahead.dateCount;
    LecturerGridBuilder builder(ahead, locale, cells, GridUse::Window);
    if (ahead.rowCount > 0)
        for (const LecturerTimetableRow &row : byDate)
            builder.add(row);
    return builder.take();
}

TimetableGrid loadLecturerGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QLocale &locale, LecturerCells cells, GridUse use)
{
    // The names in order and the row count are known before the date-ordered rows come, so
    // the same rows are not read twice and each goes into the grid as it is made.
    std::optional<LecturerGridBuilder> builder;
    forEachLecturerRow(
        db, tahun, semesterDigit, true, [&](const RowsAhead &ahead) { builder.emplace(ahead, locale, cells, use); },
        [&](const LecturerTimetableRow &row) { builder->add(row); });
    return builder->take();
}

} // namespace rostela
