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
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace rostela {

namespace {

const DateGridLayout kLecturerLayout {3, {1}};
constexpr int kBlockRows = 8;
constexpr int kFirstBlockRow = 3;

// The small tables each timetable row is joined to. The term's timetable rows are read
// alone and joined to these in memory: SQL's joins and its sort of the wide joined rows
// cost several times more.
struct JoinTables {
    // SESSION_KE is not unique: a session number with two rows yields both.
    struct Session {
        qint64 rowid = 0;
        int start = -1; // in `starts`; -1 for NULL
        QTime mulai;
        QTime selesai;
        int serial = 0; // among all session rows
    };
    QHash<QString, QVector<Session>> sessions;
    int sessionRows = 0;
    QVector<int> startRank;
    // Every offer row of a code (a course offered twice under one code is two), in rowid order.
    struct Offer {
        int lecturer = -1; // in `names`; -1 for none
        bool named = false;
        QString namaMk;
        int serial = 0; // among all offer rows
    };
    QHash<QString, QVector<Offer>> offersOf;
    int offerRows = 0;
    TextRanks names;
    QVector<int> nameRank;
};

JoinTables readJoinTables(const QSqlDatabase &db)
{
    JoinTables t;
    TextRanks starts;
    {
        RowReader q(db, QStringLiteral("SELECT SESSION_KE, rowid, MULAI, SELESAI FROM SESSION_KULIAH"));
        while (q.next()) {
            JoinTables::Session one {q.integer(1), q.isNull(2) ? -1 : starts.id(q.text(2)), textToTime(q.text(2)),
                textToTime(q.text(3)), t.sessionRows++};
            t.sessions[q.text(0)].append(one);
        }
    }
    t.startRank = starts.ranks();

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
    {
        RowReader q(db, QStringLiteral("SELECT KODE_TAWAR, KODE_DN, KODE_MK, KELAS FROM DITAWAR_MK ORDER BY rowid"));
        while (q.next()) {
            JoinTables::Offer offer;
            offer.serial = t.offerRows++;
            if (!q.isNull(1)) {
                const auto name = lecturerNames.constFind(q.text(1));
                if (name != lecturerNames.cend())
                    offer.lecturer = t.names.id(*name);
            }
            if (!q.isNull(2)) {
                const auto course = courseNames.constFind(q.text(2));
                if (course != courseNames.cend()) {
                    offer.named = true;
                    offer.namaMk = nameWithClass(*course, q.sharedText(3));
                }
            }
            t.offersOf[q.text(0)].append(offer);
        }
    }
    t.nameRank = t.names.ranks();
    return t;
}

// The term's timetable rows as read, in rowid order, by small numbers.
struct ScannedRows {
    // Small numbers only: at the peak a long timetable holds one of these per row beside
    // the order and the rows made from it.
    struct Stored {
        int code; // in `codes`
        int room; // in `rooms`; -1: none
        int date;
        int pertemuan;
        int session; // in `sessionOf`; -1: none
    };
    // What each code and session number stands for, by the reader's numbers.
    struct Code {
        QString code; // one copy for all its rows
        const QVector<JoinTables::Offer> *offers = nullptr;
        bool ofTerm = true;
    };
    struct SessionNumber {
        QString text;
        int number = 0;
        const QVector<JoinTables::Session> *rows = nullptr;
    };
    std::vector<Stored> stored;
    std::vector<Code> codes;
    std::vector<SessionNumber> sessionOf;
    TextRanks rooms;
    TextRanks dates;
    QVector<QDate> dateValues; // by id
};

// The term's timetable rows joined to the small tables, in order: each joined row by its
// stored row, offer row and session row. The rows are made from these numbers once they
// are in order, and only as far as a caller needs them.
struct JoinedRows : ScannedRows {
    std::shared_ptr<const JoinTables> tables;
    // What each joined row is ordered by: date (or lecturer), lecturer name (or date)
    // with no lecturer first, start time with none first, stored row, and the session
    // rows of one number the last first; rows that differ only in their offer row keep
    // the offers' order.
    struct Order {
        int first;
        int second;
        int start;
        int row;
        qint64 session; // minus the rowid; none last
        int offer;      // -1: none
        int sessionAt;  // in the stored row's session rows; -1: none
    };
    QVector<int> dateRank;
    QVector<Order> order;
    std::vector<bool> lecturerShown; // by lecturer in the tables' `names`: one of the rows has him

    const JoinTables::Offer *offerOf(const Order &o) const
    {
        return o.offer < 0 ? nullptr : &(*codes[size_t(stored[size_t(o.row)].code)].offers)[o.offer];
    }
    const JoinTables::Session *sessionRowOf(const Order &o) const
    {
        return o.sessionAt < 0 ? nullptr : &(*sessionOf[size_t(stored[size_t(o.row)].session)].rows)[o.sessionAt];
    }
    int sessionNumber(const Stored &from) const
    {
        return from.session >= 0 ? sessionOf[size_t(from.session)].number : 0;
    }
    LecturerTimetableRow row(const Order &o) const
    {
        const Stored &from = stored[size_t(o.row)];
        LecturerTimetableRow row;
        if (const JoinTables::Offer *offer = offerOf(o)) {
            if (offer->lecturer >= 0)
                row.namaDn = tables->names.text(offer->lecturer);
            if (offer->named)
                row.namaMk = offer->namaMk;
        }
        if (from.room >= 0)
            row.namaMk += QStringLiteral(", ruang ") + rooms.text(from.room);
        row.tanggal = dateValues[from.date];
        if (const JoinTables::Session *one = sessionRowOf(o)) {
            row.mulai = one->mulai;
            row.selesai = one->selesai;
        }
        row.kodeTawar = codes[size_t(from.code)].code;
        row.pertemuan = from.pertemuan;
        row.session = sessionNumber(from);
        return row;
    }
};

// Sorts by `first`, a small number, in one pass, and then each run of one `first` by the rest.
void sortJoined(QVector<JoinedRows::Order> &order)
{
    if (order.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(order.cbegin(), order.cend(),
        [](const JoinedRows::Order &a, const JoinedRows::Order &b) { return a.first < b.first; });
    const int base = low->first;
    std::vector<int> at(size_t(high->first - base) + 2, 0);
    for (const JoinedRows::Order &o : std::as_const(order))
        ++at[size_t(o.first - base) + 1];
    std::partial_sum(at.begin(), at.end(), at.begin());
    QVector<JoinedRows::Order> sorted(order.size());
    for (const JoinedRows::Order &o : std::as_const(order))
        sorted[at[size_t(o.first - base)]++] = o;
    order.clear();
    order.squeeze();
    for (size_t b = 0, from = 0; b + 1 < at.size(); from = size_t(at[b]), ++b)
        std::sort(sorted.begin() + qsizetype(from), sorted.begin() + at[b], [](const auto &a, const auto &c) {
            return std::tie(a.second, a.start, a.row, a.session, a.offer)
                < std::tie(c.second, c.start, c.row, c.session, c.offer);
        });
    order = std::move(sorted);
}

// Reads the rows of JADUAL_MK that `where` leaves (all on a file, the term's on a server)
// into `into`, passing over other terms' rows.
void scanRows(
    const QSqlDatabase &db, const QString &where, const QVariantList &values, const QString &ofTerm, ScannedRows &into)
{
    // The class and the room go with the course's name; a database without rooms is not searched for them.
    const QString room = runSql(db, QStringLiteral("SELECT 1 FROM JADUAL_RUANG LIMIT 1")).next()
        ? QStringLiteral("(SELECT MIN(R.KODE_RUANG) FROM JADUAL_RUANG R WHERE R.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                         " AND R.TANGGAL = JADUAL_MK.TANGGAL AND R.SESSION_KE = JADUAL_MK.SESSION_KE)")
        : QStringLiteral("NULL");
    const bool file = sqliteHandle(db) != nullptr;
    // One term's rows, also those whose offered course is gone.
    RowReader q(db,
        QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE, ") + room
            + QStringLiteral(" FROM JADUAL_MK ") + where + QStringLiteral(" ORDER BY rowid"),
        values);
    std::vector<int> dateOf;
    const auto dateOfText = [&](const QString &text) {
        const int id = into.dates.id(text);
        if (id == into.dateValues.size())
            into.dateValues.append(textToDate(text));
        return id;
    };
    while (q.next()) {
        const int codeId = q.textId(0);
        if (codeId < 0)
            continue; // never: the column is NOT NULL
        if (size_t(codeId) == into.codes.size()) {
            const QString &c = q.idText(0, codeId);
            into.codes.push_back(ScannedRows::Code {c, nullptr, !file || isRowOfTerm(c, ofTerm)});
        }
        if (!into.codes[size_t(codeId)].ofTerm)
            continue;
        int date;
        if (const int dateId = q.textId(1); dateId < 0) {
            date = dateOfText(QString());
        } else {
            if (size_t(dateId) == dateOf.size())
                dateOf.push_back(dateOfText(q.idText(1, dateId)));
            date = dateOf[size_t(dateId)];
        }
        const int sessionId = q.textId(2);
        if (sessionId >= 0 && size_t(sessionId) == into.sessionOf.size()) {
            const QString &text = q.idText(2, sessionId);
            into.sessionOf.push_back(ScannedRows::SessionNumber {text, text.toInt(), nullptr});
        }
        into.stored.push_back(ScannedRows::Stored {
            codeId, q.isNull(4) ? -1 : into.rooms.id(q.sharedText(4)), date, int(q.integer(3)), sessionId});
    }
}

// Appends the rows `more` read after those of `to`, renumbering its codes, dates, session numbers and rooms.
void appendScanned(ScannedRows &to, const ScannedRows &more)
{
    // Each of `more`'s entries by its number in `to`, where those of an equal text are added.
    const auto renumber = [](auto &into, const auto &from, const auto &textOf) {
        QHash<QString, int> ids;
        for (int i = 0; i < int(into.size()); ++i)
            ids.insert(textOf(into[size_t(i)]), i);
        std::vector<int> id(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            const auto found = ids.constFind(textOf(from[i]));
            id[i] = found != ids.cend() ? *found : int(into.size());
            if (found == ids.cend())
                into.push_back(from[i]);
        }
        return id;
    };
    const std::vector<int> code = renumber(to.codes, more.codes, [](const ScannedRows::Code &c) { return c.code; });
    const std::vector<int> session
        = renumber(to.sessionOf, more.sessionOf, [](const ScannedRows::SessionNumber &n) { return n.text; });
    std::vector<int> date(size_t(more.dates.size()));
    for (int i = 0; i < more.dates.size(); ++i) {
        date[size_t(i)] = to.dates.id(more.dates.text(i));
        if (date[size_t(i)] == to.dateValues.size())
            to.dateValues.append(more.dateValues[i]);
    }
    std::vector<int> room(size_t(more.rooms.size()));
    for (int i = 0; i < more.rooms.size(); ++i)
        room[size_t(i)] = to.rooms.id(more.rooms.text(i));
    to.stored.reserve(to.stored.size() + more.stored.size());
    for (ScannedRows::Stored row : more.stored) {
        row.code = code[size_t(row.code)];
        row.room = row.room < 0 ? -1 : room[size_t(row.room)];
        row.date = date[size_t(row.date)];
        row.session = row.session < 0 ? -1 : session[size_t(row.session)];
        to.stored.push_back(row);
    }
}

// Reads the term's rows and joins them. `tables` is asked for once the rows are read,
// so that they may be read meanwhile on another connection. Given `besideFile`, the
// file this connection reads (see fileReadableBeside), the later half of the rows is
// read there on another thread meanwhile.
JoinedRows joinLecturerRows(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, bool dateFirst,
    const std::function<std::shared_ptr<const JoinTables>()> &tables, const QString &besideFile = {})
{
    JoinedRows j;
    const QString ofTerm = termCode(Term {tahun.trimmed(), semesterDigit});
    if (sqliteHandle(db)) {
        // On a file every row is read and those of other terms are passed over here: the
        // test per code costs less than SQL's per row, and no count of the rows is needed.
        // The rows are read in two halves of the rowids at once where another connection
        // can read the file. The bounds apart: SQLite finds one from the table's end, both
        // together by a whole scan.
        const auto bound = [&](const char *sql) {
            QSqlQuery q = runSql(db, QLatin1String(sql));
            return q.next() ? q.value(0).toLongLong() : 0;
        };
        const qint64 low = bound("SELECT MIN(rowid) FROM JADUAL_MK");
        const qint64 high = bound("SELECT MAX(rowid) FROM JADUAL_MK");
        if (besideFile.isEmpty() || high <= low) {
            scanRows(db, QString(), {}, ofTerm, j);
        } else {
            const qint64 middle = low + (high - low) / 2;
            const QString later = QStringLiteral("WHERE rowid > ?");
            auto beside = std::async(std::launch::async, [&] {
                ScannedRows part;
                readBeside(
                    besideFile, [&](const QSqlDatabase &side) { scanRows(side, later, {middle}, ofTerm, part); });
                return part;
            });
            scanRows(db, QStringLiteral("WHERE rowid <= ?"), {middle}, ofTerm, j);
            std::optional<ScannedRows> rest;
            try {
                rest = beside.get();
            } catch (...) {
                rest.emplace();
                scanRows(db, later, {middle}, ofTerm, *rest);
            }
            appendScanned(j, *rest);
        }
    } else {
        // Made as large as it gets at once: growing it row by row would hold the old and
        // the new copy of a long timetable together.
        QSqlQuery count = runSql(db,
            QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK WHERE ") + rowOfTermSql(QStringLiteral("KODE_TAWAR")),
            {ofTerm});
        if (count.next())
            j.stored.reserve(size_t(count.value(0).toLongLong()));
        scanRows(db, QStringLiteral("WHERE ") + rowOfTermSql(QStringLiteral("KODE_TAWAR")), {ofTerm}, ofTerm, j);
    }
    // Grown row by row on a file: what is left over would be held beside the order made below.
    j.stored.shrink_to_fit();
    j.tables = tables();
    const JoinTables &t = *j.tables;
    for (ScannedRows::Code &code : j.codes)
        if (const auto found = t.offersOf.constFind(code.code); found != t.offersOf.cend())
            code.offers = &*found;
    for (ScannedRows::SessionNumber &session : j.sessionOf)
        if (const auto found = t.sessions.constFind(session.text); found != t.sessions.cend())
            session.rows = &*found;
    j.dateRank = j.dates.ranks();

    const auto countOf = [](const auto *rows) { return rows ? int(rows->size()) : 0; };
    qsizetype joined = 0;
    for (const ScannedRows::Stored &from : j.stored)
        joined += qsizetype(std::max(1, countOf(j.codes[size_t(from.code)].offers)))
            * std::max(1, from.session >= 0 ? countOf(j.sessionOf[size_t(from.session)].rows) : 0);
    j.order.reserve(joined);
    j.lecturerShown.assign(size_t(t.names.size()), false);
    for (int row = 0; row < int(j.stored.size()); ++row) {
        const ScannedRows::Stored &from = j.stored[size_t(row)];
        const auto *offers = j.codes[size_t(from.code)].offers;
        const auto *sessionRows = from.session >= 0 ? j.sessionOf[size_t(from.session)].rows : nullptr;
        const int dateKey = j.dateRank[from.date];
        const int offerCount = countOf(offers);
        const int sessionCount = countOf(sessionRows);
        for (int o = 0; o < std::max(1, offerCount); ++o) {
            const JoinTables::Offer *offer = o < offerCount ? &(*offers)[o] : nullptr;
            const int nameKey = offer && offer->lecturer >= 0 ? t.nameRank[offer->lecturer] : -1;
            if (offer && offer->lecturer >= 0)
                j.lecturerShown[size_t(offer->lecturer)] = true;
            for (int k = 0; k < std::max(1, sessionCount); ++k) {
                const JoinTables::Session *one = k < sessionCount ? &(*sessionRows)[k] : nullptr;
                j.order.append(JoinedRows::Order {dateFirst ? dateKey : nameKey, dateFirst ? nameKey : dateKey,
                    one && one->start >= 0 ? t.startRank[one->start] : -1, row,
                    one ? -one->rowid : std::numeric_limits<qint64>::max(), offer ? o : -1, one ? k : -1});
            }
        }
    }
    sortJoined(j.order);
    return j;
}

std::shared_ptr<const JoinTables> readJoinTablesHere(const QSqlDatabase &db)
{
    return std::make_shared<const JoinTables>(readJoinTables(db));
}

QVector<LecturerTimetableRow> queryLecturerTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, bool dateFirst)
{
    const JoinedRows joined
        = joinLecturerRows(db, tahun, semesterDigit, dateFirst, [&] { return readJoinTablesHere(db); });
    QVector<LecturerTimetableRow> rows;
    rows.reserve(joined.order.size());
    for (const JoinedRows::Order &o : joined.order)
        rows.append(joined.row(o));
    return rows;
}

// What is known of the rows before the first is added to a grid.
struct RowsAhead {
    int rowCount = 0;
    int dateCount = 0;     // the distinct dates
    QStringList lecturers; // the distinct names, in name order
};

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

// The grid of the joined rows, built from their numbers; in any order that keeps each
// cell's rows in the date order's. A cell holds the meetings of its rows and the text
// and tip of the last.
TimetableGrid buildGridOfJoined(const JoinedRows &j, const QLocale &locale, LecturerCells cells, GridUse use)
{
    TimetableGrid grid(use);
    if (j.order.isEmpty()) {
        grid.setShowsEmptyMessage(true);
        return grid;
    }
    const JoinTables &t = *j.tables;
    // A block for each name the rows bring, in name order.
    std::vector<int> blockOf(size_t(t.names.size()), -1);
    std::vector<int> lecturers;
    for (int id = 0; id < t.names.size(); ++id)
        if (j.lecturerShown[size_t(id)] && !t.names.text(id).isEmpty())
            lecturers.push_back(id);
    std::sort(lecturers.begin(), lecturers.end(), [&](int a, int b) { return t.nameRank[a] < t.nameRank[b]; });
    // A column for each date, in date order; two texts of one date share it.
    std::vector<int> byRank(size_t(j.dateRank.size()));
    for (int id = 0; id < j.dateRank.size(); ++id)
        byRank[size_t(j.dateRank[id])] = id;
    std::vector<int> columnOf(size_t(j.dateValues.size()), -1);
    int dateCount = 0;
    for (size_t i = 0; i < byRank.size(); ++i) {
        if (i == 0 || j.dateValues[byRank[i]] != j.dateValues[byRank[i - 1]])
            ++dateCount;
        columnOf[size_t(byRank[i])] = kLecturerLayout.firstDateColumn + dateCount - 1;
    }
    const int needed = kFirstBlockRow + kBlockRows * int(lecturers.size());
    kLecturerLayout.shape(grid, std::max(halfRoundedToEven(int(j.order.size())), needed), dateCount);
    grid.reserveTexts(int(j.order.size() / 4) + 64); // about a text for each course and session it meets in
    QStringList labels;
    for (int a = 1; a <= kBlockRows; ++a)
        labels << sessionLabel(a);
    for (int b = 0; b < int(lecturers.size()); ++b) {
        blockOf[size_t(lecturers[size_t(b)])] = b;
        for (int a = 1; a <= kBlockRows; ++a) {
            const int r = kFirstBlockRow + kBlockRows * b + a - 1;
            grid.setText(r, 1, t.names.text(lecturers[size_t(b)]));
            grid.setText(r, 2, labels[a - 1]);
        }
    }
    for (size_t i = 0; i < byRank.size(); ++i)
        if (i == 0 || columnOf[size_t(byRank[i])] != columnOf[size_t(byRank[i - 1])])
            kLecturerLayout.writeDateColumn(grid, columnOf[size_t(byRank[i])], j.dateValues[byRank[i]], locale);

    // Each session row's place in a block and its clock times, found once.
    std::vector<int> blockRow(size_t(t.sessionRows), 0);
    std::vector<QString> times(size_t(t.sessionRows));
    for (const QVector<JoinTables::Session> &rows : t.sessions)
        for (const JoinTables::Session &one : rows) {
            blockRow[size_t(one.serial)] = blockRowOfStart(one.mulai);
            times[size_t(one.serial)] = timeToText(one.mulai) + QLatin1Char('-') + timeToText(one.selesai);
        }
    // A course's name, and with it an entry's text, is one string for all its rows.
    const bool withCourses = cells == LecturerCells::TimesAndCourses;
    const QString none;
    QHash<quint64, QString> tipsWithRoom;                    // by offer row and room
    std::vector<std::vector<QString>> entries;               // by offer row, then session row
    QHash<std::pair<quint64, int>, QString> entriesWithRoom; // by offer row, session row and room
    if (withCourses)
        entries.resize(size_t(t.offerRows));
    const bool details = use == GridUse::Window;
    for (const JoinedRows::Order &o : j.order) {
        const JoinTables::Offer *offer = j.offerOf(o);
        if (!offer || offer->lecturer < 0 || blockOf[size_t(offer->lecturer)] < 0)
            continue; // no lecturer, no block
        const JoinTables::Session *one = j.sessionRowOf(o);
        const int k = one ? blockRow[size_t(one->serial)] : 0;
        if (k == 0)
            continue; // no clock time, or a start none of the seven sessions has
        const ScannedRows::Stored &from = j.stored[size_t(o.row)];
        const int r = kFirstBlockRow + kBlockRows * blockOf[size_t(offer->lecturer)] + k - 1;
        const int column = columnOf[size_t(from.date)];
        if (details)
            grid.addCellMeeting(r, column,
                CellMeeting {
                    j.codes[size_t(from.code)].code, from.pertemuan, j.dateValues[from.date], j.sessionNumber(from)});
        const QString *tip = offer->named ? &offer->namaMk : &none;
        if (from.room >= 0) {
            const quint64 key = (quint64(quint32(offer->serial)) << 32) | quint32(from.room);
            auto found = tipsWithRoom.constFind(key);
            if (found == tipsWithRoom.cend())
                found = tipsWithRoom.insert(key, *tip + QStringLiteral(", ruang ") + j.rooms.text(from.room));
            tip = &*found;
        }
        const QString *text = &times[size_t(one->serial)];
        if (withCourses && !tip->isEmpty()) {
            if (from.room < 0) {
                // Made as an offer's first row comes: the table holds every term's offers.
                std::vector<QString> &ofOffer = entries[size_t(offer->serial)];
                if (ofOffer.empty())
                    ofOffer.resize(size_t(t.sessionRows));
                QString &entry = ofOffer[size_t(one->serial)];
                if (entry.isNull())
                    entry = *text + QLatin1Char('\n') + *tip;
                text = &entry;
            } else {
                const std::pair<quint64, int> key {
                    quint64(offer->serial) * quint64(t.sessionRows) + quint64(one->serial), from.room};
                auto found = entriesWithRoom.constFind(key);
                if (found == entriesWithRoom.cend())
                    found = entriesWithRoom.insert(key, *text + QLatin1Char('\n') + *tip);
                text = &*found;
            }
        }
        grid.setText(r, column, *text, kCentred);
        if (details)
            grid.setToolTip(r, column, *tip);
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
    // The small tables are read on a connection of their own while this one reads the
    // term's rows, where another connection sees what this one does; if that read
    // fails they are read here after all.
    const QString file = fileReadableBeside(db);
    // Changes another connection commits meanwhile: the reads on several connections
    // could each see another state of the file, so they are then made again here.
    const qint64 version = file.isEmpty() ? 0 : changesSeen(db);
    std::future<std::shared_ptr<const JoinTables>> beside;
    if (!file.isEmpty())
        beside = std::async(std::launch::async, [file] {
            std::shared_ptr<const JoinTables> tables;
            readBeside(file, [&](const QSqlDatabase &side) { tables = readJoinTablesHere(side); });
            return tables;
        });
    // By lecturer: a block's cells are then written one after the other. A cell's rows
    // come in the same order either way, so that it holds what the date order gives it.
    JoinedRows joined = joinLecturerRows(
        db, tahun, semesterDigit, false,
        [&] {
            if (beside.valid()) {
                try {
                    if (auto tables = beside.get())
                        return tables;
                } catch (...) { }
            }
            return readJoinTablesHere(db);
        },
        file);
    if (!file.isEmpty() && changesSeen(db) != version)
        joined = joinLecturerRows(db, tahun, semesterDigit, false, [&] { return readJoinTablesHere(db); });
    return buildGridOfJoined(joined, locale, cells, use);
}

} // namespace rostela
