// The database refuses what the kinds forbid, and each refusal reaches the
// user under the number the error report knows.
#include "data/database.h"
#include "data/db_error.h"
#include "data/error_text.h"
#include "data/sql.h"
#include "data/store.h"
#include "generate/fit_run.h"
#include "generate/generation_run.h"
#include "temp_database.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace rostela;

// Runs against a file or a server, whichever TempDatabase makes, and each slot starts from the
// same small store. The slots cover the column layout, the refused and accepted values, the
// contents of a new store, and the upgrade from versions 1 and 2; of the two upgrade slots, the
// one for the other kind of store skips itself.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnOrder_data();
    void columnOrder();
    void refusals_data();
    void refusals();
    void acceptsWhatTheFormsWrite();
    void emptyFileHasSessionsAndDefinitions();
    void olderFileUpgradedInPlace_data();
    void olderFileUpgradedInPlace();
    void olderServerDatabaseUpgradedInPlace_data();
    void olderServerDatabaseUpgradedInPlace();

private:
    // Held by pointer so that the upgrade slots can drop the store part way and open another in
    // its place.
    std::unique_ptr<TempDatabase> m_db;
};

// Qt Test calls this before each slot and before each data row. The rows are there to be collided
// with: the duplicate refusals insert the same course 101, lecturer 1, room R1 and pin 10120040/1
// again.
void TestSchema::init()
{
    m_db = std::make_unique<TempDatabase>();
    m_db->addCourse("101", "Kalkulus", "3", "1");
    m_db->addLecturer("1", "Budi");
    m_db->exec("INSERT INTO RUANG VALUES ('R1', 'Aula', 40)");
    m_db->exec("INSERT INTO JADUAL_KUNCI VALUES ('10120040', 1)");
}

// init() builds the new store before its assignment would free the old one, so the old one has to
// go here for the two not to overlap.
void TestSchema::cleanup()
{
    m_db.reset();
}

void TestSchema::columnOrder_data()
{
    // The forms read grid columns by position, so the order is part of the file.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("DOSEN") << "DOSEN"
                           << QStringList {
                                  "KODE_DN", "NAMA_DN", "ALAMAT_DN", "TEL_DN", "MOBILE_DN", "EMAIL_DN", "FOTO_DN"};
    QTest::newRow("MATA_KULIAH") << "MATA_KULIAH"
                                 << QStringList {
                                        "KODE_MK", "JENIS_MK", "NAMA_MK", "SKS_MK", "SEMESTER_MK", "PRASYARAT_MK1"};
    QTest::newRow("DITAWAR_MK") << "DITAWAR_MK"
                                << QStringList {
                                       "KODE_TAWAR", "TAHUN", "SEMESTER", "KODE_MK", "KODE_DN", "JUMLAH_MHS", "KELAS"};
    QTest::newRow("JADUAL_MK") << "JADUAL_MK" << QStringList {"KODE_TAWAR", "TANGGAL", "SESSION_KE", "PERTEMUAN_KE"};
    QTest::newRow("JADUAL_DN") << "JADUAL_DN"
                               << QStringList {"KODE_DN", "TAHUN", "SEMESTER", "TANGGAL_OFF", "SESSION_KE"};
    QTest::newRow("HARI_LIBUR") << "HARI_LIBUR" << QStringList {"TAHUN", "TANGGAL"};
    QTest::newRow("DEFINISI_UMUM") << "DEFINISI_UMUM" << QStringList {"DEF_UMUM1", "DEF_UMUM2"};
    QTest::newRow("SESSION_KULIAH") << "SESSION_KULIAH" << QStringList {"SESSION_KE", "MULAI", "SELESAI"};
    QTest::newRow("PROSES_JADUAL") << "PROSES_JADUAL"
                                   << QStringList {"TAHUN", "SEMESTER", "AWAL_KULIAH", "AKHIR_KULIAH", "WAKTU_PROSES"};
    QTest::newRow("RUANG") << "RUANG" << QStringList {"KODE_RUANG", "NAMA_RUANG", "KAPASITAS"};
    QTest::newRow("RUANG_OFF") << "RUANG_OFF" << QStringList {"KODE_RUANG", "TANGGAL_OFF"};
    QTest::newRow("JADUAL_RUANG") << "JADUAL_RUANG"
                                  << QStringList {"KODE_TAWAR", "TANGGAL", "SESSION_KE", "KODE_RUANG"};
    QTest::newRow("JADUAL_KUNCI") << "JADUAL_KUNCI" << QStringList {"KODE_TAWAR", "PERTEMUAN_KE"};
    QTest::newRow("VERSI_JADUAL") << "VERSI_JADUAL"
                                  << QStringList {"TAHUN", "SEMESTER", "VERSI_KE", "CATATAN", "WAKTU_TERBIT"};
    QTest::newRow("VERSI_JADUAL_MK") << "VERSI_JADUAL_MK"
                                     << QStringList {"TAHUN", "SEMESTER", "VERSI_KE", "KODE_TAWAR", "TANGGAL",
                                            "SESSION_KE", "PERTEMUAN_KE", "DIKUNCI", "KODE_RUANG", "KODE_MK",
                                            "KODE_DN"};
}

void TestSchema::columnOrder()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QCOMPARE(tableColumns(m_db->db(), table), columns);
    // These are the tables listed in the data rows; a table added to the schema changes this count
    // and needs a row there.
    QCOMPARE(m_db->tables().size(), 15);
    // A server's table carries the row identity after the columns of the file's first
    // version; a column added later comes after it, where an upgrade puts it.
    if (m_db->isServer()) {
        const int identity = m_db->db().record(table.toLower()).indexOf(QStringLiteral("rowid"));
        // DITAWAR_MK lists seven columns, and its identity stands at index 6, before the later
        // KELAS; DOSEN also lists seven and has it at index 7. The lists themselves leave the
        // identity out.
        QCOMPARE(identity, table == QLatin1String("DITAWAR_MK") ? columns.size() - 1 : columns.size());
    }
}

// Each row gives a statement, its values, the error number and the full text of the report. In
// these rows 2627 goes with a repeated key, 8152 with a text that is too long and 275 with a value
// its column's check refuses.
void TestSchema::refusals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("shown");

    // No column names are given, so the values follow the table's column order: code, kind, name,
    // credits, semester, prerequisite.
    const QString mk = "INSERT INTO MATA_KULIAH VALUES (?, ?, ?, ?, ?, ?)";
    const QString dn = "INSERT INTO DOSEN (KODE_DN, NAMA_DN) VALUES (?, ?)";
    const QString tawar = "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) VALUES "
                          "(?, ?, ?, ?, ?, ?)";
    const QString jadual = "INSERT INTO JADUAL_MK VALUES (?, ?, ?, ?)";
    const QString libur = "INSERT INTO HARI_LIBUR VALUES (?, ?)";
    const QString sesi = "INSERT INTO SESSION_KULIAH VALUES (?, ?, ?)";
    const QString tooLong = " pajang data melebihi batas!!!\r\n";
    // The check that refused, by the description the report gives of it.
    auto kind = [](const char *name) {
        // A check is named after its column: kind("SKS_MK") looks up kind_SKS_MK. A check without
        // a description shows up as such in the expected text instead of as an empty ending.
        const QString described = constraintDescription(QStringLiteral("kind_") + QLatin1String(name));
        return QStringLiteral("nomor ado error : 275\r\nketerangan : ")
            + (described.isEmpty() ? QStringLiteral("(no description)") : described);
    };

    QTest::newRow("duplicate course code") << mk << QVariantList {"101", "W", "X", "2", "1", {}} << 2627
                                           << " Kode mata kuliah sudah ada!!!\r\n";
    QTest::newRow("duplicate lecturer code") << dn << QVariantList {"1", "Ani"} << 2627 << " Kode dosen sudah ada!!!\r\n";
    // All seven are digits, so the length alone is at fault; six digits are accepted in
    // acceptsWhatTheFormsWrite().
    QTest::newRow("course code of 7") << mk << QVariantList {"1234567", "W", "X", "2", "1", {}} << 8152 << tooLong;
    QTest::newRow("kind of 4") << mk << QVariantList {"102", "WAJB", "X", "2", "1", {}} << 8152 << tooLong;
    QTest::newRow("name of 51") << mk << QVariantList {"102", "W", QString(51, 'a'), "2", "1", {}} << 8152 << tooLong;
    QTest::newRow("credits of 2 digits") << mk << QVariantList {"102", "W", "X", "12", "1", {}} << 8152 << tooLong;
    QTest::newRow("prerequisite of 7") << mk << QVariantList {"102", "W", "X", "2", "1", "1234567"} << 8152 << tooLong;
    QTest::newRow("offer code of 12") << tawar << QVariantList {"123456200401", "2004", "0", "101", "1", 5} << 8152
                                      << tooLong;
    QTest::newRow("course code with letter")
        << mk << QVariantList {"10a", "W", "X", "2", "1", {}} << 275 << kind("KODE_MK");
    // The key may not be empty, although the other texts of a course may.
    QTest::newRow("empty course code") << mk << QVariantList {"", "W", "X", "2", "1", {}} << 275 << kind("KODE_MK");
    QTest::newRow("credits a letter") << mk << QVariantList {"102", "W", "X", "x", "1", {}} << 275 << kind("SKS_MK");
    // Unlike a lecturer's name, a course name may be empty.
    QTest::newRow("empty lecturer name") << dn << QVariantList {"2", ""} << 275 << kind("NAMA_DN");
    QTest::newRow("semester digit 2") << tawar << QVariantList {"10120042", "2004", "2", "101", "1", 5} << 275
                                      << kind("SEMESTER");
    QTest::newRow("two-digit year") << tawar << QVariantList {"101040", "04", "0", "101", "1", 5} << 275
                                    << kind("TAHUN");
    // Both sides of the range are tried, 1000 and -1; 0 is accepted further down.
    QTest::newRow("students 1000") << tawar << QVariantList {"10120040", "2004", "0", "101", "1", 1000} << 275
                                   << kind("JUMLAH_MHS");
    QTest::newRow("students -1") << tawar << QVariantList {"10120040", "2004", "0", "101", "1", -1} << 275
                                 << kind("JUMLAH_MHS");
    // refusals() recognises this value and the "ab" of the definitions row by their text, because
    // a server rejects them for their type. Changing either here calls for the same change there.
    QTest::newRow("students as text") << tawar << QVariantList {"10120040", "2004", "0", "101", "1", "banyak"} << 275
                                      << kind("JUMLAH_MHS");
    QTest::newRow("date with time") << libur << QVariantList {"2004", "2004-09-04 10:00:00"} << 275 << kind("TANGGAL");
    QTest::newRow("date 30 February") << libur << QVariantList {"2004", "2004-02-30"} << 275 << kind("TANGGAL");
    // 2100 and 1900 divide by 100 but not by 400 and have no 29 February; 2000 does divide by 400,
    // and its 29 February is accepted below.
    QTest::newRow("date 29 February 2100") << libur << QVariantList {"2100", "2100-02-29"} << 275 << kind("TANGGAL");
    QTest::newRow("date 31 April") << libur << QVariantList {"2004", "2004-04-31"} << 275 << kind("TANGGAL");
    QTest::newRow("date 29 February 1900") << libur << QVariantList {"1900", "1900-02-29"} << 275 << kind("TANGGAL");
    // Ten characters with dashes in the fifth and eighth place, so a look at length and dashes
    // alone would let it pass; each remaining place has to be a digit.
    QTest::newRow("date with a dash for a digit") << libur << QVariantList {"2004", "2004-01-1-"} << 275
                                                  << kind("TANGGAL");
    QTest::newRow("date with a dash in the month") << libur << QVariantList {"2004", "2004-1--05"} << 275 << kind("TANGGAL");
    QTest::newRow("date with other digits") << libur << QVariantList {"2004", QString::fromUtf8("2004-01-Ù£Ù£")}
                                            << 275 << kind("TANGGAL");
    QTest::newRow("date in other order") << libur << QVariantList {"2004", "04/09/2004"} << 275 << kind("TANGGAL");
    QTest::newRow("session as word") << jadual << QVariantList {"10120040", "2004-09-04", "empat", 1} << 275
                                     << kind("SESSION_KE");
    QTest::newRow("time without leading zero") << sesi << QVariantList {"8", "9:00", "10:20"} << 275 << kind("MULAI");
    QTest::newRow("time 24:10") << sesi << QVariantList {"8", "24:10", "10:20"} << 275 << kind("MULAI");
    const QString ruang = "INSERT INTO RUANG VALUES (?, ?, ?)";
    QTest::newRow("duplicate room code") << ruang << QVariantList {"R1", "Aula", 40} << 2627
                                          << " Kode ruang sudah ada!!!\r\n";
    QTest::newRow("room code of 11") << ruang << QVariantList {"R1234567890", "A", 40} << 8152 << tooLong;
    QTest::newRow("room code with blank") << ruang << QVariantList {"R 2", "A", 40} << 275 << kind("KODE_RUANG");
    QTest::newRow("capacity 0") << ruang << QVariantList {"R2", "A", 0} << 275 << kind("KAPASITAS");
    // Spelled out because the shared offer statement has no KELAS. Two letters are refused here by
    // the column's check, with 275, and not as a text over its length.
    QTest::newRow("class of two letters")
        << QString("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS, KELAS)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?)")
        << QVariantList {"10120040", "2004", "0", "101", "1", 5, "AB"} << 275 << kind("KELAS");
    QTest::newRow("pin of meeting 0") << QString("INSERT INTO JADUAL_KUNCI VALUES (?, ?)")
                                      << QVariantList {"10120040", 0} << 275 << kind("PERTEMUAN_KE");
    QTest::newRow("duplicate pin") << QString("INSERT INTO JADUAL_KUNCI VALUES (?, ?)")
                                   << QVariantList {"10120040", 1} << 2627
                                   << " Data dengan kode yang sama sudah ada!!!\r\n";
    // The time is complete here, so the note is the one value to refuse; the next row turns this
    // round with a short note and a time lacking its seconds.
    QTest::newRow("version note of 201")
        << QString("INSERT INTO VERSI_JADUAL VALUES (?, ?, ?, ?, ?)")
        << QVariantList {"2004", "0", 1, QString(201, 'a'), "2004-09-10 08:00:00"} << 8152 << tooLong;
    QTest::newRow("version time without seconds")
        << QString("INSERT INTO VERSI_JADUAL VALUES (?, ?, ?, ?, ?)")
        << QVariantList {"2004", "0", 1, "catatan", "2004-09-10 08:00"} << 275 << kind("WAKTU_TERBIT");
    QTest::newRow("definitions as letters")
        << QString("INSERT INTO DEFINISI_UMUM VALUES (?, ?)") << QVariantList {"ab", 2} << 275 << kind("DEF_UMUM1");
}

// Runs one refused statement and checks it twice, as the exception and as the text built from
// connErrors(). Numbers 2627 and 8152 have to come out alike on both stores; for 275 a server has
// codes of its own.
void TestSchema::refusals()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(int, number);
    QFETCH(QString, shown);
    try {
        runSql(m_db->db(), sql, values);
        QFAIL("the database accepted it");
    } catch (const DbError &e) {
        QCOMPARE(connErrors(), e.errors());
        if (m_db->isServer() && number == 275) {
            // A server refuses by the same check under its own code, told in the same words;
            // a number column refuses text before any check runs.
            const QString described = shown.mid(shown.indexOf(QLatin1String("keterangan : ")) + 13);
            const bool typed = values.contains(QVariant(QStringLiteral("banyak")))
                || values.contains(QVariant(QStringLiteral("ab")));
            // The server's code is a text and goes into code, so the number stays 0: 22P02 is
            // PostgreSQL's answer to text it can't read as a number, 23514 to a failed check.
            QCOMPARE(e.number(), 0);
            QCOMPARE(e.errors().first().code, typed ? QStringLiteral("22P02") : QStringLiteral("23514"));
            const QString text = adoErrorsText(connErrors());
            QVERIFY2(text.startsWith(QStringLiteral("nomor ado error : ") + e.errors().first().code
                         + QStringLiteral("\r\nketerangan : ")),
                qPrintable(text));
            // The 13 characters of "keterangan : " were cut from the expected text to leave the
            // description. For the typed rows the words are the server's own, so just the head is
            // compared.
            if (!typed)
                QCOMPARE(text, QStringLiteral("nomor ado error : 23514\r\nketerangan : ") + described);
            return;
        }
        QCOMPARE(e.number(), number);
        QCOMPARE(adoErrorsText(connErrors()), shown);
    }
}

// runSql() throws on a refusal, so a statement that returns has passed; most of these need no
// comparison.
void TestSchema::acceptsWhatTheFormsWrite()
{
    // Empty optional texts, a null prerequisite, leap days, month ends and the whole-day session.
    runSql(m_db->db(), "INSERT INTO MATA_KULIAH VALUES (?, ?, ?, ?, ?, ?)", {"999999", "", "", "", "", {}});
    runSql(m_db->db(), "INSERT INTO HARI_LIBUR VALUES (?, ?)", {"2004", "2004-02-29"});
    runSql(m_db->db(), "INSERT INTO JADUAL_DN VALUES (?, ?, ?, ?, ?)", {"1", "2004", "1", "2004-12-31", "0"});
    runSql(m_db->db(), "INSERT INTO JADUAL_DN VALUES (?, ?, ?, ?, ?)", {"1", "2000", "1", "2000-02-29", "0"});
    runSql(m_db->db(), "INSERT INTO JADUAL_DN VALUES (?, ?, ?, ?, ?)", {"1", "2004", "1", "2004-04-30", "0"});
    runSql(m_db->db(),
        "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) VALUES (?, ?, ?, ?, ?, ?)",
        {"10120041", "2004", "1", "101", "1", 0});
    QCOMPARE(m_db->rows("SELECT KODE_MK, PRASYARAT_MK1 FROM MATA_KULIAH WHERE KODE_MK = '999999'"),
        QStringList {"999999|NULL"});
    QCOMPARE(m_db->rows("SELECT TANGGAL FROM HARI_LIBUR"), QStringList {"2004-02-29"});
}

void TestSchema::emptyFileHasSessionsAndDefinitions()
{
    // Seven sessions of 80 minutes, with gaps after the second, fourth and sixth.
    // generatedWithoutRooms() writes the same times into an older store, so a change to one needs
    // the other.
    QCOMPARE(m_db->rows("SELECT SESSION_KE, MULAI, SELESAI FROM SESSION_KULIAH ORDER BY rowid"),
        (QStringList {"1|09:00|10:20", "2|10:20|11:40", "3|12:40|14:00", "4|14:00|15:20", "5|15:40|17:00",
            "6|17:00|18:20", "7|18:40|20:00"}));
    QCOMPARE(m_db->rows("SELECT DEF_UMUM1, DEF_UMUM2 FROM DEFINISI_UMUM"), QStringList {"8|2"});
    QCOMPARE(m_db->schemaVersion(), 3);
}

namespace {

// Shows each row as one text, so whole results compare as lists. NULL becomes the word NULL to
// keep it apart from '': the old course reads 101|W|Kalkulus|3|1|NULL.
QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q = runSql(db, sql);
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

// The tables of the first version, each with the columns it had then.
const char *const kFirstTables[][2] = {{"DOSEN", "*"}, {"MATA_KULIAH", "*"},
    {"DITAWAR_MK", "KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS"}, {"JADUAL_MK", "*"}, {"JADUAL_DN", "*"},
    {"HARI_LIBUR", "*"}, {"DEFINISI_UMUM", "*"}, {"SESSION_KULIAH", "*"}};

// Every row of the tables the first version had, over the columns it had.
QStringList firstVersionRows(const QSqlDatabase &db)
{
    QStringList out;
    for (const auto &table : kFirstTables) {
        // Tables marked * get their columns by name, since a plain SELECT * on a server would
        // bring in the row identity. DITAWAR_MK names its first six columns, because an upgraded
        // table also has KELAS and would no longer match the rows read before.
        const QString columns = QLatin1String(table[1]) == QLatin1String("*")
            ? tableColumns(db, QLatin1String(table[0])).join(QLatin1String(", "))
            : QLatin1String(table[1]);
        // The table's name goes in front, as in JADUAL_MK:10120040|2004-03-06|4|1, so a difference
        // shows where it is; rowid order means the upgrade must also keep the rows in sequence.
        for (const QString &row :
            rowsOf(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, QLatin1String(table[0]))))
            out << QLatin1String(table[0]) + QLatin1Char(':') + row;
    }
    return out;
}

// Every table's columns, in order.
QStringList layout(const QSqlDatabase &db)
{
    QStringList out;
    for (const QString &table : storeTables())
        out << table + QLatin1Char(':') + tableColumns(db, table).join(QLatin1Char(','));
    return out;
}

// The rows of the tables later versions added: none in an upgraded file.
QStringList addedRows(const QSqlDatabase &db)
{
    QStringList out;
    for (const char *table :
        {"PROSES_JADUAL", "RUANG", "RUANG_OFF", "JADUAL_RUANG", "JADUAL_KUNCI", "VERSI_JADUAL", "VERSI_JADUAL_MK"})
        out << rowsOf(db, QStringLiteral("SELECT * FROM ") + QLatin1String(table));
    return out;
}

QString resourceText(const QString &path)
{
    schemaSql(); // registers the schema resource
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What a file of an earlier version holds: a course offered once and two timetable rows.
const char *const kOldRows[] = {"INSERT INTO MATA_KULIAH VALUES ('101', 'W', 'Kalkulus', '3', '1', NULL)",
    "INSERT INTO DITAWAR_MK VALUES ('10120040', '2004', '0', '101', '1', 30)",
    "INSERT INTO JADUAL_MK VALUES ('10120040', '2004-03-06', '4', 1)",
    "INSERT INTO JADUAL_MK VALUES ('10120040', '2004-03-06', '5', 1)",
    "INSERT INTO SESSION_KULIAH VALUES ('4', '14:00', '15:20')"};

// The old rows' course generated by both methods, as a store without rooms does it:
// its sessions, what the runs said, and whether any room was written.
QStringList generatedWithoutRooms(const QSqlDatabase &db)
{
    // Fills just what is lacking, so that the same steps serve both stores: an upgraded one has an
    // offer for lecturer 1 but no lecturer, a new one already has Ani.
    runSql(db, "INSERT INTO DOSEN (KODE_DN, NAMA_DN) SELECT '1', 'Ani' WHERE NOT EXISTS (SELECT 1 FROM DOSEN)");
    const char *const sessions[][3] = {{"1", "09:00", "10:20"}, {"2", "10:20", "11:40"}, {"3", "12:40", "14:00"},
        {"4", "14:00", "15:20"}, {"5", "15:40", "17:00"}, {"6", "17:00", "18:20"}, {"7", "18:40", "20:00"}};
    // arg() fills both places of %1. An older store begins with session 4, so its sessions lie in
    // the order 4, 1, 2, 3, 5, 6, 7, and the timetable still has to equal that of a new store.
    for (const auto &s : sessions)
        runSql(db,
            QStringLiteral("INSERT INTO SESSION_KULIAH (SESSION_KE, MULAI, SELESAI) SELECT '%1', '%2', '%3' WHERE NOT "
                           "EXISTS (SELECT 1 FROM SESSION_KULIAH WHERE SESSION_KE = '%1')")
                .arg(QLatin1String(s[0]), QLatin1String(s[1]), QLatin1String(s[2])));
    // Both dates are Saturdays, 16 weeks apart. The two timetable rows of an older store fall on
    // the first one, while a new store has none, and the results must still agree.
    const RunRequest request {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 26)};
    const char *const stored = "SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK ORDER BY 2, 3";
    QStringList out;
    const RunResult sequential = runGeneration(db, request);
    out << QStringLiteral("sequential %1, %2 findings").arg(sequential.done).arg(sequential.findings.size())
        << rowsOf(db, stored) << rowsOf(db, "SELECT count(*) FROM JADUAL_RUANG");
    // Starts on the timetable the sequential run has just stored, so swapping the two runs would
    // change what each begins with.
    const FitRunResult fit = runFitGeneration(db, request);
    out << QStringLiteral("fitted %1, %2 findings").arg(fit.run.done).arg(fit.run.findings.size())
        << rowsOf(db, stored) << rowsOf(db, "SELECT count(*) FROM JADUAL_RUANG");
    return out;
}

// The same course, lecturer and offer in a store made by this version.
QStringList generatedInANewStore()
{
    // Both callers close their own store first. The rows match those of an older store, and the
    // offer must get the same code 10120040, since the code is part of the compared rows.
    TempDatabase fresh;
    fresh.addCourse("101", "Kalkulus", "3", "1");
    fresh.addLecturer("1", "Ani");
    fresh.addOffer("101", "2004", "0", "1", 30);
    return generatedWithoutRooms(fresh.db());
}

} // namespace

void TestSchema::olderFileUpgradedInPlace_data()
{
    // Version 1 is the first schema alone, version 2 the same schema with the first upgrade script
    // run over it.
    QTest::addColumn<int>("version");
    QTest::newRow("version 1") << 1;
    QTest::newRow("version 2") << 2;
}

// A file of an earlier version opens as the current one: the new tables and columns
// as a new file has them, every old row as it was; a second opening changes nothing.
void TestSchema::olderFileUpgradedInPlace()
{
    if (m_db->isServer())
        QSKIP("a file's upgrade: the file run tests it");
    QFETCH(int, version);
    const QStringList freshLayout = layout(m_db->db());
    // sqlite_master keeps each CREATE statement as it was written, so the upgrade script has to
    // spell the new tables and indexes just as the schema does. DITAWAR_MK is not listed; its
    // layout and its new column are compared separately.
    const QString newTablesSql = QStringLiteral(
        "SELECT type, name, sql FROM sqlite_master WHERE tbl_name IN ('PROSES_JADUAL', 'RUANG', 'RUANG_OFF',"
        " 'JADUAL_RUANG', 'JADUAL_KUNCI', 'VERSI_JADUAL', 'VERSI_JADUAL_MK') ORDER BY name");
    const QStringList freshTables = rowsOf(m_db->db(), newTablesSql);
    m_db.reset();
    QTemporaryDir dir;
    const QString path = dir.filePath("rostela.mdb");
    QStringList before;
    {
        // Opened through Qt directly, because openDatabaseFile() would upgrade the file at once.
        // The block ends the handle's life before removeDatabase(), which Qt requires.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "old");
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QFile v1(QStringLiteral(SCHEMA_V1));
        QVERIFY(v1.open(QIODevice::ReadOnly));
        runScript(raw, QString::fromUtf8(v1.readAll()));
        if (version == 2)
            runScript(raw, resourceText(QStringLiteral(":/rostela/upgrade_2.sql")));
        // The offer is inserted without column names and with six values, which fits as long as
        // the table has no KELAS; that holds for both older versions.
        for (const char *sql : kOldRows)
            runSql(raw, sql);
        // Makes sure the file really is old, or the upgrade below would have nothing to do.
        QCOMPARE(rowsOf(raw, "PRAGMA user_version"), QStringList {QString::number(version)});
        before = firstVersionRows(raw);
        raw.close();
    }
    QSqlDatabase::removeDatabase("old");

    // The first opening upgrades; the second finds version 3 and must leave layout and rows alone.
    for (int opening = 1; opening <= 2; ++opening) {
        openDatabaseFile(path);
        const QSqlDatabase db = Conn_DB();
        QCOMPARE(rowsOf(db, "PRAGMA user_version"), QStringList {"3"});
        QCOMPARE(layout(db), freshLayout);
        QCOMPARE(rowsOf(db, newTablesSql), freshTables);
        QCOMPARE(firstVersionRows(db), before);
        QCOMPARE(addedRows(db), QStringList());
        // The old offer has no class, and the upgrade must not make one up.
        QCOMPARE(rowsOf(db, "SELECT KELAS FROM DITAWAR_MK"), QStringList {"NULL"});
        // The added column refuses what a new file refuses.
        QVERIFY_THROWS_EXCEPTION(DbError, runSql(db, "UPDATE DITAWAR_MK SET KELAS = 'AB'"));
        closeDatabase();
    }
    // Without rooms both methods give the timetable they give in a new file, and write no room.
    openDatabaseFile(path);
    const QStringList upgraded = generatedWithoutRooms(Conn_DB());
    closeDatabase();
    QCOMPARE(upgraded, generatedInANewStore());
    // Two stores that fail alike would pass the comparison above, so the success of the run is
    // checked by itself.
    QCOMPARE(upgraded.first(), QStringLiteral("sequential 1, 0 findings"));
    // Entry 0 is the message and 1 to 24 are timetable rows, which puts the count of JADUAL_RUANG
    // at index 25.
    QCOMPARE(upgraded.at(1 + 24), QStringLiteral("0"));
}

void TestSchema::olderServerDatabaseUpgradedInPlace_data()
{
    // Shares the version rows, so a version added there is tried on both kinds of store.
    olderFileUpgradedInPlace_data();
}

// A server database of an earlier version opens as the current one, the same way.
void TestSchema::olderServerDatabaseUpgradedInPlace()
{
    if (!m_db->isServer())
        QSKIP("a server database's upgrade: the server run tests it");
    QFETCH(int, version);
    const QStringList freshLayout = layout(m_db->db());
    // Functions live on in a server database, so the upgrade has to bring this one to the text a
    // new database has; the column layout would not show a difference.
    const char *const dateCheck = "SELECT pg_get_functiondef('rostela_iso_date'::regproc)";
    const QStringList freshDateCheck = rowsOf(m_db->db(), QString::fromLatin1(dateCheck));
    // Every index as a new database makes it, its kind included.
    const char *const indexes = "SELECT indexname || ': ' || indexdef FROM pg_indexes"
                                " WHERE schemaname = current_schema() ORDER BY indexname";
    const QStringList freshIndexes = rowsOf(m_db->db(), QString::fromLatin1(indexes));
    m_db.reset();
    const StoreLocation store = TestServer::instance().createDatabase(true);
    QStringList before;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("old"));
        raw.setHostName(store.host);
        raw.setPort(store.port);
        raw.setUserName(store.user);
        raw.setDatabaseName(store.name);
        QVERIFY(raw.open());
        QFile v1(QStringLiteral(SCHEMA_PG_V1));
        QVERIFY(v1.open(QIODevice::ReadOnly));
        runScript(raw, QString::fromUtf8(v1.readAll()));
        if (version == 2)
            runScript(raw, resourceText(QStringLiteral(":/rostela/upgrade_pg_2.sql")));
        for (const char *sql : kOldRows)
            runSql(raw, QString::fromLatin1(sql));
        QCOMPARE(storeSchemaVersion(raw), version);
        before = firstVersionRows(raw);
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    for (int opening = 1; opening <= 2; ++opening) {
        openStore(store, QString::fromLatin1(kConnName));
        const QSqlDatabase db = Conn_DB();
        QCOMPARE(storeSchemaVersion(db), 3);
        QCOMPARE(layout(db), freshLayout);
        QCOMPARE(rowsOf(db, QString::fromLatin1(dateCheck)), freshDateCheck);
        QCOMPARE(rowsOf(db, QString::fromLatin1(indexes)), freshIndexes);
        QCOMPARE(firstVersionRows(db), before);
        QCOMPARE(addedRows(db), QStringList());
        QVERIFY_THROWS_EXCEPTION(DbError, runSql(db, QStringLiteral("UPDATE DITAWAR_MK SET KELAS = 'AB'")));
        closeDatabase();
    }
    openStore(store, QString::fromLatin1(kConnName));
    const QStringList upgraded = generatedWithoutRooms(Conn_DB());
    closeDatabase();
    QCOMPARE(upgraded, generatedInANewStore());
    QCOMPARE(upgraded.first(), QStringLiteral("sequential 1, 0 findings"));
    QCOMPARE(upgraded.at(1 + 24), QStringLiteral("0"));
    // The store was closed above, as PostgreSQL refuses to drop a database that still has
    // connections.
    TestServer::instance().dropDatabase(store);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
