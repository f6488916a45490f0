#include "generate/meeting_placement.h"

#include <QByteArray>

#include <algorithm>

namespace rostela {

namespace {

// Ranks that order texts as SQLite's binary collation does: by their UTF-8 bytes.
QHash<QString, int> rankTexts(QList<QString> texts)
{
    std::sort(texts.begin(), texts.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QHash<QString, int> ranks;
    int rank = 0;
    for (const QString &t : texts) {
        if (!ranks.contains(t))
            ranks.insert(t, ++rank);
    }
    return ranks;
}

int rankOf(const QHash<QString, int> &ranks, const NullableText &text)
{
    return text ? ranks.value(*text, 0) : 0;
}

} // namespace

QList<ViewJoinRow> joinRowsOf(const QList<OfferedCourse> &courses)
{
    QList<ViewJoinRow> join;
    join.reserve(courses.size());
    for (const OfferedCourse &c : courses)
        join.append({c.kodeTawar, c.semester, c.namaMk, c.namaDn});
    return join;
}

WorkingView::WorkingView(const QList<ViewJoinRow> &join, const QList<OfferedCourse> &courses)
{
    QList<QString> semesters;
    QList<QString> names;
    for (const ViewJoinRow &j : join) {
        if (j.semester)
            semesters << *j.semester;
        if (j.namaMk)
            names << *j.namaMk;
    }
    for (const OfferedCourse &c : courses) {
        if (c.semester)
            semesters << *c.semester;
    }
    m_semesterRank = rankTexts(semesters);
    m_nameRank = rankTexts(names);

    auto lecturer = [this](const NullableText &name) {
        if (!name)
            return -1;
        auto it = m_lecturer.constFind(*name);
        if (it != m_lecturer.constEnd())
            return it.value();
        const int id = m_lecturer.size();
        m_lecturer.insert(*name, id);
        return id;
    };
    for (const OfferedCourse &c : courses)
        lecturer(c.namaDn);
    for (const ViewJoinRow &j : join)
        m_join[j.kodeTawar].push_back({rankOf(m_semesterRank, j.semester), rankOf(m_nameRank, j.namaMk), lecturer(j.namaDn)});
}

int WorkingView::semesterRank(const NullableText &semester) const
{
    return rankOf(m_semesterRank, semester);
}

int WorkingView::lecturerId(const NullableText &namaDn) const
{
    return namaDn ? m_lecturer.value(*namaDn, -1) : -1;
}

void WorkingView::add(const JadualRow &row)
{
    const auto joined = m_join.constFind(row.kodeTawar);
    if (joined == m_join.constEnd())
        return; // the view's inner join drops a row without its offered course
    std::vector<Row> &bucket = m_buckets[row.tanggal.toJulianDay()];
    for (const Joined &j : *joined) {
        const Row r{j.semester, row.session, j.name, j.lecturer};
        // After every row already there with the same keys: those were written earlier.
        const auto at = std::upper_bound(bucket.begin(), bucket.end(), r, [](const Row &a, const Row &b) {
            if (a.semester != b.semester)
                return a.semester < b.semester;
            if (a.session != b.session)
                return a.session < b.session;
            return a.name < b.name;
        });
        bucket.insert(at, r);
        ++m_size;
    }
}

namespace {

class CoursePlacer {
public:
    CoursePlacer(const OfferedCourse &course, const PlacementTerm &term, WorkingView &view, QList<JadualRow> &out)
        : m_course(course), m_view(view), m_out(out), m_holidays(*term.holidays), m_lecturer(course.offDays)
    {
        m_meetings = course.meetings();
        m_ratio = double(term.weeks) / double(m_meetings);
        m_semester = view.semesterRank(course.semester);
        m_lecturerId = view.lecturerId(course.namaDn);
        m_date = Skip_Blocked_Date(term.firstDay, m_ratio, m_holidays, m_lecturer);
        m_session = firstSessionOfDay(m_date);
    }

    void layOutDirectly()
    {
        for (int k = 1; k <= m_meetings; ++k) {
            write(k);
            m_date = nextMeetingDate(m_date, m_ratio, m_holidays, m_lecturer);
        }
    }

    void fitByScan()
    {
        for (int k = 1; k <= m_meetings; ++k)
            fitMeeting(k);
    }

private:
    void write(int k)
    {
        const JadualRow first{m_course.kodeTawar, m_date, m_session, k};
        const JadualRow second{m_course.kodeTawar, m_date, m_session + 1, k};
        m_out.append(first);
        m_out.append(second);
        m_view.add(first);
        m_view.add(second);
    }

    void placeAndMoveOn(int k)
    {
        write(k);
        m_date = nextMeetingDate(m_date, m_ratio, m_holidays, m_lecturer);
        m_session = firstSessionOfDay(m_date);
    }

    void moveToNextDay()
    {
        if (m_date.dayOfWeek() == Qt::Saturday) {
            m_date = saturdayFullNextDay(m_date, m_ratio, m_holidays, m_lecturer);
            m_session = 1;
        } else {
            m_date = sundayFullNextDay(m_date, m_holidays, m_lecturer);
            m_session = 4;
        }
    }

    // The scan looks at every other row of the view from its first one. Each
    // date holds an even number of rows, so it always meets a date's first row,
    // and every row of an earlier date is passed over: the walk can start at
    // the first date not before the one at hand.
    void fitMeeting(int k)
    {
        const WorkingView::Buckets &buckets = m_view.buckets();
        qint64 day = m_date.toJulianDay();
        auto bucket = buckets.lower_bound(day);
        std::size_t offset = 0;
        while (bucket != buckets.end()) {
            if (dayFull(m_session)) {
                moveToNextDay();
                day = m_date.toJulianDay();
                if (bucket->first < day) {
                    bucket = buckets.lower_bound(day);
                    offset = 0;
                    continue;
                }
            }
            if (bucket->first > day) {
                placeAndMoveOn(k);
                return;
            }
            const WorkingView::Row &r = bucket->second[offset];
            if (r.semester == m_semester && r.session == m_session) {
                m_session += 2; // same students
            } else if (m_lecturerId >= 0 && r.lecturer == m_lecturerId && r.session == m_session) {
                m_session += 2; // same lecturer
            } else if (m_session < r.session || m_semester > r.semester) {
                // a later pair, or a lower semester: look further
            } else {
                placeAndMoveOn(k);
                return;
            }
            offset += 2;
            if (offset >= bucket->second.size()) {
                ++bucket;
                offset = 0;
            }
        }
        if (dayFull(m_session))
            moveToNextDay();
        placeAndMoveOn(k);
    }

    const OfferedCourse &m_course;
    WorkingView &m_view;
    QList<JadualRow> &m_out;
    const HolidayList &m_holidays;
    LecturerDays m_lecturer;
    int m_meetings = 0;
    double m_ratio = 0;
    int m_semester = 0;
    int m_lecturerId = -1;
    QDate m_date;
    int m_session = 0;
};

} // namespace

void placeCourse(const OfferedCourse &course, bool direct, const PlacementTerm &term, WorkingView &view,
                 QList<JadualRow> &out)
{
    if (course.meetings() <= 0 || !term.holidays)
        return;
    CoursePlacer placer(course, term, view, out);
    if (direct)
        placer.layOutDirectly();
    else
        placer.fitByScan();
}

Placement placeTimetable(const QList<OfferedCourse> &courses, const QList<ViewJoinRow> &join, const QDate &firstDay,
                         int weeks, const HolidayList &holidays, const std::function<void(int)> &progress,
                         const QList<JadualRow> &kept)
{
    Placement result;
    WorkingView view(join, courses);
    for (const JadualRow &row : kept)
        view.add(row);
    const PlacementTerm term{firstDay, weeks, &holidays};
    bool laidOut = false;
    for (int i = 0; i < courses.size(); ++i) {
        const OfferedCourse &course = courses.at(i);
        if (course.meetings() <= 0) {
            result.skipped.append(course);
        } else {
            placeCourse(course, !laidOut, term, view, result.rows);
            laidOut = true;
        }
        if (progress)
            progress(i + 1);
    }
    return result;
}

} // namespace rostela
