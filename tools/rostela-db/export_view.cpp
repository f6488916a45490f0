// The timetable as it leaves the program: CSV, workbook, PDF and calendar files,
// the same cells the two views show.
#include "export_view.h"

#include "views/calendar_update.h"

#include "data/database.h"
#include "data/sql.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "data/term.h"
#include "grids/course_grid.h"
#include "grids/lecturer_grid.h"
#include "grids/semester_grid.h"
#include "output/csv_export.h"
#include "output/html_site.h"
#include "output/ics_export.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"
#include "output/page_layout.h"
#include "output/teaching_list_print.h"
#include "output/xlsx_export.h"
#include "store_argument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

using namespace rostela;

namespace {

// Writes a stored timetable out as files, as a folder of files or as CSV on standard output.
// runExportCommand first settles the options, then opens the store read-only and gathers all it
// needs under one snapshot, and closes the store before the first byte is written. Between the two
// halves the work waits in three places: writers for single paths, named documents for a folder,
// and one grid for standard output. The writers run late, so they hold copies of their data. Usage
// errors end with 2, failed output with 1.
int exportUsage(const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db export: " << problem << '\n';
    err << "usage: rostela-db export DB --view course|lecturer|room [--year YYYY --semester GANJIL|GENAP]"
           " [--format csv|xlsx|pdf] [--output FILE]\n"
           "       rostela-db export DB --view teaching --format pdf|ics --output FILE|FOLDER\n"
           "       rostela-db export DB --view teaching --format ics --since VERSION [--year YYYY --semester"
           " GANJIL|GENAP] --output FOLDER\n"
           "       (--since: only the lecturers whose meetings changed since that published version)\n"
           "       rostela-db export DB --format html --output FOLDER [--year YYYY --semester GANJIL|GENAP]\n"
           "       rostela-db export DB --view semester --semester-mk N|all [--year YYYY --semester GANJIL|GENAP]"
           " [--format csv|xlsx|pdf|ics] [--output FILE|FOLDER]\n"
           "       (all semesters: one PDF page set or workbook sheet each; csv and ics one file each in FOLDER)\n"
           "       (course and lecturer without a term: the term of the latest run)\n";
    return 2;
}

// Canonical paths resolve links and relative parts, so ./x.db and x.db count as one file. An
// output that does not exist yet cannot be the database, and canonicalFilePath would give an empty
// text for it, hence the test for existence first.
bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo::exists(a) && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

int writeToStdout(const TimetableGrid &grid)
{
#ifdef Q_OS_WIN
    // A text-mode stdout would turn every CRLF into CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Wraps the already open stdout, so the CSV writer can use the same QIODevice interface as for
    // a file.
    QFile out;
    try {
        if (!out.open(stdout, QIODevice::WriteOnly))
            throw OutputError(out.errorString());
        writeGridCsv(grid, out);
        // Flushing inside the try turns a failure that shows only when buffered bytes go out, such
        // as a full disk, into status 1. Left to the destructor it would pass unnoticed.
        if (!out.flush())
            throw OutputError(out.errorString());
    } catch (const OutputError &) {
        QTextStream(stderr) << "rostela-db export: could not write to standard output\n";
        return 1;
    }
    return 0;
}

} // namespace

// Looks at the raw words before any checking, because the kind of application object must be known
// first. In "x.db --view course --format pdf" the option is at 3 and its value at 4, which gives
// true. A command line that is refused later can give true as well.
bool exportNeedsGui(const QStringList &args)
{
    const int at = int(args.indexOf(QStringLiteral("--format")));
    return at >= 0 && at + 1 < args.size() && args.at(at + 1) == QLatin1String("pdf");
}

int runExportCommand(const QStringList &args)
{
    if (args.isEmpty())
        return exportUsage(QString());
    const QString dbPath = args.at(0);
    // A null string means that the option was not given. The duplicate test, the defaults and the
    // rules on combinations below all rest on that.
    QString view, year, semester, output, format, semesterMk, since;
    for (int i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        if (i + 1 >= args.size())
            return exportUsage(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args.at(i + 1);
        // Picks the variable that belongs to the option name, so one piece of code checks and
        // stores all of them; an unknown name gives a null pointer.
        QString *target = option == QLatin1String("--view") ? &view
            : option == QLatin1String("--year")             ? &year
            : option == QLatin1String("--semester")         ? &semester
            : option == QLatin1String("--output")           ? &output
            : option == QLatin1String("--format")           ? &format
            : option == QLatin1String("--semester-mk")      ? &semesterMk
            : option == QLatin1String("--since")            ? &since
                                                            : nullptr;
        if (!target)
            return exportUsage(QStringLiteral("unknown option %1").arg(option));
        if (!target->isNull())
            return exportUsage(QStringLiteral("%1 given twice").arg(option));
        // Refusing empty values here lets the later code read a missing value and an empty one the
        // same way.
        if (value.isEmpty())
            return exportUsage(QStringLiteral("%1 needs a value").arg(option));
        *target = value;
    }
    if (dbPath.isEmpty())
        return exportUsage(QStringLiteral("the database path is empty"));

    const bool site = format == QLatin1String("html");
    if (site && !view.isNull())
        return exportUsage(QStringLiteral("--format html writes every view; it takes no --view"));
    if (site && output.isEmpty())
        return exportUsage(QStringLiteral("--format html needs --output FOLDER"));
    // The site takes a view name of its own so that the branches below can compare view as usual.
    // A typed --view site does not get here, since site depends on the format alone, and is
    // refused.
    if (site)
        view = QStringLiteral("site");
    const bool bySemester = view == QLatin1String("semester");
    if (view != QLatin1String("course") && view != QLatin1String("lecturer") && view != QLatin1String("room")
        && view != QLatin1String("teaching") && !bySemester && !site)
        return exportUsage(QStringLiteral("--view must be course, lecturer, room, semester or teaching"));
    if (view == QLatin1String("room") && format == QLatin1String("ics"))
        return exportUsage(QStringLiteral("the room view is written as csv, xlsx or pdf"));
    // Both sides must agree: the semester view without --semester-mk is refused, and so is
    // --semester-mk with another view.
    if (bySemester != !semesterMk.isNull())
        return exportUsage(bySemester ? QStringLiteral("the semester view needs --semester-mk N or all")
                                      : QStringLiteral("--semester-mk goes with --view semester"));
    const bool allSemesters = semesterMk == QLatin1String("all");
    // Exactly one digit is accepted, so 3 passes while 10 and III do not.
    if (bySemester && !allSemesters && !QRegularExpression(QStringLiteral("^[0-9]$")).match(semesterMk).hasMatch())
        return exportUsage(QStringLiteral("--semester-mk must be a semester digit or all"));
    // Zero stands for no --since. Accepted versions start at 1, so the later tests need only ask
    // for more than zero.
    int sinceVersion = 0;
    if (!since.isNull()) {
        bool ok = false;
        sinceVersion = since.toInt(&ok);
        if (!ok || sinceVersion < 1)
            return exportUsage(QStringLiteral("--since needs a version number"));
        if (view != QLatin1String("teaching") || format != QLatin1String("ics"))
            return exportUsage(QStringLiteral("--since goes with --view teaching --format ics"));
    }
    // With --since a term is allowed, because a published version belongs to one term and the
    // comparison needs to know which.
    if (view == QLatin1String("teaching") && since.isNull() && (!year.isNull() || !semester.isNull()))
        return exportUsage(QStringLiteral("the teaching view shows every term; it takes no --year or --semester"));
    // A term is given whole or not at all; without one, the latest run's term.
    if (year.isNull() != semester.isNull())
        return exportUsage(QStringLiteral("--year and --semester go together"));
    // Stays empty when no term was typed; the default needs the store and is filled in under the
    // snapshot.
    std::optional<Term> term;
    if (!year.isNull()) {
        if (!isYearText(year))
            return exportUsage(QStringLiteral("--year needs a four-digit year"));
        if (!isSemesterWord(semester))
            return exportUsage(QStringLiteral("--semester must be GANJIL or GENAP"));
        term = Term {year, rostela::semesterDigit(semester)};
    }

    // The teaching view has no default format, so leaving --format out is an error here, while the
    // other views fall back to CSV.
    if (view == QLatin1String("teaching")) {
        if (format != QLatin1String("pdf") && format != QLatin1String("ics"))
            return exportUsage(QStringLiteral("the teaching view needs --format pdf or ics"));
    } else if (format.isNull()) {
        format = QStringLiteral("csv");
    } else if (format != QLatin1String("csv") && format != QLatin1String("xlsx") && format != QLatin1String("pdf")
        && !(bySemester && format == QLatin1String("ics")) && !site) {
        return exportUsage(bySemester ? QStringLiteral("--format must be csv, xlsx, pdf or ics")
                                      : QStringLiteral("--format must be csv, xlsx or pdf"));
    }
    // One file per semester, or a web site, goes into a folder.
    const bool toFolder = site
        || (format == QLatin1String("ics") && (view == QLatin1String("teaching") || allSemesters))
        || (allSemesters && format == QLatin1String("csv"));
    // Only a single CSV can do without --output. The semester view with --semester-mk 3 may print
    // to standard output, but with all it makes several files and needs a folder.
    if (output.isEmpty() && (format != QLatin1String("csv") || toFolder))
        return exportUsage(QStringLiteral("--format %1 needs --output").arg(format));

    // A server store has no file that the output could overwrite, so the comparison below applies
    // only to a database file.
    const StoreLocation store = storeArgument(dbPath);
    // A saved file would take the database's place.
    if (!store.isServer() && !output.isEmpty() && sameFile(output, dbPath))
        return exportUsage(QStringLiteral("--output names the database itself"));

    const QString connection = QStringLiteral("rostela-export");
    openStore(store, connection, QString(), DbAccess::ReadOnly);
    // Taken once, so that all documents of this export carry the same date even when it runs past
    // midnight.
    const QDate today = QDate::currentDate();
    // At most one of these three is filled in a run, and which one decides how the output is
    // written after the store is closed.
    QVector<DocumentFile> files;
    QVector<NamedDocument> calendars;
    std::optional<TimetableGrid> toStandardOutput;
    bool empty = false;
    try {
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        // The latest run's term and everything shown of it, from one state of the store.
        const ReadSnapshot snapshot(db);
        // The plain teaching list covers all terms and needs none. The other views, and a
        // comparison with a version, take the latest run's.
        if (!term && (view != QLatin1String("teaching") || sinceVersion > 0))
            term = latestRunTerm(db);
        // A store without any run gives a term with empty year and semester, so the queries below
        // still run instead of failing on a missing value.
        const Term shown = term.value_or(Term {});
        if (site) {
            calendars = htmlSiteFiles(db, shown, QDateTime::currentDateTimeUtc(), today);
            // The course timetable alone decides whether the site counts as empty; the site's
            // files are made either way.
            empty = queryCourseTimetable(db, shown.year, shown.semester).isEmpty();
        } else if (bySemester) {
            const QStringList semesters
                = allSemesters ? curriculumSemesters(db, shown.year, shown.semester) : QStringList {semesterMk};
            QVector<TimetableDocument> docs;
            // A CSV keeps the month names as the window shows them, while printed pages and
            // workbooks use the Indonesian ones.
            const MonthNames months = format == QLatin1String("csv") ? MonthNames::AsTheWindow : MonthNames::Indonesian;
            for (const QString &s : semesters)
                docs.append(semesterDocument(db, shown, s, months));
            // Empty means that no semester has anything to show; one filled semester is enough to
            // hold back the message.
            empty = docs.isEmpty() || std::all_of(docs.cbegin(), docs.cend(), [](const TimetableDocument &d) {
                return d.grid.showsEmptyMessage();
            });
            const QDateTime stamp = QDateTime::currentDateTimeUtc();
            const QString termName = termText(shown.year, shown.semester);
            if (format == QLatin1String("pdf")) {
                // Captured by value on purpose: the writer runs in saveDocuments, when docs is out
                // of scope and the connection is closed. The same holds for the other writers in
                // this block.
                files.append({output, [docs, today](QIODevice &out) { writeTimetablesPdf(docs, today, out); }});
            } else if (format == QLatin1String("xlsx")) {
                files.append({output, [docs](QIODevice &out) { writeSemesterWorkbook(docs, out); }});
            } else if (!toFolder && output.isEmpty()) {
                // Without a folder there is exactly one semester, so the first document is the
                // whole output.
                toStandardOutput = docs.value(0).grid;
            } else {
                // Documents were appended in the order of semesters, so the same index gives a
                // semester and its document.
                for (int i = 0; i < semesters.size(); ++i) {
                    const TimetableDocument doc = docs[i];
                    // In a folder each semester gets its own name, made from the document's stem
                    // and the format, so a stem of "a" with csv becomes a.csv.
                    const QString path
                        = toFolder ? QDir(output).filePath(doc.fileStem + QLatin1Char('.') + format) : output;
                    if (format == QLatin1String("csv")) {
                        files.append({path, [doc](QIODevice &out) { writeGridCsv(doc.grid, out); }});
                    } else {
                        // A calendar is built from the meetings and not from the grid. They are
                        // queried now because the writer runs after the store is closed.
                        const SemesterTimetable meetings
                            = querySemesterTimetable(db, shown.year, shown.semester, semesters[i]);
                        files.append({path, [meetings, termName, stamp](QIODevice &out) {
                                          writeSemesterCalendar(meetings, termName, stamp, out);
                                      }});
                    }
                }
            }
        } else if (view == QLatin1String("teaching")) {
            const QVector<TeachingList> lists = queryTeachingLists(db);
            empty = lists.isEmpty();
            if (format == QLatin1String("pdf")) {
                files.append({output, [lists, today](QIODevice &out) { writeTeachingListPdf(lists, today, out); }});
            } else if (sinceVersion > 0) {
                calendars = calendarUpdateFiles(db, shown, sinceVersion, QDateTime::currentDateTimeUtc());
                // An empty result here means that nobody's meetings changed, which gets its own
                // line on standard output in place of the empty timetable message. The run still
                // goes on to saveFileSet.
                empty = false;
                if (calendars.isEmpty())
                    QTextStream(stdout) << "Tidak ada pertemuan yang berubah sejak versi " << sinceVersion << ".\n";
            } else {
                // One time stamp is shared by the calendars of all lecturers in this export.
                const QDateTime stamp = QDateTime::currentDateTimeUtc();
                // Each group holds the lists of one lecturer, so its first list is enough to name
                // the file.
                for (const QVector<TeachingList> &lecturer : listsByLecturer(lists))
                    calendars.append({calendarFileName(lecturer.first()),
                        [lecturer, stamp](QIODevice &out) { writeLecturerCalendar(lecturer, stamp, out); }});
            }
        } else if (view == QLatin1String("room")) {
            const TimetableDocument doc = roomDocument(
                db, shown, format == QLatin1String("csv") ? MonthNames::AsTheWindow : MonthNames::Indonesian);
            empty = doc.grid.showsEmptyMessage();
            if (format == QLatin1String("pdf"))
                files.append({output, [doc, today](QIODevice &out) { writeTimetablePdf(doc, today, out); }});
            else if (format == QLatin1String("xlsx"))
                files.append({output, [doc](QIODevice &out) {
                                  writeWorkbook({WorkbookSheet {doc.title, &doc}}, {}, out, false);
                              }});
            else if (output.isEmpty())
                toStandardOutput = doc.grid;
            else
                files.append({output, [doc](QIODevice &out) { writeGridCsv(doc.grid, out); }});
        } else if (format == QLatin1String("xlsx")) {
            // The workbook is the same for the course and the lecturer view; the view only chooses
            // which of its two flags decides about the empty message.
            const TimetableWorkbook book = loadTimetableWorkbook(db, shown);
            empty = view == QLatin1String("course") ? book.courseEmpty : book.lecturerEmpty;
            files.append({output, [book](QIODevice &out) { writeTimetableWorkbook(book, out); }});
        } else {
            const MonthNames months = format == QLatin1String("csv") ? MonthNames::AsTheWindow : MonthNames::Indonesian;
            const TimetableDocument doc = view == QLatin1String("course")
                ? courseDocument(db, shown.year, shown.semester, months)
                : lecturerDocument(db, shown, months,
                    // A CSV keeps the window's cells as the program has always written them.
                    format == QLatin1String("csv") ? LecturerCells::Times : LecturerCells::TimesAndCourses);
            empty = doc.grid.showsEmptyMessage();
            if (format == QLatin1String("pdf")) {
                files.append({output, [doc, today](QIODevice &out) { writeTimetablePdf(doc, today, out); }});
            } else if (output.isEmpty()) {
                // No output path here implies CSV, since the check before opening demanded
                // --output for the other formats.
                toStandardOutput = doc.grid;
            } else {
                files.append({output, [doc](QIODevice &out) { writeGridCsv(doc.grid, out); }});
            }
        }
    } catch (...) {
        // The snapshot and the handle lived in the try block and are gone by now, so nothing here
        // still uses the connection when it is closed.
        closeDatabase(connection);
        throw;
    }
    closeDatabase(connection);

    // Goes to standard error so that it does not mix with a CSV on standard output. It is a notice
    // only: the export continues and can still end with 0.
    if (empty)
        QTextStream(stderr) << QString(kEmptyTimetableText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                            << '\n';
    if (toStandardOutput)
        return writeToStdout(*toStandardOutput);
    if (toFolder) {
        // mkpath also succeeds when the folder is already there, so exporting again into the same
        // one works.
        if (!QDir().mkpath(output)) {
            QTextStream(stderr) << "rostela-db export: could not make the folder " << output << '\n';
            return 1;
        }
        // The early check compared only the folder with the database. The names inside it are
        // known only now, so each path is compared again before anything is written.
        for (const DocumentFile &f : files)
            if (sameFile(f.path, dbPath))
                return exportUsage(QStringLiteral("--output names the database itself"));
    }
    try {
        // Files named from the data go into their folder as one set.
        if ((view == QLatin1String("teaching") && format == QLatin1String("ics")) || site) {
            // These names are relative to the folder, so the full path is built before comparing.
            // The loop finishes before saveFileSet starts, so a clash leaves the set unwritten.
            for (const NamedDocument &f : calendars)
                if (sameFile(QDir(output).filePath(f.name), dbPath))
                    return exportUsage(QStringLiteral("--output names the database itself"));
            saveFileSet(output, calendars);
            return 0;
        }
        // Semester calendars come this way too, even in a folder, because they were collected as
        // writers with full paths.
        saveDocuments(files);
    } catch (const OutputError &e) {
        QTextStream(stderr) << "rostela-db export: could not write " << e.path() << ": " << e.reason() << '\n';
        return 1;
    }
    return 0;
}
