#include "generate/meeting_placement.h"

#include <algorithm>

namespace rostela {

QList<ViewJoinRow> joinRowsOf(const QList<OfferedCourse> &courses)
{
    QList<ViewJoinRow> join;
    join.reserve(courses.size());
    for (const OfferedCourse &c : courses)
        join.append({c.kodeTawar, c.semester, c.namaMk, c.namaDn, c.kodeDn});
    return join;
}

int ClashKeys::intern(const QString &key)
{
    const auto it = m_ids.constFind(key);
    if (it != m_ids.constEnd())
        return it.value();
    const int id = int(m_ids.size());
    m_ids.insert(key, id);
    return id;
}

void ClashKeys::addOffer(const QString &kodeTawar, const NullableText &semester, const NullableText &namaDn,
                         const NullableText &kodeDn)
{
    Keys &keys = m_byCode[kodeTawar];
    auto add = [&keys](std::vector<int> &part, int id) {
        if (std::find(part.begin(), part.end(), id) == part.end()) {
            part.push_back(id);
            keys.all.push_back(id);
        }
    };
    // Two missing semesters are the same students; a missing lecturer is nobody.
    add(keys.semesters, intern(semester ? QLatin1String("s:") + *semester : QStringLiteral("s")));
    if (namaDn)
        add(keys.lecturers, intern(QLatin1String("n:") + *namaDn));
    if (kodeDn)
        add(keys.lecturers, intern(QLatin1String("c:") + *kodeDn));
}

const ClashKeys::Keys &ClashKeys::keysOf(const QString &kodeTawar) const
{
    const auto it = m_byCode.constFind(kodeTawar);
    return it == m_byCode.constEnd() ? m_none : it.value();
}

bool TakenSessions::free(qint64 julianDay, int session, const std::vector<int> &keys) const
{
    const quint64 mask = pairMask(session);
    for (int key : keys) {
        if (m_masks.value(slot(julianDay, key)) & mask)
            return false;
    }
    return true;
}

void TakenSessions::take(qint64 julianDay, int session, const std::vector<int> &keys)
{
    const quint64 mask = pairMask(session);
    for (int key : keys)
        m_masks[slot(julianDay, key)] |= mask;
}

void TakenSessions::takeSession(qint64 julianDay, int session, const std::vector<int> &keys)
{
    if (session < 0 || session > 62)
        return;
    const quint64 mask = quint64(1) << session;
    for (int key : keys)
        m_masks[slot(julianDay, key)] |= mask;
}

namespace {

class CoursePlacer {
public:
    CoursePlacer(const OfferedCourse &course, const QDate &firstDay, int weeks, const HolidayList &holidays,
                 const std::vector<int> &keys, TakenSessions &taken, QList<JadualRow> &out)
        : m_course(course), m_lecturer(course.offDays), m_keys(keys), m_taken(taken), m_out(out),
          m_dates(double(weeks) / double(course.meetings()), holidays, m_lecturer)
    {
        m_date = m_dates.firstMeeting(firstDay);
        m_session = firstSessionOfDay(m_date);
    }

    void placeAll()
    {
        for (int k = 1; k <= m_course.meetings(); ++k) {
            for (;;) {
                if (dayFull(m_session))
                    moveToNextDay();
                if (m_taken.free(m_date.toJulianDay(), m_session, m_keys))
                    break;
                m_session += 2; // the same students or the same lecturer
            }
            write(k);
            m_date = m_dates.nextMeeting(m_date);
            m_session = firstSessionOfDay(m_date);
        }
    }

private:
    void write(int k)
    {
        m_taken.take(m_date.toJulianDay(), m_session, m_keys);
        m_out.append({m_course.kodeTawar, m_date, m_session, k});
        m_out.append({m_course.kodeTawar, m_date, m_session + 1, k});
    }

    void moveToNextDay()
    {
        if (m_date.dayOfWeek() == Qt::Saturday) {
            m_date = m_dates.saturdayFull(m_date);
            m_session = 1;
        } else {
            m_date = m_dates.sundayFull(m_date);
            m_session = 4;
        }
    }

    const OfferedCourse &m_course;
    const LecturerDays m_lecturer;
    const std::vector<int> &m_keys;
    TakenSessions &m_taken;
    QList<JadualRow> &m_out;
    const OpenDates m_dates;
    QDate m_date;
    int m_session = 0;
};

} // namespace

Placement placeTimetable(const QList<OfferedCourse> &courses, const QList<ViewJoinRow> &join, const QDate &firstDay,
                         int weeks, const HolidayList &holidays, const std::function<void(int)> &progress,
                         const QList<JadualRow> &kept)
{
    Placement result;
    ClashKeys keys;
    for (const ViewJoinRow &j : join)
        keys.addOffer(j.kodeTawar, j.semester, j.namaDn, j.kodeDn);
    // A course's own offer row counts even when the caller's join lacks it.
    for (const OfferedCourse &c : courses)
        keys.addOffer(c.kodeTawar, c.semester, c.namaDn, c.kodeDn);
    TakenSessions taken;
    if (!firstDay.isValid())
        return result;
    // Rows that stay (other terms') are taken before anything is placed.
    for (const JadualRow &row : kept)
        taken.takeSession(row.tanggal.toJulianDay(), row.session, keys.of(row.kodeTawar));
    for (int i = 0; i < courses.size(); ++i) {
        const OfferedCourse &course = courses.at(i);
        if (course.meetings() <= 0) {
            result.skipped.append(course);
        } else {
            CoursePlacer(course, firstDay, weeks, holidays, keys.of(course.kodeTawar), taken, result.rows).placeAll();
        }
        if (progress)
            progress(i + 1);
    }
    return result;
}

} // namespace rostela
