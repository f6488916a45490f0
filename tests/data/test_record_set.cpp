/*
 * Drives a RecordSet cursor over whole-table selects and compares what it shows with what plain
 * SQL finds in the same store. Each slot builds its own TempDatabase before its RecordSet, since
 * the cursor is given a select text and no connection. Most slots then seed three courses, open
 * the cursor at the first record, move or change it, and read position, values and end flags back.
 * Changes wait in the cursor until update() and can be dropped with cancelUpdate(); a refused
 * write throws DbError and leaves its details in the shared list that connErrors() returns.
 */
#include "data/db_error.h"
#include "data/record_set.h"
#include "temp_database.h"

#include <QTest>

using namespace rostela;

class TestRecordSet : public QObject {
    Q_OBJECT
private slots:
    void opensWholeTableAtFirstRecord();
    void movesStopOneBeyondEitherEnd();
    void findSearchesForwardFromCurrent();
    void addNewInsertsAndCancelReturns();
    void editWritesByRowidAndCancelRestores();
    void refusedWriteKeepsPendingValues();
    void writeOfVanishedRowIsRowGone();
    void deleteLeavesPositionForNext_data();
    void deleteLeavesPositionForNext();
    void bookmarksFollowTheirRecord();
    void emptyTableHasNoCurrentRecord();
    void onlyWholeTableSources();
};

namespace {
// Rows go in as 101, 102, 201, and the slots rely on them standing at positions 1, 2 and 3. Course
// 101 gets no prerequisite and so shows a NULL; 102 names 101 as its prerequisite.
void threeCourses(const TempDatabase &db)
{
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Fisika"), QStringLiteral("2"), QStringLiteral("1"),
        QStringLiteral("W"), QStringLiteral("101"));
    db.addCourse(QStringLiteral("201"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("3"));
}
} // namespace

void TestRecordSet::opensWholeTableAtFirstRecord()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    QVERIFY(rs.isOpen());
    // The order counts as well as the names: value(0) is read as the course code in the delete and
    // bookmark slots.
    QCOMPARE(rs.columns(), (QStringList {"KODE_MK", "JENIS_MK", "NAMA_MK", "SKS_MK", "SEMESTER_MK", "PRASYARAT_MK1"}));
    QCOMPARE(rs.recordCount(), 3);
    QCOMPARE(rs.absolutePosition(), 1);
    QCOMPARE(rs.value(QStringLiteral("kode_mk")).toString(), QStringLiteral("101"));
    QVERIFY(rs.value(QStringLiteral("PRASYARAT_MK1")).isNull());
}

void TestRecordSet::movesStopOneBeyondEitherEnd()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    rs.moveNext();
    rs.moveNext();
    QCOMPARE(rs.absolutePosition(), 3);
    QVERIFY(!rs.eof());
    rs.moveNext();
    QVERIFY(rs.eof());
    QCOMPARE(rs.absolutePosition(), 0);
    QVERIFY(rs.value(0).isNull());
    rs.moveNext(); // stays beyond the end
    // One step back from beyond the end reaches record 3, so the second moveNext() there added no
    // distance.
    rs.movePrevious();
    QCOMPARE(rs.absolutePosition(), 3);
    rs.moveFirst();
    rs.movePrevious();
    QVERIFY(rs.bof());
    rs.moveLast();
    rs.move(-1);
    QCOMPARE(rs.value(QStringLiteral("KODE_MK")).toString(), QStringLiteral("102"));
    rs.move(0);
    QCOMPARE(rs.absolutePosition(), 2);
    rs.move(10);
    QVERIFY(rs.eof());
}

void TestRecordSet::findSearchesForwardFromCurrent()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    QVERIFY(rs.find(QStringLiteral("KODE_MK"), QStringLiteral("201")));
    QCOMPARE(rs.absolutePosition(), 3);
    // From here forward, 101 is behind: not found, beyond the end.
    QVERIFY(!rs.find(QStringLiteral("KODE_MK"), QStringLiteral("101")));
    QVERIFY(rs.eof());
    rs.moveFirst();
    // The search includes the current record: started at 1, it finds 101 at 1.
    QVERIFY(rs.find(QStringLiteral("KODE_MK"), QStringLiteral("101")));
    QCOMPARE(rs.absolutePosition(), 1);
    QVERIFY_THROWS_EXCEPTION(AppError, rs.find(QStringLiteral("NO_SUCH"), 1));
}

void TestRecordSet::addNewInsertsAndCancelReturns()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    // Position 2 is neither the first nor the last record, so the return after cancelUpdate()
    // can't be mistaken for a jump to either end.
    rs.moveNext();
    rs.addNew();
    QVERIFY(rs.isAdding());
    QCOMPARE(rs.absolutePosition(), 0);
    QVERIFY(rs.value(QStringLiteral("KODE_MK")).isNull());
    rs.cancelUpdate();
    QCOMPARE(rs.absolutePosition(), 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 3);

    rs.addNew();
    rs.setValue(QStringLiteral("KODE_MK"), QStringLiteral("301"));
    rs.setValue(QStringLiteral("NAMA_MK"), QStringLiteral("Jaringan"));
    rs.setValue(QStringLiteral("PRASYARAT_MK1"), QString(""));
    rs.update();
    QVERIFY(!rs.hasPendingChanges());
    QCOMPARE(rs.recordCount(), 4);
    QCOMPARE(rs.absolutePosition(), 4);
    QCOMPARE(rs.value(QStringLiteral("NAMA_MK")).toString(), QStringLiteral("Jaringan"));
    // Columns not set are stored as NULL, while the empty prerequisite stays an empty text: kind,
    // credits and semester show NULL and the line ends in a bare bar.
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM MATA_KULIAH WHERE KODE_MK = '301'")),
        QStringList {"301|NULL|Jaringan|NULL|NULL|"});
}

void TestRecordSet::editWritesByRowidAndCancelRestores()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    rs.moveNext();
    // There is no separate call to begin an edit: setting a value on the current record starts
    // one, and value() shows the pending text before it is written.
    rs.setValue(QStringLiteral("NAMA_MK"), QStringLiteral("Fisika Dasar"));
    QCOMPARE(rs.value(QStringLiteral("NAMA_MK")).toString(), QStringLiteral("Fisika Dasar"));
    rs.cancelUpdate();
    QCOMPARE(rs.value(QStringLiteral("NAMA_MK")).toString(), QStringLiteral("Fisika"));

    // Even the key may change: the row is found by its rowid.
    rs.setValue(QStringLiteral("KODE_MK"), QStringLiteral("105"));
    rs.setValue(QStringLiteral("NAMA_MK"), QStringLiteral("Fisika Dasar"));
    rs.update();
    QCOMPARE(rs.absolutePosition(), 2);
    // 105 still stands second in rowid order, so the row was changed in place and not deleted and
    // inserted anew.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_MK, NAMA_MK FROM MATA_KULIAH ORDER BY rowid")),
        (QStringList {"101|Kalkulus", "105|Fisika Dasar", "201|Basis Data"}));
}

void TestRecordSet::refusedWriteKeepsPendingValues()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    rs.addNew();
    rs.setValue(QStringLiteral("KODE_MK"), QStringLiteral("101"));
    rs.setValue(QStringLiteral("NAMA_MK"), QStringLiteral("Kembar"));
    try {
        rs.update();
        QFAIL("a duplicate code was written");
    } catch (const DbError &e) {
        QCOMPARE(e.number(), qint32(ErrDuplicateKey));
    }
    QCOMPARE(connErrors().size(), 1);
    QCOMPARE(connErrors().first().number, qint32(ErrDuplicateKey));
    QVERIFY(connErrors().first().description.contains(QStringLiteral("unique"), Qt::CaseInsensitive));
    QVERIFY(rs.isAdding());
    QCOMPARE(rs.value(QStringLiteral("NAMA_MK")).toString(), QStringLiteral("Kembar"));
    // Corrected and written again.
    rs.setValue(QStringLiteral("KODE_MK"), QStringLiteral("109"));
    rs.update();
    QCOMPARE(rs.recordCount(), 4);
    // The failure of the first update() must not linger: a successful write leaves the list empty.
    QVERIFY(connErrors().isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("SELECT NAMA_MK FROM MATA_KULIAH WHERE KODE_MK = '109'")).toString(),
        QStringLiteral("Kembar"));
}

void TestRecordSet::writeOfVanishedRowIsRowGone()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    db.exec(QStringLiteral("DELETE FROM MATA_KULIAH WHERE KODE_MK = '101'"));
    rs.setValue(QStringLiteral("NAMA_MK"), QStringLiteral("Hilang"));
    // An UPDATE that matches no row is no error in SQL, yet the cursor has to report it, or the
    // user's change would be lost unnoticed.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.update());
    QCOMPARE(connErrors().size(), 1);
    QCOMPARE(connErrors().first().number, qint32(ErrRowGone));
    QVERIFY(rs.hasPendingChanges());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 2);

    rs.cancelUpdate();
    QVERIFY_THROWS_EXCEPTION(DbError, rs.deleteCurrent());
    QCOMPARE(connErrors().first().number, qint32(ErrRowGone));
    // The table holds two rows by now, but a failed delete keeps the record in the cursor, which
    // still counts three.
    QCOMPARE(rs.recordCount(), 3);
}

void TestRecordSet::deleteLeavesPositionForNext_data()
{
    QTest::addColumn<int>("deleteAt");
    QTest::addColumn<QString>("nextShows"); // after moveNext (moveLast when beyond the end)
    QTest::addColumn<QString>("previousShows");
    // An empty text stands for no record on that side. With 101 deleted, the next is 102 and a
    // step back ends before the first.
    QTest::newRow("first") << 1 << "102"
                           << "";
    QTest::newRow("middle") << 2 << "201"
                            << "101";
    QTest::newRow("last") << 3 << ""
                          << "102";
}

void TestRecordSet::deleteLeavesPositionForNext()
{
    QFETCH(int, deleteAt);
    QFETCH(QString, nextShows);
    QFETCH(QString, previousShows);
    // Each direction needs a store of its own, because the first move after a delete already
    // leaves the gap.
    for (bool forward : {true, false}) {
        TempDatabase db;
        threeCourses(db);
        RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
        rs.open();
        rs.move(deleteAt - 1);
        const QString gone = rs.value(0).toString();
        rs.deleteCurrent();
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.absolutePosition(), 0);
        QVERIFY(rs.value(0).isNull());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH WHERE KODE_MK = ?"), {gone}).toInt(), 0);
        if (forward) {
            rs.moveNext();
            // A NULL value turns into an empty text, so the same comparison serves beyond the end.
            // With 102 deleted, one step must show 201 and not skip past it.
            QCOMPARE(rs.value(0).toString(), nextShows);
            QCOMPARE(rs.eof(), nextShows.isEmpty());
        } else {
            rs.movePrevious();
            QCOMPARE(rs.value(0).toString(), previousShows);
            QCOMPARE(rs.bof(), previousShows.isEmpty());
        }
    }
}

void TestRecordSet::bookmarksFollowTheirRecord()
{
    TempDatabase db;
    threeCourses(db);
    RecordSet rs(QStringLiteral("Select * from MATA_KULIAH"));
    rs.open();
    rs.moveLast();
    const auto mark = rs.bookmark();
    QVERIFY(mark.has_value());
    rs.moveFirst();
    rs.deleteCurrent();
    rs.moveNext();
    QVERIFY(rs.setBookmark(*mark));
    QCOMPARE(rs.value(0).toString(), QStringLiteral("201"));
    // 201 was marked at position 3 and is found at 2 after 101 went: a bookmark holds to the
    // record and not to its number.
    QCOMPARE(rs.absolutePosition(), 2);
    rs.deleteCurrent();
    QVERIFY(!rs.bookmark().has_value());
    QVERIFY(!rs.setBookmark(*mark));
}

void TestRecordSet::emptyTableHasNoCurrentRecord()
{
    TempDatabase db;
    RecordSet rs(QStringLiteral("Select * from DOSEN"));
    rs.open();
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.bof() && rs.eof());
    QCOMPARE(rs.absolutePosition(), 0);
    rs.moveFirst();
    rs.moveNext();
    rs.movePrevious();
    QVERIFY(!rs.bookmark().has_value());
    // Moves over an empty set pass without an exception, but a change needs a current record;
    // addNew() is what provides one here.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.setValue(QStringLiteral("NAMA_DN"), QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(AppError, rs.deleteCurrent());
    rs.addNew();
    rs.setValue(QStringLiteral("KODE_DN"), QStringLiteral("1"));
    rs.setValue(QStringLiteral("NAMA_DN"), QStringLiteral("Ani"));
    rs.update();
    QCOMPARE(rs.absolutePosition(), 1);
    QCOMPARE(rs.recordCount(), 1);
}

void TestRecordSet::onlyWholeTableSources()
{
    TempDatabase db;
    RecordSet rs(QStringLiteral("Select * from DOSEN; DROP TABLE DOSEN"));
    // The second statement makes this more than a plain whole-table select, so open() refuses it
    // and the cursor stays closed; moves then throw as well.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.open());
    QVERIFY(!rs.isOpen());
    QVERIFY_THROWS_EXCEPTION(AppError, rs.moveFirst());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DOSEN")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestRecordSet)
#include "test_record_set.moc"
