#include "data/db_error.h"
#include "data/sql.h"
#include "generate/generation_run.h"
#include "generate/timetable_check.h"
#include "literal_generation.h"
#include "random_programme.h"
#include "temp_database.h"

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

} // namespace

// On seeded random programmes the run never clashes or lands on a blocked date,
// and wherever the rules written out literally give a timetable without such a
// fault, it stores exactly those rows, in the same order. Both refuse alike,
// except that a first day off the weekend has its own message.
class TestDifferential : public QObject {
    Q_OBJECT
private slots:
    void soundAndLiteralWhereTheLiteralIsSound();

private:
    void compareSeeds();
};

void TestDifferential::soundAndLiteralWhereTheLiteralIsSound()
{
    try {
        compareSeeds();
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.description()));
    }
}

void TestDifferential::compareSeeds()
{
    TempDatabase db;
    // Durability is not what this test is about; three commits per programme add up.
    runSql(db.db(), QStringLiteral("PRAGMA synchronous = OFF"));
    int compared = 0;
    int mended = 0;
    int refused = 0;
    for (quint32 seed = 1; seed <= 400; ++seed) {
        // Mostly small programmes, where every rule is met often; now and then a crowded one.
        const ProgrammeShape shape{seed % 25 == 0 ? 10 + int(seed % 4) : 1 + int(seed % 9), seed % 5 != 0};
        const RunRequest request = writeRandomProgramme(db.db(), seed, shape);
        const QString context = QStringLiteral("seed %1").arg(seed);

        const LiteralOutcome literal = literalGeneration(db.db(), request);
        const bool literalSound = literal.refusal.isEmpty() && placementFaults(db.db(), request).isEmpty();
        runSql(db.db(), QStringLiteral("DELETE FROM JADUAL_MK"));
        const RunResult run = runGeneration(db.db(), request);

        QVERIFY2(run.done == literal.refusal.isEmpty(), qPrintable(context));
        if (!run.done) {
            const bool ownMessage = literal.refusal == QLatin1String(kMsgTermTooShort) && !onWeekend(request.firstDay);
            QCOMPARE(run.refusal, ownMessage ? QString::fromUtf8(kMsgFirstDayNotWeekend) : literal.refusal);
            ++refused;
            continue;
        }
        const QStringList faults = placementFaults(db.db(), request);
        QVERIFY2(faults.isEmpty(), qPrintable(context + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        const QStringList stored = storedTimetable(db.db());
        if (!literalSound) {
            ++mended;
            continue;
        }
        if (stored != literal.rows) {
            int i = 0;
            while (i < stored.size() && i < literal.rows.size() && stored.at(i) == literal.rows.at(i))
                ++i;
            QFAIL(qPrintable(QStringLiteral("%1: row %2 differs: run %3, literal %4")
                                 .arg(context)
                                 .arg(i)
                                 .arg(stored.value(i), literal.rows.value(i))));
        }
        ++compared;
    }
    qInfo("%d timetables compared, %d mended, %d refusals", compared, mended, refused);
    QVERIFY(compared > 100);
    QVERIFY(mended > 50);
}

QTEST_GUILESS_MAIN(TestDifferential)
#include "test_differential.moc"
