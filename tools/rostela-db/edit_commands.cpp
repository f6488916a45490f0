// Hand changes of a stored timetable without the windows: move, pin, publish,
// list and restore versions.
#include "edit_commands.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "data/store.h"
#include "data/stored_terms.h"
#include "edit/timetable_edit.h"
#include "edit/timetable_versions.h"
#include "store_argument.h"

#include <QHash>
#include <QSqlQuery>
#include <QTextStream>

#include <optional>

using namespace rostela;

namespace {

// Turns the words after a rostela-db command into one edit or query of a stored timetable, and the
// outcome into an exit status. A command splits its words with parseOptions and checks the values
// it can before the store is opened. The commands that change something then run their work inside
// withDatabase, on the connection Conn_DB() returns, while the version list is read over a
// read-only connection of its own. Move and pin take the term from the offer's row; the other
// commands use termOption. Results go to standard output, refusals and usage lines to standard
// error.
struct Options {
    QString db;
    QHash<QString, QString> values;
    QString problem;
};

// DB followed by --name value pairs, each of `known` at most once.
Options parseOptions(const QStringList &args, const QStringList &known)
{
    Options o;
    // Each early return leaves problem set. Callers test it before they use db or values, because
    // values may hold only the pairs read up to the fault.
    if (args.isEmpty()) {
        o.problem = QStringLiteral("no database given");
        return o;
    }
    o.db = args.at(0);
    // Names stand at the odd positions: in "x.db --offer A --meeting 2" they are at 1 and 3, with
    // their values at 2 and 4. A value is taken as it stands, even when it begins with two dashes.
    for (int i = 1; i < args.size(); i += 2) {
        const QString option = args.at(i);
        if (!known.contains(option)) {
            o.problem = QStringLiteral("unknown option %1").arg(option);
            return o;
        }
        if (i + 1 >= args.size()) {
            o.problem = QStringLiteral("%1 needs a value").arg(option);
            return o;
        }
        // QHash::insert would silently replace the earlier value, so a repeated name has to be
        // caught before the insert.
        if (o.values.contains(option)) {
            o.problem = QStringLiteral("%1 given twice").arg(option);
            return o;
        }
        o.values.insert(option, args.at(i + 1));
    }
    return o;
}

// Callers return this result directly, so the 2 becomes their exit status. With an empty problem
// only the usage line is printed.
int usageOf(const QString &command, const QString &line, const QString &problem)
{
    QTextStream err(stderr);
    if (!problem.isEmpty())
        err << "rostela-db " << command << ": " << problem << '\n';
    err << "usage: rostela-db " << line << '\n';
    return 2;
}

// The term of --year and --semester, or of the latest run; `problem` set when neither gives one.
std::optional<Term> termOption(const QSqlDatabase &db, const Options &o, QString *problem)
{
    const bool hasYear = o.values.contains(QStringLiteral("--year"));
    const bool hasSemester = o.values.contains(QStringLiteral("--semester"));
    if (hasYear != hasSemester) {
        *problem = QStringLiteral("--year and --semester go together");
        return std::nullopt;
    }
    // The test above leaves both options or neither, so a missing year here means that no term was
    // given at all.
    if (!hasYear) {
        const std::optional<Term> latest = latestRunTerm(db);
        if (!latest)
            *problem = QStringLiteral("the database holds no timetable");
        return latest;
    }
    const QString year = o.values.value(QStringLiteral("--year"));
    const QString semester = o.values.value(QStringLiteral("--semester"));
    bool ok = false;
    const int number = year.toInt(&ok);
    // The length test refuses spellings such as 02024, which toInt reads as 2024. It matters
    // because the text, not the number, goes into the Term.
    if (!ok || year.size() != 4 || number < 2000 || number > 2050) {
        *problem = QStringLiteral("--year needs a year from 2000 to 2050");
        return std::nullopt;
    }
    if (!isSemesterWord(semester)) {
        *problem = QStringLiteral("--semester needs GANJIL or GENAP");
        return std::nullopt;
    }
    return Term {year, semesterDigit(semester)};
}

// The term an offer code belongs to: its offer row's, else the year and digit it ends with.
std::optional<Term> termOfOffer(const QSqlDatabase &db, const QString &kodeTawar)
{
    // Ordering by rowid makes the first stored row decide when several rows carry the same offer
    // code.
    QSqlQuery q = runSql(
        db, QStringLiteral("SELECT TAHUN, SEMESTER FROM DITAWAR_MK WHERE KODE_TAWAR = ? ORDER BY rowid"), {kodeTawar});
    // Without a row the result is empty, and move and pin then refuse with status 1 before they
    // look for any meeting.
    if (q.next())
        return Term {q.value(0).toString(), q.value(1).toString()};
    return std::nullopt;
}

// Gives no value for 0, negative numbers, an empty text, other words and numbers too large for
// int, so callers need a single test for all of them.
std::optional<int> positiveNumber(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

// Opens the database for writing as Conn_DB, runs `work` and closes it again.
int withDatabase(const QString &db, const std::function<int()> &work)
{
    // Opening stands outside the try: when it throws, the exception goes straight to the caller
    // and closeDatabase() is not called.
    openStore(storeArgument(db), QString::fromLatin1(kConnName));
    try {
        // A refusal or usage error inside the work is an ordinary return code, so the connection
        // is closed on that path too.
        const int code = work();
        closeDatabase();
        return code;
    } catch (...) {
        // The error list is copied before closing and put back afterwards, so what the failed work
        // recorded is still there for whoever catches the rethrown exception, whatever closing
        // does to the list.
        ErrorList keep = connErrors();
        closeDatabase();
        connErrors() = keep;
        throw;
    }
}

// Returns 1 so that a command can print its reason and leave in one statement; wrong arguments go
// through usageOf and give 2 instead.
int refused(const QString &command, const QString &reason)
{
    QTextStream(stderr) << "rostela-db " << command << ": " << reason << '\n';
    return 1;
}

// A meeting fills two sessions in a row and only the first is held in the key, so a key with
// session 3 reads "sesi 3-4".
QString meetingText(const MeetingKey &m)
{
    return QStringLiteral("%1 pertemuan %2: %3 sesi %4-%5")
        .arg(m.kodeTawar)
        .arg(m.pertemuan)
        .arg(dateToText(m.tanggal))
        .arg(m.session)
        .arg(m.session + 1);
}

// Walks through the offer's stored meetings and takes the first with the wanted number; no match
// gives an empty result, which callers report as a refusal.
std::optional<MeetingKey> storedMeeting(const QSqlDatabase &db, const QString &kodeTawar, int pertemuan)
{
    for (const MeetingKey &m : meetingsOfOffer(db, kodeTawar)) {
        if (m.pertemuan == pertemuan)
            return m;
    }
    return std::nullopt;
}

} // namespace

int runMoveCommand(const QStringList &args)
{
    const QString line = QStringLiteral(
        "move DB --offer CODE --meeting N --date YYYY-MM-DD --session S   (S: the pair's first session)");
    const Options o = parseOptions(args,
        {QStringLiteral("--offer"), QStringLiteral("--meeting"), QStringLiteral("--date"),
            QStringLiteral("--session")});
    if (!o.problem.isEmpty())
        return usageOf(QStringLiteral("move"), line, o.problem);
    // The loop reports the first missing option in this order. Without it a missing option would
    // reach the parsing below as an empty text and get a message about its format.
    for (const char *needed : {"--offer", "--meeting", "--date", "--session"}) {
        if (!o.values.contains(QLatin1String(needed)))
            return usageOf(QStringLiteral("move"), line, QStringLiteral("%1 is needed").arg(QLatin1String(needed)));
    }
    const QString offer = o.values.value(QStringLiteral("--offer"));
    const std::optional<int> meeting = positiveNumber(o.values.value(QStringLiteral("--meeting")));
    const QDate date = textToDate(o.values.value(QStringLiteral("--date")));
    const std::optional<int> session = positiveNumber(o.values.value(QStringLiteral("--session")));
    if (!meeting)
        return usageOf(QStringLiteral("move"), line, QStringLiteral("--meeting needs a number from 1"));
    if (!date.isValid())
        return usageOf(QStringLiteral("move"), line, QStringLiteral("--date needs a date YYYY-MM-DD"));
    if (!session)
        return usageOf(QStringLiteral("move"), line, QStringLiteral("--session needs a number from 1"));
    // The work captures the parsed values by reference, which holds because withDatabase calls it
    // before returning and does not keep it.
    return withDatabase(o.db, [&] {
        const QSqlDatabase db = Conn_DB();
        const std::optional<Term> term = termOfOffer(db, offer);
        if (!term)
            return refused(QStringLiteral("move"), QStringLiteral("mata kuliah ditawarkan %1 tidak ada").arg(offer));
        // The edit needs the meeting's present date and session as well as its number, so the full
        // key is read from the store first.
        const std::optional<MeetingKey> from = storedMeeting(db, offer, *meeting);
        if (!from)
            return refused(QStringLiteral("move"),
                QStringLiteral("pertemuan %1 dari %2 tidak ada di jadwal").arg(*meeting).arg(offer));
        // An outcome that is neither done nor explained is reported as the meeting already being
        // at the target, and also ends with status 1.
        const EditOutcome out = moveMeeting(db, *term, *from, date, *session);
        if (!out.done)
            return refused(QStringLiteral("move"),
                out.refusal.isEmpty() ? QStringLiteral("pertemuan itu sudah di sana") : out.refusal);
        QTextStream text(stdout);
        text << "Dipindahkan: " << meetingText(*from) << " -> " << dateToText(date) << " sesi " << *session << '-'
             << *session + 1 << '\n';
        // After the summary line come the meetings as the change left them, taken from the rows
        // the edit returned and not read again from the store.
        for (const MeetingKey &m : meetingsOfRows(out.change.after))
            text << meetingText(m) << '\n';
        return 0;
    });
}

int runPinCommand(const QStringList &args, bool pinned)
{
    const QString command = pinned ? QStringLiteral("pin") : QStringLiteral("unpin");
    const QString line = command + QStringLiteral(" DB --offer CODE [--meeting N]");
    const Options o = parseOptions(args, {QStringLiteral("--offer"), QStringLiteral("--meeting")});
    if (!o.problem.isEmpty())
        return usageOf(command, line, o.problem);
    if (!o.values.contains(QStringLiteral("--offer")))
        return usageOf(command, line, QStringLiteral("--offer is needed"));
    const QString offer = o.values.value(QStringLiteral("--offer"));
    // Stays empty when --meeting is absent, which selects all meetings of the offer. A number that
    // cannot be used is refused instead of falling back to that wider choice.
    std::optional<int> meeting;
    if (o.values.contains(QStringLiteral("--meeting"))) {
        meeting = positiveNumber(o.values.value(QStringLiteral("--meeting")));
        if (!meeting)
            return usageOf(command, line, QStringLiteral("--meeting needs a number from 1"));
    }
    return withDatabase(o.db, [&] {
        const QSqlDatabase db = Conn_DB();
        const std::optional<Term> term = termOfOffer(db, offer);
        if (!term)
            return refused(command, QStringLiteral("mata kuliah ditawarkan %1 tidak ada").arg(offer));
        QList<MeetingKey> meetings;
        // Both branches leave at least one meeting in the list or refuse, so setPinned is not
        // called with an empty list.
        if (meeting) {
            const std::optional<MeetingKey> one = storedMeeting(db, offer, *meeting);
            if (!one)
                return refused(
                    command, QStringLiteral("pertemuan %1 dari %2 tidak ada di jadwal").arg(*meeting).arg(offer));
            meetings << *one;
        } else {
            meetings = meetingsOfOffer(db, offer);
            if (meetings.isEmpty())
                return refused(command, QStringLiteral("%1 belum dijadwalkan").arg(offer));
        }
        // One call covers the whole list, with a single outcome, so the lines below are printed
        // only after it reports the change as done.
        const EditOutcome out = setPinned(db, *term, meetings, pinned);
        if (!out.done)
            return refused(command, out.refusal);
        QTextStream text(stdout);
        for (const MeetingKey &m : meetings)
            text << (pinned ? "Dikunci: " : "Dibuka: ") << meetingText(m) << '\n';
        return 0;
    });
}

int runPublishCommand(const QStringList &args)
{
    const QString line = QStringLiteral("publish DB [--year YYYY --semester GANJIL|GENAP] --note TEXT");
    const Options o
        = parseOptions(args, {QStringLiteral("--year"), QStringLiteral("--semester"), QStringLiteral("--note")});
    if (!o.problem.isEmpty())
        return usageOf(QStringLiteral("publish"), line, o.problem);
    if (!o.values.contains(QStringLiteral("--note")))
        return usageOf(QStringLiteral("publish"), line, QStringLiteral("--note is needed"));
    return withDatabase(o.db, [&] {
        QString problem;
        // The term is settled after opening because its default is the latest run in the store. A
        // faulty --year is therefore also noticed only now, and still gives the usage line and
        // status 2.
        const std::optional<Term> term = termOption(Conn_DB(), o, &problem);
        if (!term)
            return usageOf(QStringLiteral("publish"), line, problem);
        const TimetableVersion v = publishVersion(Conn_DB(), *term, o.values.value(QStringLiteral("--note")));
        QTextStream(stdout) << termText(*term) << '\t' << versionTitle(v) << '\t' << v.rows << '\n';
        return 0;
    });
}

int runVersionsCommand(const QStringList &args)
{
    const QString line = QStringLiteral("versions DB [--year YYYY --semester GANJIL|GENAP]");
    const Options o = parseOptions(args, {QStringLiteral("--year"), QStringLiteral("--semester")});
    if (!o.problem.isEmpty())
        return usageOf(QStringLiteral("versions"), line, o.problem);
    // Listing changes nothing, so it opens read-only under its own name and does without
    // withDatabase, which opens for writing.
    const QString connection = QStringLiteral("rostela-versions");
    openStore(storeArgument(o.db), connection, QString(), DbAccess::ReadOnly);
    QList<TimetableVersion> versions;
    try {
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        std::optional<Term> term;
        // One of the two options is enough to enter, so that termOption can refuse half a term.
        // With neither, the term stays empty and is passed on so, unlike in publish and restore,
        // which fall back to the latest run.
        if (o.values.contains(QStringLiteral("--year")) || o.values.contains(QStringLiteral("--semester"))) {
            QString problem;
            term = termOption(db, o, &problem);
            if (!term) {
                closeDatabase(connection);
                return usageOf(QStringLiteral("versions"), line, problem);
            }
        }
        // A database of an earlier version has no versions yet.
        if (storeSchemaVersion(db) >= 3)
            versions = listVersions(db, term);
    } catch (...) {
        closeDatabase(connection);
        throw;
    }
    // The versions are already held in the list, so the store is closed before anything is
    // printed.
    closeDatabase(connection);
    // Year, semester, number, time, rows, note; tab-separated.
    QTextStream out(stdout);
    // Tabs and line feeds inside a note become spaces; otherwise they would add a column or start
    // a new row in the output.
    for (const TimetableVersion &v : versions)
        out << v.term.year << '\t' << semesterWord(v.term.semester) << '\t' << v.number << '\t'
            << v.publishedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t' << v.rows << '\t'
            << QString(v.note).replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
            << '\n';
    return 0;
}

int runRestoreCommand(const QStringList &args)
{
    const QString line = QStringLiteral("restore DB [--year YYYY --semester GANJIL|GENAP] --version N");
    const Options o
        = parseOptions(args, {QStringLiteral("--year"), QStringLiteral("--semester"), QStringLiteral("--version")});
    if (!o.problem.isEmpty())
        return usageOf(QStringLiteral("restore"), line, o.problem);
    // A missing --version needs no test of its own: value() then gives an empty text, which
    // positiveNumber turns down.
    const std::optional<int> number = positiveNumber(o.values.value(QStringLiteral("--version")));
    if (!number)
        return usageOf(QStringLiteral("restore"), line, QStringLiteral("--version needs a number from 1"));
    return withDatabase(o.db, [&] {
        QString problem;
        const std::optional<Term> term = termOption(Conn_DB(), o, &problem);
        if (!term)
            return usageOf(QStringLiteral("restore"), line, problem);
        // The version number is looked up together with the term, so leaving out --year and
        // --semester means that version of the latest run's term.
        const EditOutcome out = restoreVersion(Conn_DB(), *term, *number);
        if (!out.done)
            return refused(QStringLiteral("restore"), out.refusal);
        // Prints the term, the label of the change and the number of rows after it, separated by
        // tabs.
        QTextStream(stdout) << termText(*term) << '\t' << out.change.label << '\t' << out.change.after.size() << '\n';
        return 0;
    });
}
