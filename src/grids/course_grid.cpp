#include "grids/course_grid.h"

#include "data/date_text.h"
#include "data/rooms.h"
#include "data/row_reader.h"
#include "data/sql.h"
#include "data/text_order.h"
#include "grids/text_ranks.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

namespace rostela {

namespace {

const DateGridLayout kCourseLayout {4, {1, 2, 3}};

// A timetable repeats a few hundred entry texts many times over; each is made
// once and its cells share it.
class EntryTexts {
public:
    const QString &text(const CourseTimetableRow &row)
    {
        const Key key {row.pertemuanKe, row.mulai.isValid() ? row.mulai.msecsSinceStartOfDay() : -1,
            row.selesai.isValid() ? row.selesai.msecsSinceStartOfDay() : -1};
        auto it = m_texts.find(key);
        if (it == m_texts.end())
            it = m_texts.emplace(key, courseEntryText(row)).first;
        return it->second;
    }

private:
    using Key = std::tuple<qint64, int, int>;
    std::map<Key, QString> m_texts;
};

// The course grid made as the timetable's rows come, in the query's order: begin()
// with the number of runs of equal dates, add() each row, then finish().
class CourseGridBuilder {
public:
    CourseGridBuilder(const QVector<OfferedCourseRow> &offered, const QLocale &locale, GridUse use);
    // The course labels and what rows are looked up by: they need no row, so they may be
    // made while the rows are read and ordered, on another thread; begin() makes them
    // where that has not been done.
    void prepare();
    void begin(int dateRuns);
    void add(const CourseTimetableRow &row);
    TimetableGrid finish();

private:
    struct Meeting {
        qint64 number;
        QString upper;
        QStringList lower;
        CellMeeting shown;
    };
    void endDate();

    GridUse m_use;
    TimetableGrid m_grid;
    const QVector<OfferedCourseRow> &m_offered;
    QLocale m_locale;
    bool m_prepared = false;
    bool m_shaped = false;
    QHash<QString, int> m_upperRow; // the upper row of each offer code's first course pair
    EntryTexts m_entries;
    // The date being filled: its column and what its rows brought so far.
    bool m_inDate = false;
    QDate m_day;
    int m_column = 0;
    std::vector<QVector<Meeting>> m_meetingsOf; // by the course's upper row
    std::vector<QString> m_tipOf;               // by the course's upper row: the course and its lecturer
    std::vector<int> m_tipNumberOf;             // the same, as the grid numbers it; 0: not yet
    // The last row's offer code and its upper row: rows of one code follow one another.
    QString m_lastCode;
    int m_lastUpper = -1;
    QVector<int> m_courseOrder;
};

// The rooms of each offer code on each date, in the order of the sessions, as the rows come.
class CourseRooms {
public:
    explicit CourseRooms(const QHash<QString, QString> &rooms) : m_rooms(rooms) { }
    void add(const CourseTimetableRow &row);
    void apply(TimetableGrid &grid, const QVector<OfferedCourseRow> &offered) const;

private:
    const QHash<QString, QString> &m_rooms;
    QHash<QString, QStringList> m_onDate; // "code|date" -> rooms
};

} // namespace

// The small tables the timetable's rows are joined to, and the term's offers and rooms.
struct CourseGridTables {
    struct Offer {
        QString tahun;
        QString semester;
        std::optional<QString> kodeMk;
        std::optional<QString> kodeDn;
    };
    struct Course {
        NullableTextKey semester;
        NullableTextKey name;
        int rank = 0; // place in the order by semester, then name; equal keys share it
    };
    // SESSION_KE is not unique: a session number with two rows yields both.
    struct Times {
        QTime mulai;
        QTime selesai;
    };
    struct Join {
        QHash<QString, Offer> firstOffer;
        QHash<QString, Course> courses;
        Course missingCourse;
        QHash<QString, QString> lecturerNames;
        QHash<QString, QVector<Times>> sessions;
    };
    Join join;
    QVector<OfferedCourseRow> offered;
    QHash<QString, QString> roomCodes;
};

namespace {

void readJoinTables(const QSqlDatabase &db, CourseGridTables::Join &tables)
{
    using Offer = CourseGridTables::Offer;
    using Course = CourseGridTables::Course;
    using Times = CourseGridTables::Times;
    auto &firstOffer = tables.firstOffer;
    {
        RowReader q(
            db, QStringLiteral("SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN FROM DITAWAR_MK ORDER BY rowid"));
        const auto optionalText = [&q](int column) {
            return q.isNull(column) ? std::optional<QString>() : std::optional<QString>(q.text(column));
        };
        while (q.next()) {
            const QString code = q.text(0);
            if (!firstOffer.contains(code))
                firstOffer.insert(code, Offer {q.sharedText(1), q.sharedText(2), optionalText(3), optionalText(4)});
        }
    }
    auto &courses = tables.courses;
    {
        RowReader q(db, QStringLiteral("SELECT KODE_MK, SEMESTER_MK, NAMA_MK FROM MATA_KULIAH"));
        while (q.next())
            courses.insert(q.text(0), Course {{q.sharedText(1), q.isNull(1)}, {q.text(2), q.isNull(2)}});
    }
    {
        QVector<Course *> order {&tables.missingCourse};
        for (Course &c : courses)
            order.append(&c);
        auto compare = [](const Course *a, const Course *b) {
            const int bySemester = compareStoredText(a->semester, b->semester);
            return bySemester != 0 ? bySemester : compareStoredText(a->name, b->name);
        };
        std::sort(order.begin(), order.end(), [&](const Course *a, const Course *b) { return compare(a, b) < 0; });
        for (int i = 0; i < order.size(); ++i)
            order[i]->rank = i > 0 && compare(order[i - 1], order[i]) == 0 ? order[i - 1]->rank : i;
    }
    {
        RowReader q(db, QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN"));
        while (q.next())
            tables.lecturerNames.insert(q.text(0), q.text(1));
    }
    {
        RowReader q(db, QStringLiteral("SELECT SESSION_KE, MULAI, SELESAI FROM SESSION_KULIAH ORDER BY rowid"));
        while (q.next())
            tables.sessions[q.text(0)].append(Times {textToTime(q.text(1)), textToTime(q.text(2))});
    }
}

void forEachRow(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const std::function<void(int rowCount, int dateRuns)> &begin,
    const std::function<void(const CourseTimetableRow &)> &visit, const QList<CheckRow> *termRows,
    const CourseGridTables *tables)
{
    // The timetable row joined to the first offer row of its code (a course offered
    // twice in a term has two offer rows under one code; each session is still one
    // row, or its pair would no longer follow one another), to its course, lecturer
    // and session times, in the order date, course semester, session, course name.
    // The small tables are read once each and joined and ordered here: per row,
    // SQL's lookups and its sort of the wide joined rows cost several times more.
    const QString year = tahun.trimmed();
    std::optional<CourseGridTables::Join> readHere;
    if (!tables)
        readJoinTables(db, readHere.emplace());
    const CourseGridTables::Join &tablesRead = tables ? tables->join : *readHere;
    const auto &firstOffer = tablesRead.firstOffer;
    const auto &courses = tablesRead.courses;
    const auto &missingCourse = tablesRead.missingCourse;
    const auto &lecturerNames = tablesRead.lecturerNames;
    const auto &sessions = tablesRead.sessions;
    using Course = CourseGridTables::Course;
    using Offer = CourseGridTables::Offer;
    using Times = CourseGridTables::Times;

    // Everything a row takes from its offer code, found once per code.
    struct Joined {
        const Offer *offer = nullptr; // null: no offer of the code, or one of another term
        const Course *course = nullptr;
        QString namaDn;
    };
    QHash<QString, int> joinedOf; // into `joined`
    QVector<Joined> joined;
    auto join = [&](const QString &code) {
        Joined j;
        const auto offer = firstOffer.constFind(code);
        // Of one term only: with several terms kept, the year alone would mix them.
        if (offer == firstOffer.cend() || offer->tahun != year || offer->semester != semesterDigit)
            return j;
        j.offer = &*offer;
        j.course = &missingCourse;
        if (offer->kodeMk) {
            const auto found = courses.constFind(*offer->kodeMk);
            if (found != courses.cend())
                j.course = &*found;
        }
        if (offer->kodeDn)
            j.namaDn = lecturerNames.value(*offer->kodeDn);
        return j;
    };

    struct Pending {
        int date;    // in `dates`
        int session; // in `sessionNumbers`
        qint64 pertemuanKe;
        int joined;
    };
    QVector<Pending> pending;
    QVector<QString> codeOf; // by `joined`
    TextRanks dates, sessionNumbers;
    // Neighbouring rows mostly share their code and often their session: those are looked up once.
    QString lastCode, lastSession;
    int lastJoined = -1, lastSessionId = -1;
    const auto add = [&](const QString &code, int date, const QString &session, qint64 number) {
        if (lastJoined < 0 || code != lastCode) {
            auto found = joinedOf.constFind(code);
            if (found == joinedOf.cend()) {
                found = joinedOf.insert(code, int(joined.size()));
                joined.append(join(code));
                codeOf.append(found.key());
            }
            lastCode = code;
            lastJoined = *found;
        }
        if (!joined[lastJoined].offer)
            return;
        if (lastSessionId < 0 || session != lastSession) {
            lastSession = session;
            lastSessionId = sessionNumbers.id(session);
        }
        pending.append(Pending {date, lastSessionId, number, lastJoined});
    };
    // The rows already read hold those shown: a code whose first offer row is of the
    // term has an offer row of the term. Stored dates are valid by the tables' checks;
    // should one not be, the rows are read as stored.
    const bool given = termRows && tahun == year
        && std::all_of(termRows->cbegin(), termRows->cend(), [](const CheckRow &r) { return r.tanggal.isValid(); });
    if (given) {
        pending.reserve(termRows->size());
        QHash<qint64, int> dateOf;
        qint64 lastDay = std::numeric_limits<qint64>::min();
        int lastDate = -1;
        for (const CheckRow &r : *termRows) {
            if (const qint64 day = r.tanggal.toJulianDay(); day != lastDay) {
                auto date = dateOf.constFind(day);
                if (date == dateOf.cend())
                    date = dateOf.insert(day, dates.id(dateToText(r.tanggal)));
                lastDay = day;
                lastDate = *date;
            }
            add(r.kodeTawar, lastDate, r.sessionKe, r.pertemuan);
        }
    } else {
        RowReader q(
            db, QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK ORDER BY rowid"));
        while (q.next())
            add(q.sharedText(0), dates.id(q.sharedText(1)), q.sharedText(2), q.integer(3));
    }
    // Sorted by small numbers that keep the order of the texts they stand for, packed
    // two to a word; the rows came in rowid order, so their index stands for the rowid.
    const QVector<int> dateRank = dates.ranks();
    const QVector<int> sessionRank = sessionNumbers.ranks();
    struct Key {
        quint64 major; // date, course
        quint64 minor; // session, row
        bool operator<(const Key &o) const { return major != o.major ? major < o.major : minor < o.minor; }
    };
    std::vector<Key> order;
    order.reserve(size_t(pending.size()));
    for (int i = 0; i < pending.size(); ++i) {
        const Pending &p = pending[i];
        order.push_back(Key {(quint64(quint32(dateRank[p.date])) << 32) | quint32(joined[p.joined].course->rank),
            (quint64(quint32(sessionRank[p.session])) << 32) | quint32(i)});
    }
    std::sort(order.begin(), order.end());
    const auto at = [&](const Key &k) -> const Pending & { return pending[int(quint32(k.minor))]; };
    QVector<QDate> dateValues;
    for (int i = 0; i < dates.size(); ++i)
        dateValues.append(textToDate(dates.text(i)));
    QVector<const QVector<Times> *> timesOf; // by session id; null: no session row
    for (int i = 0; i < sessionNumbers.size(); ++i) {
        const auto times = sessions.constFind(sessionNumbers.text(i));
        timesOf.append(times == sessions.cend() ? nullptr : &*times);
    }

    {
        int rowCount = 0, dateRuns = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const Pending &p = at(order[k]);
            if (k == 0 || dateValues[p.date] != dateValues[at(order[k - 1]).date])
                ++dateRuns;
            rowCount += timesOf[p.session] ? int(timesOf[p.session]->size()) : 1;
        }
        begin(rowCount, dateRuns);
    }
    CourseTimetableRow r;
    // Rows of one code follow one another: its texts are set once for them all.
    int shownJoined = -1, shownSession = -1;
    for (const Key &key : order) {
        const Pending &p = at(key);
        r.tanggal = dateValues[p.date];
        if (p.session != shownSession) {
            r.sessionKe = sessionNumbers.text(p.session);
            shownSession = p.session;
        }
        if (p.joined != shownJoined) {
            // Many codes share their semester, year and lecturer: those are not set anew.
            const auto set = [](QString &to, const QString &from) {
                if (!to.isSharedWith(from))
                    to = from;
            };
            const Joined &j = joined[p.joined];
            set(r.namaMk, j.course->name.text);
            set(r.semesterMk, j.course->semester.text);
            set(r.namaDn, j.namaDn);
            r.kodeTawar = codeOf[p.joined];
            set(r.tahun, j.offer->tahun);
            shownJoined = p.joined;
        }
        r.pertemuanKe = p.pertemuanKe;
        const QVector<Times> *times = timesOf[p.session];
        if (!times) {
            r.mulai = QTime();
            r.selesai = QTime();
            visit(r);
            continue;
        }
        // SQL leaves the order of such twins open; the joined query gave the last first.
        for (auto t = times->crbegin(); t != times->crend(); ++t) {
            r.mulai = t->mulai;
            r.selesai = t->selesai;
            visit(r);
        }
    }
}

} // namespace

void forEachCourseTimetableRow(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const std::function<void(int rowCount, int dateRuns)> &begin,
    const std::function<void(const CourseTimetableRow &)> &visit, const QList<CheckRow> *termRows)
{
    forEachRow(db, tahun, semesterDigit, begin, visit, termRows, nullptr);
}

std::shared_ptr<const CourseGridTables> readCourseGridTables(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit)
{
    auto tables = std::make_shared<CourseGridTables>();
    readJoinTables(db, tables->join);
    tables->offered = queryOfferedCourses(db, tahun, semesterDigit);
    tables->roomCodes = termRoomCodes(db, tahun.trimmed(), semesterDigit);
    return tables;
}

QVector<CourseTimetableRow> queryCourseTimetable(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit, const QList<CheckRow> *termRows)
{
    QVector<CourseTimetableRow> rows;
    forEachCourseTimetableRow(
        db, tahun, semesterDigit, [&rows](int rowCount, int) { rows.reserve(rowCount); },
        [&rows](const CourseTimetableRow &row) { rows.append(row); }, termRows);
    return rows;
}

QVector<OfferedCourseRow> queryOfferedCourses(
    const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit)
{
    RowReader q(db,
        QStringLiteral("SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.TAHUN, DITAWAR_MK.KODE_MK, MATA_KULIAH.SEMESTER_MK,"
                       " MATA_KULIAH.NAMA_MK, MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN,"
                       " DITAWAR_MK.JUMLAH_MHS, DITAWAR_MK.SEMESTER, MATA_KULIAH.KODE_MK IS NOT NULL,"
                       " DITAWAR_MK.KELAS"
                       " FROM DITAWAR_MK"
                       " LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN"
                       " LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK"
                       " WHERE DITAWAR_MK.TAHUN = ? AND DITAWAR_MK.SEMESTER = ?"
                       " ORDER BY MATA_KULIAH.SEMESTER_MK NULLS FIRST, MATA_KULIAH.SKS_MK DESC NULLS LAST,"
                       " DITAWAR_MK.JUMLAH_MHS DESC NULLS LAST, DITAWAR_MK.rowid"),
        {tahun.trimmed(), semesterDigit});
    QVector<OfferedCourseRow> rows;
    while (q.next()) {
        OfferedCourseRow r;
        r.kodeTawar = q.text(0);
        r.tahun = q.sharedText(1);
        r.kodeMk = q.text(2);
        r.semesterMk = q.sharedText(3);
        r.namaMk = nameWithClass(q.text(4), q.sharedText(11));
        r.sksMk = q.sharedText(5);
        r.namaDn = q.sharedText(6);
        r.kodeDn = q.sharedText(7);
        r.jumlahMhs = q.isNull(8) ? QVariant() : QVariant(q.integer(8));
        r.semester = q.sharedText(9);
        r.hasCourse = q.integer(10) != 0;
        rows.append(r);
    }
    return rows;
}

QString courseEntryText(const CourseTimetableRow &row)
{
    return signedNumberText(row.pertemuanKe) + QStringLiteral("- ") + timeToText(row.mulai) + QLatin1Char('-')
        + timeToText(row.selesai);
}

CourseGridBuilder::CourseGridBuilder(const QVector<OfferedCourseRow> &offered, const QLocale &locale, GridUse use)
    : m_use(use), m_grid(use), m_offered(offered), m_locale(locale)
{ }

void CourseGridBuilder::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    const int n = int(m_offered.size());
    if (n == 0)
        return;
    kCourseLayout.shape(m_grid, 3 * (n + 1), 0);
    m_grid.reserveTexts(3 * n + 64); // a name, a lecturer and a tip each, and the entries
    m_grid.setText(2, 1, QStringLiteral("M A T A  K U L I A H"));
    m_grid.setText(2, 2, QStringLiteral("SEMESTER"));
    m_grid.setText(2, 3, QStringLiteral("S K S"));
    for (int k = 0; k < n; ++k) {
        const OfferedCourseRow &course = m_offered[k];
        const QString name = course.hasCourse ? course.namaMk : course.kodeTawar;
        for (int r : {3 + 2 * k, 4 + 2 * k}) {
            m_grid.setText(r, 1, name);
            m_grid.setToolTip(r, 1, course.namaDn);
            m_grid.setText(r, 2, course.semesterMk);
            m_grid.setText(r, 3, course.sksMk);
        }
        if (!m_upperRow.contains(course.kodeTawar))
            m_upperRow.insert(course.kodeTawar, 3 + 2 * k);
    }
    m_meetingsOf.resize(size_t(3 + 2 * n));
    m_tipOf.resize(size_t(3 + 2 * n));
    m_tipNumberOf.assign(size_t(3 + 2 * n), 0);
}

void CourseGridBuilder::begin(int dateRuns)
{
    if (dateRuns == 0) {
        m_grid = TimetableGrid(m_use); // nothing of the labels made ahead
        m_grid.setShowsEmptyMessage(true);
        return;
    }
    prepare();
    m_shaped = true;
    kCourseLayout.shape(m_grid, 3 * (int(m_offered.size()) + 1), dateRuns);
    m_column = kCourseLayout.firstDateColumn;
    if (m_offered.isEmpty())
        m_grid.setShowsEmptyMessage(true);
}

void CourseGridBuilder::add(const CourseTimetableRow &row)
{
    if (!m_shaped)
        return;
    if (!m_inDate || row.tanggal != m_day) {
        endDate();
        m_day = row.tanggal;
        m_inDate = true;
        kCourseLayout.writeDateColumn(m_grid, m_column, m_day, m_locale);
    }
    // Each meeting of a course on this date, in the order of its first session:
    // that session's entry is a line of the upper cell, the next one's a line of
    // the lower cell. Rows of another course of the semester sharing the session
    // pair may come interleaved; a course with several meetings on one date
    // lists every one of them.
    if (!row.kodeTawar.isSharedWith(m_lastCode)) {
        m_lastCode = row.kodeTawar;
        m_lastUpper = m_upperRow.value(row.kodeTawar, -1);
    }
    if (m_lastUpper < 0)
        return; // not an offered course of the term
    const int upper = m_lastUpper;
    QVector<Meeting> &meetings = m_meetingsOf[size_t(upper)];
    if (meetings.isEmpty()) {
        m_courseOrder.append(upper);
        // The same on every date: the lecturer is the code's first offer's.
        QString &tip = m_tipOf[size_t(upper)];
        if (tip.isEmpty())
            tip = m_grid.text(upper, 1) + QLatin1Char('\n') + row.namaDn;
    }
    auto it
        = std::find_if(meetings.begin(), meetings.end(), [&](const Meeting &m) { return m.number == row.pertemuanKe; });
    if (it == meetings.end())
        meetings.append({row.pertemuanKe, m_entries.text(row), {},
            CellMeeting {row.kodeTawar, int(row.pertemuanKe), row.tanggal, row.sessionKe.toInt()}});
    else
        it->lower.append(m_entries.text(row));
}

void CourseGridBuilder::endDate()
{
    if (!m_inDate)
        return;
    // Joins only where a cell holds more than one entry: most hold one, and share its text.
    const auto joined = [](const QStringList &texts, QChar between) {
        return texts.size() == 1 ? texts.first() : texts.join(between);
    };
    for (int r : m_courseOrder) {
        int &tip = m_tipNumberOf[size_t(r)];
        if (tip == 0 && m_grid.keepsDetails())
            tip = m_grid.textNumber(m_tipOf[size_t(r)]);
        const QVector<Meeting> &meetings = m_meetingsOf[size_t(r)];
        QString upperText, lowerText;
        bool anyLower = false;
        for (const Meeting &m : meetings) {
            m_grid.addCellMeeting(r, m_column, m.shown);
            m_grid.addCellMeeting(r + 1, m_column, m.shown);
            anyLower = anyLower || !m.lower.isEmpty();
        }
        if (meetings.size() == 1) {
            upperText = meetings.first().upper;
            lowerText = joined(meetings.first().lower, QLatin1Char(' '));
        } else {
            QStringList upper, lower;
            for (const Meeting &m : meetings) {
                upper << m.upper;
                lower << joined(m.lower, QLatin1Char(' '));
            }
            upperText = upper.join(QLatin1Char('\n'));
            lowerText = lower.join(QLatin1Char('\n'));
        }
        m_grid.setText(r, m_column, upperText, kCentred);
        m_grid.setToolTipNumber(r, m_column, tip);
        if (anyLower) {
            m_grid.setText(r + 1, m_column, lowerText, kCentred);
            m_grid.setToolTipNumber(r + 1, m_column, tip);
        }
    }
    for (int r : m_courseOrder)
        m_meetingsOf[size_t(r)].clear();
    m_courseOrder.clear();
    m_inDate = false;
    ++m_column;
}

TimetableGrid CourseGridBuilder::finish()
{
    endDate();
    return m_grid;
}

TimetableGrid buildCourseGrid(const QVector<CourseTimetableRow> &timetable, const QVector<OfferedCourseRow> &offered,
    const QLocale &locale, GridUse use)
{
    int dates = 0;
    for (int i = 0; i < timetable.size(); ++i)
        if (i == 0 || timetable[i].tanggal != timetable[i - 1].tanggal)
            ++dates;
    CourseGridBuilder builder(offered, locale, use);
    builder.begin(dates);
    for (const CourseTimetableRow &row : timetable)
        builder.add(row);
    return builder.finish();
}

void CourseRooms::add(const CourseTimetableRow &row)
{
    if (m_rooms.isEmpty())
        return;
    const QString date = dateToText(row.tanggal);
    const QString room = m_rooms.value(roomKey(row.kodeTawar, date, row.sessionKe));
    QStringList &list = m_onDate[row.kodeTawar + QLatin1Char('|') + date];
    if (!room.isEmpty() && !list.contains(room))
        list << room;
}

void CourseRooms::apply(TimetableGrid &grid, const QVector<OfferedCourseRow> &offered) const
{
    if (m_rooms.isEmpty())
        return;
    QSet<QString> done;
    for (int k = 0; k < offered.size(); ++k) {
        const QString &code = offered[k].kodeTawar;
        if (done.contains(code))
            continue;
        done.insert(code);
        const int r = 3 + 2 * k;
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QDate date = grid.columnDate(column);
            if (!date.isValid())
                continue;
            const QStringList list = m_onDate.value(code + QLatin1Char('|') + dateToText(date));
            if (list.isEmpty() || grid.text(r, column).isEmpty())
                continue;
            const QString shown = list.join(QStringLiteral(", "));
            grid.setText(r, column, grid.text(r, column) + QLatin1Char('\n') + shown, grid.alignment(r, column));
            const QString tip = grid.toolTip(r, column) + QStringLiteral("\nRuang ") + shown;
            grid.setToolTip(r, column, tip);
            if (!grid.text(r + 1, column).isEmpty())
                grid.setToolTip(r + 1, column, tip);
        }
    }
}

namespace {

// The grid built as the timetable's rows come, with its rooms: a long timetable's rows are never held.
TimetableGrid buildAsRowsCome(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QVector<OfferedCourseRow> &offered, const QHash<QString, QString> &roomCodes, const QLocale &locale,
    GridUse use, const QList<CheckRow> *termRows, const CourseGridTables *tables,
    const std::function<void(const CourseTimetableRow &)> &alsoVisit = {})
{
    CourseGridBuilder builder(offered, locale, use);
    CourseRooms rooms(roomCodes);
    // A faculty's labels cost a tenth of its grid: they are made while the rows are ordered.
    std::future<void> labels = std::async(std::launch::async, [&builder] { builder.prepare(); });
    forEachRow(
        db, tahun, semesterDigit,
        [&](int, int dateRuns) {
            labels.get();
            builder.begin(dateRuns);
        },
        [&](const CourseTimetableRow &row) {
            builder.add(row);
            rooms.add(row);
            if (alsoVisit)
                alsoVisit(row);
        },
        termRows, tables);
    TimetableGrid grid = builder.finish();
    rooms.apply(grid, offered);
    return grid;
}

} // namespace

TimetableGrid readCourseGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QVector<OfferedCourseRow> &offered, const QLocale &locale, GridUse use, QDate *firstDay, QDate *lastDay)
{
    QDate first, last;
    TimetableGrid grid
        = buildAsRowsCome(db, tahun, semesterDigit, offered, termRoomCodes(db, tahun.trimmed(), semesterDigit), locale,
            use, nullptr, nullptr, [&](const CourseTimetableRow &row) {
                if (row.tanggal.isValid()) {
                    if (!first.isValid() || row.tanggal < first)
                        first = row.tanggal;
                    if (!last.isValid() || row.tanggal > last)
                        last = row.tanggal;
                }
            });
    if (firstDay)
        *firstDay = first;
    if (lastDay)
        *lastDay = last;
    return grid;
}

TimetableGrid loadCourseGrid(const QSqlDatabase &db, const QString &tahun, const QString &semesterDigit,
    const QLocale &locale, const QList<CheckRow> *termRows, const CourseGridTables *tables)
{
    std::shared_ptr<const CourseGridTables> readHere;
    if (!tables) {
        readHere = readCourseGridTables(db, tahun, semesterDigit);
        tables = readHere.get();
    }
    return buildAsRowsCome(
        db, tahun, semesterDigit, tables->offered, tables->roomCodes, locale, GridUse::Window, termRows, tables);
}

} // namespace rostela
