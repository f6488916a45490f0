#include "checks.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "generate/generation_run.h"
#include "generate/timetable_check.h"
#include "literal_generation.h"
#include "random_programme.h"
#include "temp_database.h"

#include <QSqlQuery>
#include <QTest>

using namespace rostela;

namespace {

// What the placement itself must never do. Meetings after the last day, meeting
// counts and shared offer codes come from the programme, not from the placement.
bool placementFault(FindingKind kind)
{
    switch (kind) {
    case FindingKind::SemesterClash:
    case FindingKind::LecturerClash:
    case FindingKind::Holiday:
    case FindingKind::LecturerOff:
    case FindingKind::NotWeekend:
    case FindingKind::SaturdayEarly:
    case FindingKind::UnknownSession:
    case FindingKind::BeforeFirstDay:
        return true;
    default:
        return false;
    }
}

QStringList shown(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out << QStringList {findingKindText(f.kind), f.kodeTawar, f.namaMk, f.namaDn, f.tanggal.toString(Qt::ISODate),
            f.sessions, f.text}
                   .join(QLatin1Char('|'));
    return out;
}

// The placement faults in the stored timetable, judged against the run's term.
QStringList placementFaults(const QSqlDatabase &db, const RunRequest &request)
{
    CheckInput input = loadCheckInput(db, request.year.trimmed(), request.semesterDigit);
    input.term.firstDay = request.firstDay;
    input.term.lastDay = request.lastDay;
    QStringList faults;
    for (const Finding &f : checkTimetable(input)) {
        if (placementFault(f.kind))
            faults << QStringLiteral("%1 %2 %3 %4: %5")
                          .arg(findingKindText(f.kind), f.kodeTawar, f.tanggal.toString(Qt::ISODate), f.sessions,
                              f.text);
    }
    return faults;
}

// Whether the literal run ever gave a meeting a blocked date on its way: as its
// first or next meeting date, or by a day-full move, also where it then moved on
// and placed the meeting elsewhere. Replays each course's dates with the same
// routines from the rows it stored. Empty when it never did; "?" when an offer
// code stands for several offer rows, whose rows cannot be told apart.
QString literalBlockedDate(const QSqlDatabase &db, const RunRequest &request, const QStringList &rows)
{
    const QString year = request.year.trimmed();
    QList<QDate> holidayDates;
    QSqlQuery q = runSql(db, QStringLiteral("SELECT TANGGAL FROM HARI_LIBUR ORDER BY rowid"));
    while (q.next())
        holidayDates << QDate::fromString(q.value(0).toString(), Qt::ISODate);
    const HolidayList holidays(holidayDates);
    const int weeks = Count_Term_Weeks(request.firstDay, request.lastDay, holidays);

    QMap<QString, QList<QDate>> dates; // offer code -> date of each meeting
    for (int i = 0; i + 1 < rows.size(); i += 2) {
        const QStringList f = rows.at(i).split(QLatin1Char('|'));
        dates[f.at(0)] << QDate::fromString(f.at(1), Qt::ISODate);
    }
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        q = runSql(db,
            QStringLiteral("SELECT DITAWAR_MK.KODE_DN, MATA_KULIAH.SKS_MK FROM DITAWAR_MK LEFT JOIN MATA_KULIAH "
                           "ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK WHERE KODE_TAWAR = ?"),
            {it.key()});
        if (!q.next())
            return QStringLiteral("?");
        const QString kodeDn = q.value(0).toString();
        const double ratio = double(weeks) / (q.value(1).toInt() * 4);
        if (q.next())
            return QStringLiteral("?");
        QList<QDate> off;
        q = runSql(db, QStringLiteral("SELECT TANGGAL_OFF FROM JADUAL_DN WHERE KODE_DN = ? ORDER BY rowid"), {kodeDn});
        while (q.next())
            off << QDate::fromString(q.value(0).toString(), Qt::ISODate);
        const LecturerDays lecturer(off);
        auto blocked
            = [&](const QDate &d) { return holidays.dates().contains(d) || lecturer.contains(d.toJulianDay()); };
        QDate at = Skip_Blocked_Date(request.firstDay, ratio, holidays, lecturer);
        for (const QDate &placed : it.value()) {
            while (at < placed) {
                if (blocked(at))
                    return it.key() + QLatin1Char(' ') + at.toString(Qt::ISODate);
                at = at.dayOfWeek() == Qt::Saturday ? saturdayFullNextDay(at, ratio, holidays, lecturer)
                                                    : sundayFullNextDay(at, holidays, lecturer);
            }
            if (at != placed)
                return QStringLiteral("!replay of %1 missed %2").arg(it.key(), placed.toString(Qt::ISODate));
            if (blocked(at))
                return it.key() + QLatin1Char(' ') + at.toString(Qt::ISODate);
            at = nextMeetingDate(placed, ratio, holidays, lecturer);
        }
    }
    return QString();
}

} // namespace

// On seeded random programmes the run never clashes or lands on a blocked date,
// and wherever the rules written out literally give a timetable without such a
// fault, and never even passed a meeting through a blocked date, it stores
// exactly those rows, in the same order. Both refuse alike,
// except that a first day off the weekend has its own message.
class TestDifferential : public QObject {
    Q_OBJECT
private slots:
    void soundAndLiteralWhereTheLiteralIsSound();
    void realisticProgrammesAreSound();

private:
    bool compareSeeds();
};

void TestDifferential::soundAndLiteralWhereTheLiteralIsSound()
{
    try {
        QVERIFY(compareSeeds());
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.description()));
    }
}

bool TestDifferential::compareSeeds()
{
    TempDatabase db;
    // Durability is not what this test is about; three commits per programme add up.
    if (!db.isServer())
        runSql(db.db(), QStringLiteral("PRAGMA synchronous = OFF"));
    int compared = 0;
    int mended = 0;
    int refused = 0;
    // On a server what differs is the SQL, not the placement, and every query is a round
    // trip: a quarter of the programmes, the crowded ones among them, is enough there.
    const quint32 seeds = db.isServer() ? 100 : 400;
    for (quint32 seed = 1; seed <= seeds; ++seed) {
        // Mostly small programmes, where every rule is met often; now and then a crowded one.
        const ProgrammeShape shape {seed % 25 == 0 ? 10 + int(seed % 4) : 1 + int(seed % 9), seed % 5 != 0};
        const RunRequest request = writeRandomProgramme(db.db(), seed, shape);
        const QString context = QStringLiteral("seed %1").arg(seed);

        const LiteralOutcome literal = literalGeneration(db.db(), request);
        const QString passedBlocked
            = literal.refusal.isEmpty() ? literalBlockedDate(db.db(), request, literal.rows) : QString();
        CHECK2(!passedBlocked.startsWith(QLatin1Char('!')), qPrintable(context + passedBlocked));
        const bool literalSound
            = literal.refusal.isEmpty() && placementFaults(db.db(), request).isEmpty() && passedBlocked.isEmpty();
        runSql(db.db(), QStringLiteral("DELETE FROM JADUAL_MK"));
        const RunResult run = runGeneration(db.db(), request);

        CHECK2(run.done == literal.refusal.isEmpty(), qPrintable(context));
        if (!run.done) {
            const bool ownMessage = literal.refusal == QLatin1String(kMsgTermTooShort) && !onWeekend(request.firstDay);
            // The run's refusal may go on to say why, on lines of its own.
            CHECK_COMPARE(run.refusal.section(QLatin1Char('\n'), 0, 0),
                ownMessage ? QString::fromUtf8(kMsgFirstDayNotWeekend) : literal.refusal);
            ++refused;
            continue;
        }
        // The run judged the rows at hand; read back from the file they must be judged alike.
        CHECK_COMPARE(shown(run.findings),
            shown(checkTimetable(loadCheckInput(db.db(), request.year.trimmed(), request.semesterDigit))));
        const QStringList faults = placementFaults(db.db(), request);
        CHECK2(faults.isEmpty(), qPrintable(context + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        const QStringList stored = storedTimetable(db.db());
        if (!literalSound) {
            ++mended;
            continue;
        }
        if (stored != literal.rows) {
            int i = 0;
            while (i < stored.size() && i < literal.rows.size() && stored.at(i) == literal.rows.at(i))
                ++i;
            CHECK2(false,
                qPrintable(QStringLiteral("%1: row %2 differs: run %3, literal %4")
                               .arg(context)
                               .arg(i)
                               .arg(stored.value(i), literal.rows.value(i))));
        }
        ++compared;
    }
    qInfo("%d timetables compared, %d mended, %d refusals", compared, mended, refused);
    CHECK(compared > int(seeds) / 4);
    CHECK(mended > int(seeds) / 8);
    return true;
}

// Programmes shaped like an office's: never a clash or a blocked date, every
// course its full count of meetings.
void TestDifferential::realisticProgrammesAreSound()
{
    try {
        TempDatabase db;
        if (!db.isServer())
            runSql(db.db(), QStringLiteral("PRAGMA synchronous = OFF"));
        int literalFaulty = 0;
        int afterTheEnd = 0;
        for (quint32 seed = 1; seed <= 20; ++seed) {
            const RunRequest request = writeRealisticProgramme(db.db(), seed);
            const QString context = QStringLiteral("seed %1").arg(seed);
            if (!literalGeneration(db.db(), request).refusal.isEmpty())
                QFAIL(qPrintable(context + QStringLiteral(": refused")));
            literalFaulty += placementFaults(db.db(), request).isEmpty() ? 0 : 1;
            const RunResult run = runGeneration(db.db(), request);
            QVERIFY2(run.done, qPrintable(context));
            const QStringList faults = placementFaults(db.db(), request);
            QVERIFY2(faults.isEmpty(), qPrintable(context + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
            for (const Finding &f : run.findings) {
                QVERIFY2(f.kind == FindingKind::AfterLastDay, qPrintable(context + QStringLiteral(": ") + f.text));
                ++afterTheEnd;
            }
        }
        qInfo("literal rules with a clash or blocked date in %d of 20; %d courses with meetings after the last day",
            literalFaulty, afterTheEnd);
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.description()));
    }
}

QTEST_GUILESS_MAIN(TestDifferential)
#include "test_differential.moc"
