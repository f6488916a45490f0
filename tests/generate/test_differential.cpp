#include "data/db_error.h"
#include "data/sql.h"
#include "generate/generation_run.h"
#include "literal_generation.h"
#include "random_programme.h"
#include "temp_database.h"
#include "checks.h"

#include <QTest>

using namespace rostela;

// The fast run must store exactly the rows of the literal one, in the same order,
// and refuse exactly when it refuses.
class TestDifferential : public QObject {
    Q_OBJECT
private slots:
    void sameTimetableAsTheLiteralRun();

private:
    bool compareSeeds();
};

void TestDifferential::sameTimetableAsTheLiteralRun()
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
    runSql(db.db(), QStringLiteral("PRAGMA synchronous = OFF"));
    int compared = 0;
    int refused = 0;
    for (quint32 seed = 1; seed <= 300; ++seed) {
        // Mostly small programmes, where every rule is met often; now and then a crowded one.
        const ProgrammeShape shape{seed % 25 == 0 ? 10 + int(seed % 4) : 1 + int(seed % 9), true};
        const RunRequest request = writeRandomProgramme(db.db(), seed, shape);

        const LiteralOutcome literal = literalGeneration(db.db(), request);
        runSql(db.db(), QStringLiteral("DELETE FROM JADUAL_MK"));
        const RunResult fast = runGeneration(db.db(), request);
        const QString context = QStringLiteral("seed %1").arg(seed);

        CHECK2(fast.done == literal.refusal.isEmpty(), qPrintable(context));
        if (!fast.done) {
            CHECK_COMPARE(fast.refusal, literal.refusal);
            ++refused;
            continue;
        }
        const QStringList stored = storedTimetable(db.db());
        if (stored != literal.rows) {
            int i = 0;
            while (i < stored.size() && i < literal.rows.size() && stored.at(i) == literal.rows.at(i))
                ++i;
            CHECK2(false, qPrintable(QStringLiteral("%1: row %2 differs: fast %3, literal %4")
                                 .arg(context)
                                 .arg(i)
                                 .arg(stored.value(i), literal.rows.value(i))));
        }
        ++compared;
    }
    qInfo("%d timetables compared, %d refusals", compared, refused);
    CHECK(compared > 200);
    return true;
}

QTEST_GUILESS_MAIN(TestDifferential)
#include "test_differential.moc"
