/*
 * Writes teaching meetings as iCalendar text, for one lecturer or one semester. Both writers send
 * their content through a small `line` function that folds it, ends it with CRLF and writes it at
 * once. beginCalendar opens the calendar and defines the time zone, the events follow, and the
 * writer itself closes the calendar. The two kinds of calendar share meetingUid, so a meeting has
 * the same identity in both.
 */
#include "output/ics_export.h"

#include "output/output_file.h"

#include <QMap>

#include <functional>

namespace rostela {

namespace {

constexpr int kMaxOctets = 75;

// Local wall-clock time without a zone mark, such as 20240305T080000; it has meaning only next to
// the TZID that meetingTimes writes.
QString localStamp(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('T') + time.toString(QStringLiteral("HHmmss"));
}

} // namespace

// For text values only, not for whole lines: it would also escape the semicolons that separate a
// property's parameters. "A;B" becomes "A\;B".
QString icsEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\\') || ch == QLatin1Char(';') || ch == QLatin1Char(',')) {
            out += QLatin1Char('\\');
            out += ch;
        } else if (ch == QLatin1Char('\r')) {
            // Skips the line feed of a CRLF pair, so that the pair gives one "\n" and not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\n");
        } else if (ch == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (ch.category() == QChar::Other_Control) {
            // Control characters other than the line breaks are not allowed in TEXT.
            continue;
        } else {
            out += ch;
        }
    }
    return out;
}

// The limit counts UTF-8 octets, not characters, so the line is converted first. An ASCII line of
// 200 octets is cut into 75, 74 and 51, giving lines of 75, 75 and 52 with the leading blanks. A
// line of exactly 75 stays whole.
QByteArray icsFolded(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    int start = 0;
    bool first = true;
    while (bytes.size() - start > (first ? kMaxOctets : kMaxOctets - 1)) {
        // A continuation line begins with one blank, which counts towards its 75 octets.
        int cut = start + (first ? kMaxOctets : kMaxOctets - 1);
        // Octets of the form 10xxxxxx continue a character, so the cut moves back to where that
        // character begins. If a two-octet character straddles the limit, the first line ends at
        // 74 octets.
        while (cut > start && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        if (!first)
            out += ' ';
        out += bytes.mid(start, cut - start);
        out += "\r\n";
        start = cut;
        first = false;
    }
    if (!first)
        out += ' ';
    out += bytes.mid(start);
    out += "\r\n";
    return out;
}

QString calendarFileName(const TeachingList &list)
{
    // Both code and name come from the data, so both are reduced.
    return safeFileName(list.kodeDn + QLatin1Char('-') + list.namaDn, QStringLiteral(".ics"));
}

// Groups by the lecturer's code and keeps the order of first appearance: codes A, B, A give {A,
// A}, {B}. The map only holds each code's position in `out`.
QVector<QVector<TeachingList>> listsByLecturer(const QVector<TeachingList> &lists)
{
    QVector<QVector<TeachingList>> out;
    QMap<QString, int> index;
    for (const TeachingList &list : lists) {
        auto it = index.constFind(list.kodeDn);
        if (it == index.constEnd()) {
            index.insert(list.kodeDn, out.size());
            out.append({list});
        } else {
            out[*it].append(list);
        }
    }
    return out;
}

namespace {

// Leaves the calendar open: the caller adds the events and END:VCALENDAR. The name is escaped
// here, so it is passed as plain text.
void beginCalendar(const std::function<void(const QString &)> &line, const QString &calendarName)
{
    line(QStringLiteral("BEGIN:VCALENDAR"));
    line(QStringLiteral("VERSION:2.0"));
    line(QStringLiteral("PRODID:-//Rostela Management//Jadwal Mengajar//ID"));
    line(QStringLiteral("CALSCALE:GREGORIAN"));
    line(QStringLiteral("METHOD:PUBLISH"));
    line(QStringLiteral("X-WR-CALNAME:") + icsEscaped(calendarName));
    line(QStringLiteral("X-WR-TIMEZONE:Asia/Jakarta"));
    // Western Indonesia keeps UTC+7 all year.
    line(QStringLiteral("BEGIN:VTIMEZONE"));
    // Must be the same identifier as in meetingTimes, whose times refer to this definition.
    line(QStringLiteral("TZID:Asia/Jakarta"));
    line(QStringLiteral("BEGIN:STANDARD"));
    line(QStringLiteral("DTSTART:19700101T000000"));
    line(QStringLiteral("TZOFFSETFROM:+0700"));
    line(QStringLiteral("TZOFFSETTO:+0700"));
    line(QStringLiteral("TZNAME:WIB"));
    line(QStringLiteral("END:STANDARD"));
    line(QStringLiteral("END:VTIMEZONE"));
}

void meetingTimes(
    const std::function<void(const QString &)> &line, const QDate &day, const QTime &from, const QTime &to)
{
    // An end that is equal to or before the start also falls through to the whole-day form.
    if (from.isValid() && to.isValid() && to > from) {
        line(QStringLiteral("DTSTART;TZID=Asia/Jakarta:") + localStamp(day, from));
        line(QStringLiteral("DTEND;TZID=Asia/Jakarta:") + localStamp(day, to));
    } else {
        // Without clock times the meeting still holds its day.
        line(QStringLiteral("DTSTART;VALUE=DATE:") + day.toString(QStringLiteral("yyyyMMdd")));
        // The end date is exclusive, so a meeting on 5 March ends on 6 March and covers one day.
        line(QStringLiteral("DTEND;VALUE=DATE:") + day.addDays(1).toString(QStringLiteral("yyyyMMdd")));
    }
}

} // namespace

// Calendar programs recognise an event by this text, and the revision's sequence numbers are
// looked up by it. Changing the format would make known meetings appear as new ones.
QString meetingUid(const QString &kodeTawar, int pertemuan)
{
    return QStringLiteral("%1-%2@rostela").arg(kodeTawar).arg(pertemuan);
}

// Expects the lists of a single lecturer, as listsByLecturer groups them, because the calendar's
// name comes from the first. Without lists it still writes a complete calendar, with no name at
// the end of its title.
void writeLecturerCalendar(
    const QVector<TeachingList> &lists, const QDateTime &stamp, QIODevice &out, const CalendarRevision &revision)
{
    auto line = [&out](const QString &text) { writeAll(out, icsFolded(text)); };
    const QString name = lists.isEmpty() ? QString() : lists.first().namaDn;
    beginCalendar(line, QStringLiteral("Jadwal Mengajar ") + name);

    // Converted to UTC before the literal Z is added: 08:00 at UTC+7 is written as 010000Z.
    const QString dtstamp = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    auto event = [&](const TeachingMeeting &m, int sequence, bool cancelled) {
        line(QStringLiteral("BEGIN:VEVENT"));
        // The UID holds neither date nor session: a moved meeting replaces its old event.
        line(QStringLiteral("UID:") + meetingUid(m.kodeTawar, m.pertemuanKe));
        line(QStringLiteral("SEQUENCE:%1").arg(sequence));
        line(QStringLiteral("DTSTAMP:") + dtstamp);
        meetingTimes(line, m.tanggal, m.mulai, m.selesai);
        line(QStringLiteral("SUMMARY:") + icsEscaped(m.namaMk));
        if (!m.ruang.isEmpty())
            line(QStringLiteral("LOCATION:") + icsEscaped(QStringLiteral("Ruang ") + m.ruang));
        if (cancelled) {
            line(QStringLiteral("STATUS:CANCELLED"));
            line(QStringLiteral("DESCRIPTION:") + icsEscaped(QStringLiteral("Dibatalkan: pertemuan %1, semester %2")
                                                                 .arg(m.pertemuanKe)
                                                                 .arg(m.semesterMk)));
        } else {
            line(QStringLiteral("DESCRIPTION:")
                + icsEscaped(QStringLiteral("Pertemuan %1 dari %2, semester %3")
                                 .arg(m.pertemuanKe)
                                 .arg(m.pertemuanCount)
                                 .arg(m.semesterMk)));
        }
        line(QStringLiteral("END:VEVENT"));
    };
    for (const TeachingList &list : lists) {
        for (const TeachingMeeting &m : list.meetings) {
            // An event needs a start date, so undated meetings are left out. A meeting the
            // revision does not list gets sequence 0.
            if (m.tanggal.isValid())
                event(m, revision.sequence.value(meetingUid(m.kodeTawar, m.pertemuanKe)), false);
        }
    }
    // Cancelled meetings are written as events under their old UID, so a program that already
    // holds the event can mark it as called off.
    for (const TeachingMeeting &m : revision.cancelled) {
        if (m.tanggal.isValid())
            event(m, revision.cancelledSequence.value(meetingUid(m.kodeTawar, m.pertemuanKe)), true);
    }
    line(QStringLiteral("END:VCALENDAR"));
}

} // namespace rostela

namespace rostela {

// Takes no revision, so its events carry neither SEQUENCE nor a cancelled status. As the meetings
// belong to different lecturers, the description names the lecturer.
void writeSemesterCalendar(
    const SemesterTimetable &semester, const QString &termName, const QDateTime &stamp, QIODevice &out)
{
    auto line = [&out](const QString &text) { writeAll(out, icsFolded(text)); };
    beginCalendar(line, QStringLiteral("Jadwal Kuliah Semester %1, %2").arg(semester.semesterMk, termName));
    const QString dtstamp = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const SemesterMeeting &m : semester.meetings) {
        line(QStringLiteral("BEGIN:VEVENT"));
        // The same UID as in the lecturer's calendar: it is the same meeting.
        line(QStringLiteral("UID:") + meetingUid(m.kodeTawar, int(m.pertemuanKe)));
        line(QStringLiteral("DTSTAMP:") + dtstamp);
        meetingTimes(line, m.tanggal, m.mulai, m.selesai);
        line(QStringLiteral("SUMMARY:") + icsEscaped(m.namaMk));
        if (!m.ruang.isEmpty())
            line(QStringLiteral("LOCATION:") + icsEscaped(QStringLiteral("Ruang ") + m.ruang));
        line(QStringLiteral("DESCRIPTION:")
            + icsEscaped(QStringLiteral("Pertemuan %1, dosen %2").arg(m.pertemuanKe).arg(m.namaDn)));
        line(QStringLiteral("END:VEVENT"));
    }
    line(QStringLiteral("END:VCALENDAR"));
}

} // namespace rostela
