/*
 * Builds the pages of one term as HTML strings and returns them, with the style sheet and the
 * lecturers' calendars, as named writers. htmlSiteFiles runs the queries once, then makes the
 * semester pages, the course page and the lecturer pages in turn. The loops collect the index
 * links as they go, which is why index.html is put together last. Helpers return finished markup
 * or plain text, and plain text has to pass through htmlEscaped before it is put into a page.
 */
#include "output/html_site.h"

#include "grids/semester_grid.h"
#include "output/ics_export.h"
#include "output/indonesian_dates.h"
#include "output/teaching_list.h"

#include "data/date_text.h"
#include "data/rooms.h"

#include <QMap>

namespace rostela {

namespace {

// The class names must match those in the markup built below; renaming one side alone loses the
// styling without any error.
const char *const kStyle = R"(* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 0 auto; padding: 12px; max-width: 960px;
       line-height: 1.4; color: #111; background: #fff; overflow-wrap: anywhere; }
h1 { font-size: 1.4em; margin: 0.2em 0; }
h2 { font-size: 1.15em; margin: 1.2em 0 0.4em; border-bottom: 1px solid #999; }
p.term { margin: 0 0 0.8em; color: #333; }
nav a, li a { color: #0645ad; }
ul { padding-left: 1.2em; }
ul.meetings { list-style: none; padding: 0; margin: 0; }
ul.meetings li { border: 1px solid #ccc; border-radius: 4px; padding: 6px 8px; margin: 4px 0;
                 display: flex; flex-wrap: wrap; gap: 0 12px; }
.time, .day { font-weight: bold; }
.time { white-space: nowrap; }
.course { flex: 1 1 12em; }
.who, .nr { color: #444; }
.room { font-weight: bold; white-space: nowrap; }
footer { margin-top: 2em; font-size: 0.85em; color: #555; }
@media print { nav, footer a { display: none; } ul.meetings li { break-inside: avoid; } body { max-width: none; } }
)";

// `title` and `termLine` are plain text and are escaped here; `body` is inserted as it stands, so
// the caller must have escaped the data in it.
QString page(
    const QString &title, const QString &termLine, const QString &body, const QDate &made, bool backToIndex = true)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"id\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                  "<title>%1</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n")
                       .arg(htmlEscaped(title + QStringLiteral(" \u2014 ") + termLine));
    if (backToIndex)
        html += QStringLiteral("<nav><a href=\"index.html\">Daftar jadwal</a></nav>\n");
    // Both values go in with one arg() call, which fills the markers in a single pass, so a "%2"
    // within the title is left alone. The body is appended instead, and its percent signs are not
    // looked at.
    html += QStringLiteral("<h1>%1</h1>\n<p class=\"term\">%2</p>\n").arg(htmlEscaped(title), htmlEscaped(termLine));
    html += body;
    html += QStringLiteral("<footer>Dibuat %1</footer>\n</body>\n</html>\n").arg(htmlEscaped(indonesianDate(made)));
    return html;
}

QString hours(const QTime &from, const QTime &to)
{
    // Only a meeting with neither time gets an empty text; with one of them missing the dash is
    // still written.
    if (!from.isValid() && !to.isValid())
        return QString();
    return timeToText(from) + QStringLiteral("\u2013") + timeToText(to);
}

// "<span class="room">Ruang R101</span> " before the rest of a meeting's line; nothing without a room.
QString roomSpan(const QString &ruang)
{
    // The result is markup and must not be escaped again. It carries its own trailing blank, so a
    // template can put it directly before the next span and has no double blank when the room is
    // missing.
    return ruang.isEmpty() ? QString()
                           : QStringLiteral("<span class=\"room\">Ruang %1</span> ").arg(htmlEscaped(ruang));
}

DocumentWriter text(const QString &content)
{
    // The bytes are captured by value, because the writer is called after `content` is gone.
    const QByteArray bytes = content.toUtf8();
    return [bytes](QIODevice &out) { writeAll(out, bytes); };
}

// Used for both the link and the file's name, so the two cannot drift apart.
QString lecturerPage(const TeachingList &list)
{
    return safeFileName(QStringLiteral("dosen-") + list.kodeDn, QStringLiteral(".html"));
}

} // namespace

// Works in one pass over the characters, so the ampersands it adds are not escaped again: "R&D
// <1>" gives "R&amp;D &lt;1&gt;". Both kinds of quote are replaced, which lets the result stand in
// an attribute quoted either way.
QString htmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            // Control characters have no place in a page.
            if (ch.category() != QChar::Other_Control || ch == QLatin1Char('\n'))
                out += ch;
        }
    }
    return out;
}

// The queries all run in this call. The returned writers hold copies of what they need and do not
// go back to the database.
QVector<NamedDocument> htmlSiteFiles(
    const QSqlDatabase &db, const Term &term, const QDateTime &stamp, const QDate &made)
{
    const QString termLine = termText(term.year, term.semester);
    QVector<NamedDocument> files;
    files.append({QStringLiteral("style.css"), text(QString::fromUtf8(kStyle))});

    // The course timetable and the semesters, from the same rows.
    const QVector<CourseTimetableRow> timetable = queryCourseTimetable(db, term.year, term.semester);
    const QVector<OfferedCourseRow> offered = queryOfferedCourses(db, term.year, term.semester);
    const QHash<QString, QString> rooms = termRoomCodes(db, term.year.trimmed(), term.semester);
    const QStringList semesters = curriculumSemesters(offered);
    QString semesterLinks, courseBody;
    for (const QString &semester : semesters) {
        const SemesterTimetable s = semesterTimetable(timetable, offered, semester, rooms);
        // The same name goes into the index link and the file entry.
        const QString name = QStringLiteral("semester-%1.html").arg(semester);
        semesterLinks += QStringLiteral("<li><a href=\"%1\">Semester %2</a> (%3 mata kuliah)</li>\n")
                             .arg(name, htmlEscaped(semester))
                             .arg(s.courses.size());
        QString body;
        QDate day;
        for (const SemesterMeeting &m : s.meetings) {
            // Starts a new heading and list whenever the date changes, so the meetings have to
            // come in date order or a day would appear twice. Two meetings on Monday and one on
            // Wednesday give two lists: the first is closed here, the last after the loop.
            if (m.tanggal != day) {
                // Before the first heading there is no list to close.
                if (day.isValid())
                    body += QStringLiteral("</ul>\n");
                day = m.tanggal;
                body += QStringLiteral("<h2>%1</h2>\n<ul class=\"meetings\">\n")
                            .arg(htmlEscaped(indonesianLongDate(day)));
            }
            body += QStringLiteral("<li><span class=\"time\">%1</span> <span class=\"course\">%2</span>"
                                   " %3<span class=\"who\">%4</span> <span class=\"nr\">pertemuan %5</span></li>\n")
                        .arg(htmlEscaped(hours(m.mulai, m.selesai)), htmlEscaped(m.namaMk), roomSpan(m.ruang),
                            htmlEscaped(m.namaDn))
                        .arg(m.pertemuanKe);
        }
        // A valid `day` means the loop left a list open; an invalid one means it opened none, and
        // the page says so.
        if (day.isValid())
            body += QStringLiteral("</ul>\n");
        else
            body += QStringLiteral("<p>Belum ada jadwal.</p>\n");
        // Its courses and lecturers first, as the students look them up.
        QString courses = QStringLiteral("<h2>Mata kuliah</h2>\n<ul>\n");
        for (const OfferedCourseRow &c : s.courses)
            courses += QStringLiteral("<li>%1 (%2 SKS), %3</li>\n")
                           .arg(htmlEscaped(c.namaMk), htmlEscaped(c.sksMk), htmlEscaped(c.namaDn));
        courses += QStringLiteral("</ul>\n");
        files.append(
            {name, text(page(QStringLiteral("Jadwal Kuliah Semester ") + semester, termLine, courses + body, made))});
    }
    {
        // Every course with its meetings, in the course view's order.
        QMap<QString, QVector<const CourseTimetableRow *>> rowsOf;
        for (const CourseTimetableRow &r : timetable)
            rowsOf[r.kodeTawar].append(&r);
        QStringList done;
        for (const OfferedCourseRow &c : offered) {
            // A course code can come up again in `offered`; its first row supplies the heading,
            // and the meetings are written once.
            if (done.contains(c.kodeTawar))
                continue;
            done << c.kodeTawar;
            // An offering whose course record is not there is headed by its code, as it has no
            // name to show.
            courseBody += QStringLiteral("<h2>%1</h2>\n<p>Semester %2, %3 SKS, %4</p>\n<ul class=\"meetings\">\n")
                              .arg(htmlEscaped(c.hasCourse ? c.namaMk : c.kodeTawar), htmlEscaped(c.semesterMk),
                                  htmlEscaped(c.sksMk), htmlEscaped(c.namaDn));
            // Reuses the semester pages' helper with a list of just this course and the course's
            // own semester, which yields its meetings with their rooms in the same form.
            const SemesterTimetable one = semesterTimetable(timetable, {c}, c.semesterMk, rooms);
            for (const SemesterMeeting &m : one.meetings)
                courseBody
                    += QStringLiteral("<li><span class=\"time\">%1</span> <span class=\"course\">%2</span>"
                                      " %3<span class=\"nr\">pertemuan %4</span></li>\n")
                           .arg(htmlEscaped(hours(m.mulai, m.selesai)), htmlEscaped(indonesianLongDate(m.tanggal)),
                               roomSpan(m.ruang))
                           .arg(m.pertemuanKe);
            courseBody += QStringLiteral("</ul>\n");
        }
    }
    // The index below links to this name literally; change both together.
    files.append({QStringLiteral("jadwal-kuliah.html"),
        text(page(QStringLiteral("Jadwal Kuliah"), termLine, courseBody, made))});

    // A page and a calendar file for each lecturer who teaches in the term.
    QString lecturerLinks;
    // The query takes no term, so the lists of other terms are dropped here. Years are compared
    // without outer blanks on either side.
    for (const TeachingList &list : queryTeachingLists(db)) {
        if (list.tahun.trimmed() != term.year.trimmed() || list.semesterDigit != term.semester)
            continue;
        // Serves as the link on the lecturer's page and as the name of the file added below.
        const QString calendar = calendarFileName(list);
        lecturerLinks += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                             .arg(htmlEscaped(lecturerPage(list)), htmlEscaped(list.namaDn));
        QString body = QStringLiteral("<p><a href=\"%1\">Kalender (.ics)</a> untuk aplikasi kalender</p>\n"
                                      "<ul class=\"meetings\">\n")
                           .arg(htmlEscaped(calendar));
        for (const TeachingMeeting &m : list.meetings)
            body += QStringLiteral("<li><span class=\"day\">%1</span> <span class=\"time\">%2</span>"
                                   " <span class=\"course\">%3</span> %4"
                                   "<span class=\"nr\">semester %5, pertemuan %6 dari %7</span></li>\n")
                        .arg(htmlEscaped(indonesianLongDate(m.tanggal)), htmlEscaped(meetingHours(m)),
                            htmlEscaped(m.namaMk), roomSpan(m.ruang), htmlEscaped(m.semesterMk))
                        .arg(m.pertemuanKe)
                        .arg(m.pertemuanCount);
        body += QStringLiteral("</ul>\n");
        files.append(
            {lecturerPage(list), text(page(QStringLiteral("Jadwal Mengajar ") + list.namaDn, termLine, body, made))});
        // Copied into the writer together with the stamp, since the calendar is only produced when
        // the writer runs, after `list` has gone.
        const QVector<TeachingList> one {list};
        files.append({calendar, [one, stamp](QIODevice &out) { writeLecturerCalendar(one, stamp, out); }});
    }

    QString index;
    index += QStringLiteral("<h2>Jadwal per semester</h2>\n<ul>\n") + semesterLinks + QStringLiteral("</ul>\n");
    index += QStringLiteral(
        "<h2>Jadwal kuliah</h2>\n<ul>\n<li><a href=\"jadwal-kuliah.html\">Semua mata kuliah</a></li>\n</ul>\n");
    index += QStringLiteral("<h2>Jadwal mengajar dosen</h2>\n<ul>\n") + lecturerLinks + QStringLiteral("</ul>\n");
    // The last argument leaves out the link back to the index, which would point to this page
    // itself.
    files.append(
        {QStringLiteral("index.html"), text(page(QStringLiteral("Jadwal Kuliah"), termLine, index, made, false))});
    return files;
}

} // namespace rostela
