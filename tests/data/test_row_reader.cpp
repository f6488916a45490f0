// The long reads that bypass Qt's fetch on a file give what Qt's fetch gives, and
// the check's input holds the rows its queries name, on either store.
#include "temp_database.h"
#include "timetable_fixture.h"

#include "data/db_error.h"
#include "data/row_reader.h"
#include "data/server_batch.h"
#include "data/sql.h"
#include "generate/timetable_check.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <thread>
#include <tuple>

using namespace rostela;

namespace {

// Texts that are easy to read wrongly: NULL next to '', beyond ASCII and beyond
// U+FFFF, blanks, repeats (read once, shared after).
void addAwkwardTexts(const TempDatabase &db)
{
    db.exec(QStringLiteral("CREATE TABLE AWKWARD (ID INTEGER, T TEXT, N BIGINT)"));
    const QVariantList rows[] = {
        {1, QStringLiteral("Kalkulus"), 3},
        {2, QVariant(), QVariant()},
        {3, QStringLiteral(""), 0},
        {4, QStringLiteral("\u00c9tika \u201cGanjil\u201d \u2014 Bu \u00d1\u00fa\u00f1ez"), -7},
        {5, QStringLiteral("\u6570\u5b66 \U0001f600"), Q_INT64_C(9223372036854775807)},
        {6, QStringLiteral("Kalkulus"), 3},
        {7, QStringLiteral("  12  "), QVariant()},
        {8, QStringLiteral("\u00c9tika \u201cGanjil\u201d \u2014 Bu \u00d1\u00fa\u00f1ez"), 1},
        {9, QStringLiteral(""), QVariant()},
    };
    for (const QVariantList &row : rows)
        db.exec(QStringLiteral("INSERT INTO AWKWARD VALUES (?, ?, ?)"), row);
}

QString shown(const QString &text)
{
    return text.isNull() ? QStringLiteral("<null>") : QLatin1Char('[') + text + QLatin1Char(']');
}

QString rowText(const CheckRow &r)
{
    return QStringList {r.kodeTawar, r.tanggal.toString(Qt::ISODate), r.sessionKe, QString::number(r.pertemuan),
        r.ruang.isNull() ? QStringLiteral("NULL") : r.ruang}
        .join(QLatin1Char('|'));
}

QString offerText(const CheckOffer &o)
{
    const auto text = [](const NullableText &t) { return t ? *t : QStringLiteral("NULL"); };
    return QStringList {o.kodeTawar, o.tahun, o.semester, text(o.semesterMk), text(o.namaMk), text(o.sksMk),
        text(o.namaDn), text(o.kodeDn), text(o.kodeMk), QString::number(o.jumlahMhs),
        o.kelas.isNull() ? QStringLiteral("NULL") : o.kelas}
        .join(QLatin1Char('|'));
}

} // namespace

class TestRowReader : public QObject {
    Q_OBJECT
private slots:
    void readsAsQtReads_data();
    void readsAsQtReads();
    void failureIsADbError();
    void readBesideOnlyWhatThisConnectionSees();
    void checkInputHoldsTheRowsItsQueriesName_data();
    void checkInputHoldsTheRowsItsQueriesName();
};

void TestRowReader::readsAsQtReads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("fileOnly");
    QTest::newRow("stored texts and numbers") << "SELECT ID, T, N FROM AWKWARD ORDER BY ID" << QVariantList {} << false;
    QTest::newRow("bound values") << "SELECT ID, T FROM AWKWARD WHERE T = ? OR N = ? OR ID = ? ORDER BY ID"
                                  << QVariantList {QStringLiteral("\u00c9tika \u201cGanjil\u201d \u2014 Bu "
                                                                  "\u00d1\u00fa\u00f1ez"),
                                         Q_INT64_C(9223372036854775807), 2}
                                  << false;
    // A null text is bound as NULL, an empty one as ''.
    QTest::newRow("null and empty texts bound")
        << "SELECT ?, ?, ? IS NULL, ? IS NULL"
        << QVariantList {QString(), QStringLiteral(""), QString(), QStringLiteral("")} << true;
    // What SQLite may hold in a column of no kind: reals, blobs, malformed UTF-8.
    QTest::newRow("other kinds of value")
        << "SELECT 0.1 + 0.2, 1e300, -0.0, 2.5, x'416263', x'', CAST(x'C328' AS TEXT), CAST(x'61FF62' AS TEXT), "
           "12, -9223372036854775808"
        << QVariantList {} << true;
}

// Value by value what Qt's own fetch gives: the text, whether it is NULL, a null
// text for NULL only, the shared copy equal to the text, integers as Qt reads them;
// on a server also through a batch of statements.
void TestRowReader::readsAsQtReads()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, fileOnly);
    TempDatabase db;
    if (fileOnly && db.isServer())
        QSKIP("values only a file holds");
    addAwkwardTexts(db);
    const auto sameAsQt = [&](RowReader &reader) {
        QSqlQuery byQt = runSql(db.db(), sql, values);
        const int columns = byQt.record().count();
        int rows = 0;
        while (byQt.next()) {
            QVERIFY2(reader.next(), "a row less");
            ++rows;
            for (int c = 0; c < columns; ++c) {
                const QVariant v = byQt.value(c);
                const QString where = QStringLiteral("row %1, column %2").arg(rows).arg(c);
                QCOMPARE(shown(reader.text(c)), shown(v.toString()));
                QCOMPARE(shown(reader.sharedText(c)), shown(v.toString()));
                QVERIFY2(reader.isNull(c) == v.isNull(), qPrintable(where));
                if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                    QCOMPARE(reader.integer(c), v.toLongLong());
            }
        }
        QVERIFY2(!reader.next(), "a row more");
        QVERIFY(rows > 0);
    };
    RowReader reader(db.db(), sql, values);
    sameAsQt(reader);
    if (QTest::currentTestFailed() || !db.isServer())
        return;
    // The same statement's answer as a server's batch gives it.
    ServerBatch batch(db.db());
    batch.add(Statement {sql, values});
    RowReader answer = batch.next();
    batch.finish();
    sameAsQt(answer);
}

// A statement that fails as its rows are read is reported as any other failure.
void TestRowReader::failureIsADbError()
{
    TempDatabase db;
    addAwkwardTexts(db);
    QVERIFY_THROWS_EXCEPTION(DbError, RowReader(db.db(), QStringLiteral("SELECT NOTHING FROM AWKWARD")));
    // Caught at the row: the sum passes the largest integer at the second row.
    const auto sumPastTheLargest = [&db] {
        RowReader reader(db.db(), QStringLiteral("SELECT sum(N) OVER (ORDER BY ID) FROM AWKWARD WHERE N > 0"));
        while (reader.next()) { }
    };
    if (db.isServer())
        QSKIP("the server sums in numeric and never overflows");
    QVERIFY_THROWS_EXCEPTION(DbError, sumPastTheLargest());
    QVERIFY(!connErrors().isEmpty());
    QVERIFY2(connErrors().first().description.contains(QStringLiteral("overflow")),
        qPrintable(connErrors().first().description));
}

// Another connection reads the file as it is stored: not a store in memory, and not
// while this connection holds changes of its own that no other sees yet.
void TestRowReader::readBesideOnlyWhatThisConnectionSees()
{
    TempDatabase db;
    addAwkwardTexts(db);
    if (db.isServer()) {
        QVERIFY(fileReadableBeside(db.db()).isEmpty());
        return;
    }
    const QString file = fileReadableBeside(db.db());
    QCOMPARE(QFileInfo(file).canonicalFilePath(), QFileInfo(db.path()).canonicalFilePath());
    const auto countBeside = [&file] {
        qint64 count = -1;
        readBeside(file, [&](const QSqlDatabase &side) {
            RowReader reader(side, QStringLiteral("SELECT count(*) FROM AWKWARD"));
            QVERIFY(reader.next());
            count = reader.integer(0);
        });
        return count;
    };
    const qint64 stored = db.scalar(QStringLiteral("SELECT count(*) FROM AWKWARD")).toLongLong();
    QCOMPARE(countBeside(), stored);
    QVERIFY(db.db().transaction());
    db.exec(QStringLiteral("DELETE FROM AWKWARD"));
    QVERIFY(fileReadableBeside(db.db()).isEmpty());
    QVERIFY(db.db().rollback());
    QCOMPARE(fileReadableBeside(db.db()), file);
    const QString missing = db.folder() + QStringLiteral("/missing.mdb");
    QVERIFY_THROWS_EXCEPTION(DbError, readBeside(missing, [](const QSqlDatabase &) {}));
    // A failure on another thread's connection leaves what this thread reports alone.
    connErrors().clear();
    bool failedBeside = false;
    std::thread([&] {
        try {
            readBeside(missing, [](const QSqlDatabase &) {});
        } catch (const DbError &) {
            failedBeside = true;
        }
    }).join();
    QVERIFY(failedBeside);
    QVERIFY(connErrors().isEmpty());

    QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("memory"));
    memory.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(memory.open());
    QVERIFY(fileReadableBeside(memory).isEmpty());
    memory.close();
    memory = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("memory"));
}

void TestRowReader::checkInputHoldsTheRowsItsQueriesName_data()
{
    QTest::addColumn<bool>("rooms");
    QTest::newRow("no rooms") << false;
    QTest::newRow("with rooms") << true;
}

// The term's rows, the other terms' rows and their offers, as the plain queries over
// the tables give them: rows of the term's codes; rows of codes neither of the term
// nor ending with its code; a code that ends with the term's code but is not offered
// belongs to neither.
void TestRowReader::checkInputHoldsTheRowsItsQueriesName()
{
    QFETCH(bool, rooms);
    TempDatabase db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani \u00d1\u00fa\u00f1ez"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("\u00c9tika \u6570\u5b66"), QVariant(), QVariant());
    db.addCourse(QStringLiteral("111"), QStringLiteral("Aljabar"), QStringLiteral("2"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("111"), QStringLiteral("2024"), QStringLiteral("1"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2023"), QStringLiteral("0"), QStringLiteral("1"));
    // Course 102 offered a second time under its code, without a lecturer.
    db.exec(QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS, KELAS)"
                           " VALUES ('10220240', '2024', '0', '102', NULL, NULL, 'B')"));
    db.addHoliday(QStringLiteral("2024"), QStringLiteral("2024-09-21"));
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2024-09-14"));
    // Stored out of date order, the terms' rows interleaved.
    addMeeting(db, QStringLiteral("10120240"), QStringLiteral("2024-09-14"), 4, 2);
    addMeeting(db, QStringLiteral("11120241"), QStringLiteral("2024-09-07"), 4, 1);
    addMeeting(db, QStringLiteral("10120240"), QStringLiteral("2024-09-07"), 4, 1);
    addMeeting(db, QStringLiteral("10220240"), QStringLiteral("2024-09-08"), 1, 1);
    addMeeting(db, QStringLiteral("10120230"), QStringLiteral("2023-09-09"), 6, 1);
    addTimetableRow(db, QStringLiteral("55520240"), QStringLiteral("2024-09-08"), QStringLiteral("3"), 1);
    addTimetableRow(db, QStringLiteral("7"), QStringLiteral("2024-09-08"), QStringLiteral("5"), 1);
    addMeeting(db, QStringLiteral("11120241"), QStringLiteral("2024-09-14"), 6, 2);
    if (rooms) {
        db.exec(QStringLiteral("INSERT INTO RUANG (KODE_RUANG, NAMA_RUANG, KAPASITAS) VALUES ('R1', 'Satu', 40)"));
        db.exec(QStringLiteral("INSERT INTO RUANG (KODE_RUANG, NAMA_RUANG, KAPASITAS) VALUES ('R2', 'Dua', 40)"));
        for (const auto &[code, date, session, room] : {std::tuple {"10120240", "2024-09-07", "4", "R2"},
                 std::tuple {"10120240", "2024-09-07", "4", "R1"}, std::tuple {"11120241", "2024-09-07", "5", "R1"}})
            db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG VALUES (?, ?, ?, ?)"),
                {QString::fromLatin1(code), QString::fromLatin1(date), QString::fromLatin1(session),
                    QString::fromLatin1(room)});
    }

    const QString room = rooms
        ? QStringLiteral("(SELECT MIN(R.KODE_RUANG) FROM JADUAL_RUANG R WHERE R.KODE_TAWAR = JADUAL_MK.KODE_TAWAR"
                         " AND R.TANGGAL = JADUAL_MK.TANGGAL AND R.SESSION_KE = JADUAL_MK.SESSION_KE)")
        : QStringLiteral("''");
    const QString termCodes
        = QStringLiteral("(SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = '2024' AND SEMESTER = '0')");
    const QString otherRows
        = QStringLiteral("NOT (substr(KODE_TAWAR, length(KODE_TAWAR) - 4) = '20240' OR KODE_TAWAR IN ") + termCodes
        + QLatin1Char(')');
    const QString offers = QStringLiteral(
        "SELECT D.KODE_TAWAR, D.TAHUN, D.SEMESTER, M.SEMESTER_MK, M.NAMA_MK, M.SKS_MK, N.NAMA_DN, D.KODE_DN, D.KODE_MK,"
        " COALESCE(D.JUMLAH_MHS, 0), D.KELAS FROM DITAWAR_MK D LEFT JOIN MATA_KULIAH M ON M.KODE_MK = D.KODE_MK"
        " LEFT JOIN DOSEN N ON N.KODE_DN = D.KODE_DN WHERE D.KODE_TAWAR IN (%1) ORDER BY D.rowid");

    const CheckInput input = loadCheckInput(db.db(), QStringLiteral("2024"), QStringLiteral("0"));
    QStringList rows, other, termOffers, otherOffers;
    for (const CheckRow &r : input.rows)
        rows << rowText(r);
    for (const CheckRow &r : input.other.rows)
        other << rowText(r);
    for (const CheckOffer &o : input.offers)
        termOffers << offerText(o);
    for (const CheckOffer &o : input.other.offers)
        otherOffers << offerText(o);
    const QString select
        = QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE, %1 FROM JADUAL_MK ").arg(room);
    QCOMPARE(
        rows, db.rows(select + QStringLiteral("WHERE KODE_TAWAR IN ") + termCodes + QStringLiteral(" ORDER BY rowid")));
    QCOMPARE(other, db.rows(select + QStringLiteral("WHERE ") + otherRows + QStringLiteral(" ORDER BY rowid")));
    QCOMPARE(termOffers,
        db.rows(
            offers.arg(QStringLiteral("SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = '2024' AND SEMESTER = '0'"))));
    QCOMPARE(otherOffers, db.rows(offers.arg(QStringLiteral("SELECT KODE_TAWAR FROM JADUAL_MK WHERE ") + otherRows)));
    // The fixture has what it is about: both terms, a stray code in neither, a room.
    QCOMPARE(rows.size(), 6);
    QCOMPARE(other.size(), 7);
    QVERIFY(!rows.join(QLatin1Char(' ')).contains(QStringLiteral("55520240")));
    QCOMPARE(rows.join(QLatin1Char(' ')).contains(QStringLiteral("|R1")), rooms);
    QCOMPARE(input.holidays, QList<QDate> {QDate(2024, 9, 21)});
    QCOMPARE(input.unavailable.size(), 1);
    QCOMPARE(input.unavailable.first().date, QDate(2024, 9, 14));
}

QTEST_GUILESS_MAIN(TestRowReader)
#include "test_row_reader.moc"
