/*
 * Checks which typed-in course and lecturer records are refused, and that a refusal names the
 * right column and gives the exact message. The table-driven tests pass a lambda that answers
 * whether a code is stored, so the rules run there without a database. Qt Test calls course() and
 * lecturer() once per row of the matching _data() slot. The last test uses the overloads that take
 * a connection, where the stored codes come from a real table.
 */
#include "master/master_rules.h"
#include "temp_database.h"

#include <QSet>
#include <QTest>

using namespace rostela;

class TestMasterRules : public QObject {
    Q_OBJECT
private slots:
    void course_data();
    void course();
    void lecturer_data();
    void lecturer();
    void againstTheDatabase();
};

namespace {
// 101 and 102 are stored; the course under test is stored as `stored` (or new).
const QSet<QString> kCourses {QStringLiteral("101"), QStringLiteral("102")};
} // namespace

void TestMasterRules::course_data()
{
    // The order matters: course() fills CourseValues by position, so a row needs exactly these six
    // strings in this sequence.
    QTest::addColumn<QStringList>("values"); // code, kind, name, SKS, semester, prerequisite
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("column"); // empty: accepted
    QTest::addColumn<QString>("text");

    // A null string serves two purposes: as `stored` it means the record is new, and as `column`
    // or `text` it means no refusal is expected.
    const QString none;
    QTest::newRow("new course") << QStringList {"201", "W", "Basis Data", "3", "3", ""} << none << none << none;
    QTest::newRow("prerequisite stored") << QStringList {"201", "", "Basis Data", "3", "3", "101"} << none << none << none;
    // Both ends are accepted here: 0 is the lowest SKS and 8 is the highest semester.
    QTest::newRow("SKS 0: a course without lectures") << QStringList {"201", "W", "Skripsi", "0", "8", ""} << none
                                                       << none << none;
    // 101 is in kCourses, yet the record under test is 101 itself, so the duplicate check must
    // leave out the stored code.
    QTest::newRow("own code kept") << QStringList {"101", "W", "Kalkulus II", "3", "1", ""} << "101" << none << none;
    QTest::newRow("empty code") << QStringList {"", "W", "Basis Data", "3", "3", ""} << none << "KODE_MK"
                                << "Kode Mata Kuliah harus diisi.";
    QTest::newRow("code with letters") << QStringList {"20A", "W", "Basis Data", "3", "3", ""} << none << "KODE_MK"
                                       << "Kode Mata Kuliah hanya boleh berisi angka.";
    // Seven digits, one more than the limit, so an off-by-one in the length check would show.
    QTest::newRow("code too long") << QStringList {"1234567", "W", "Basis Data", "3", "3", ""} << none << "KODE_MK"
                                   << "Kode Mata Kuliah paling banyak 6 angka.";
    QTest::newRow("duplicate code of a new course")
        << QStringList {"102", "W", "Basis Data", "3", "3", ""} << none << "KODE_MK"
        << "Kode Mata Kuliah 102 sudah dipakai mata kuliah lain.";
    // Editing does not switch the duplicate check off: 101 may keep its own code but may not take
    // 102.
    QTest::newRow("code changed onto another course")
        << QStringList {"102", "W", "Kalkulus", "3", "1", ""} << "101" << "KODE_MK"
        << "Kode Mata Kuliah 102 sudah dipakai mata kuliah lain.";
    QTest::newRow("kind too long") << QStringList {"201", "WAJB", "Basis Data", "3", "3", ""} << none << "JENIS_MK"
                                   << "Jenis paling banyak 3 huruf.";
    // Three blanks count as no name, so testing for an empty string alone would let this row
    // through.
    QTest::newRow("blank name") << QStringList {"201", "W", "   ", "3", "3", ""} << none << "NAMA_MK"
                                << "Nama Mata Kuliah harus diisi.";
    QTest::newRow("name too long") << QStringList {"201", "W", QString(51, QLatin1Char('x')), "3", "3", ""} << none
                                   << "NAMA_MK" << "Nama Mata Kuliah paling banyak 50 huruf.";
    QTest::newRow("empty SKS") << QStringList {"201", "W", "Basis Data", "", "3", ""} << none << "SKS_MK"
                               << "Jumlah SKS harus satu angka, 0 sampai 9.";
    QTest::newRow("SKS a letter") << QStringList {"201", "W", "Basis Data", "x", "3", ""} << none << "SKS_MK"
                                  << "Jumlah SKS harus satu angka, 0 sampai 9.";
    // 9 is a valid single digit and would pass as SKS; the semester has its own upper limit of 8.
    QTest::newRow("semester beyond the programme")
        << QStringList {"201", "W", "Basis Data", "3", "9", ""} << none << "SEMESTER_MK"
        << "Distribusi Semester harus angka 1 sampai 8.";
    QTest::newRow("semester 0") << QStringList {"201", "W", "Basis Data", "3", "0", ""} << none << "SEMESTER_MK"
                                << "Distribusi Semester harus angka 1 sampai 8.";
    QTest::newRow("empty semester") << QStringList {"201", "W", "Basis Data", "3", "", ""} << none << "SEMESTER_MK"
                                    << "Distribusi Semester harus angka 1 sampai 8.";
    QTest::newRow("prerequisite naming no course")
        << QStringList {"201", "W", "Basis Data", "3", "3", "999"} << none << "PRASYARAT_MK1"
        << "Prasyarat 999 bukan kode mata kuliah yang tersimpan. Isi kode mata kuliah yang ada, atau kosongkan.";
    // 101 is a stored course, so the check that the prerequisite exists would accept it. Only a
    // separate comparison with the record's own code refuses it.
    QTest::newRow("prerequisite of itself") << QStringList {"101", "W", "Kalkulus", "3", "1", "101"} << "101"
                                            << "PRASYARAT_MK1"
                                            << "Mata kuliah tidak bisa menjadi prasyarat bagi dirinya sendiri.";
}

void TestMasterRules::course()
{
    QFETCH(QStringList, values);
    QFETCH(QString, stored);
    QFETCH(QString, column);
    QFETCH(QString, text);
    const CourseValues v {values[0], values[1], values[2], values[3], values[4], values[5]};
    // The lookup answers from kCourses, so 101 and 102 are the only codes that count as taken or
    // as a possible prerequisite.
    const auto refusal = courseRefusal(v, stored, [](const QString &code) { return kCourses.contains(code); });
    // Fails in both directions: when an expected refusal is missing and when a valid row is
    // refused. The column and text are then compared only if there is a refusal to read.
    QCOMPARE(refusal.has_value(), !column.isEmpty());
    if (refusal) {
        QCOMPARE(refusal->column, column);
        QCOMPARE(refusal->text, text);
    }
}

void TestMasterRules::lecturer_data()
{
    QTest::addColumn<QStringList>("values"); // code, name, address, telephone, mobile, e-mail, photo
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");

    const QString none;
    // A line break, brackets, letters in a phone number and an e-mail without @ must pass, because
    // these fields have no format rule.
    QTest::newRow("free text in the contact fields")
        << QStringList {"1099", "Dr. Sari", "Jl. Mawar 3\nBandung", "(022) 250-1234", "0812-555 (WA)", "sari di kampus",
               "sari.jpg"}
        << none << none << none;
    QTest::newRow("own code kept") << QStringList {"1003", "Budi", "", "", "", "", ""} << "1003" << none << none;
    QTest::newRow("empty code") << QStringList {"", "Budi", "", "", "", "", ""} << none << "KODE_DN"
                                << "Kode Dosen harus diisi.";
    // The blank sits between digits, so trimming the ends would not turn this into a valid code.
    QTest::newRow("code with a blank") << QStringList {"10 3", "Budi", "", "", "", "", ""} << none << "KODE_DN"
                                       << "Kode Dosen hanya boleh berisi angka.";
    QTest::newRow("duplicate code") << QStringList {"1003", "Budi", "", "", "", "", ""} << none << "KODE_DN"
                                    << "Kode Dosen 1003 sudah dipakai dosen lain.";
    QTest::newRow("code changed onto another lecturer")
        << QStringList {"1003", "Ani", "", "", "", "", ""} << "1004" << "KODE_DN"
        << "Kode Dosen 1003 sudah dipakai dosen lain.";
    QTest::newRow("blank name") << QStringList {"1099", " ", "", "", "", "", ""} << none << "NAMA_DN"
                                << "Nama Dosen harus diisi.";
    // Covers the forward slash; the next row covers the drive letter with backslashes.
    QTest::newRow("photo with a folder") << QStringList {"1099", "Budi", "", "", "", "", "../rostela.mdb"} << none
                                         << "FOTO_DN" << "Foto harus nama file di folder fotodosen, tanpa nama folder.";
    QTest::newRow("photo with a drive folder") << QStringList {"1099", "Budi", "", "", "", "", "C:\\foto\\b.jpg"}
                                               << none << "FOTO_DN"
                                               << "Foto harus nama file di folder fotodosen, tanpa nama folder.";
}

void TestMasterRules::lecturer()
{
    QFETCH(QStringList, values);
    QFETCH(QString, stored);
    QFETCH(QString, column);
    QFETCH(QString, text);
    const LecturerValues v {values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
    // Both codes are needed: 1003 is the one already taken, 1004 the record being edited in the
    // changed-code row.
    const QSet<QString> lecturers {QStringLiteral("1003"), QStringLiteral("1004")};
    const auto refusal = lecturerRefusal(v, stored, [&](const QString &code) { return lecturers.contains(code); });
    QCOMPARE(refusal.has_value(), !column.isEmpty());
    if (refusal) {
        QCOMPARE(refusal->column, column);
        QCOMPARE(refusal->text, text);
    }
}

void TestMasterRules::againstTheDatabase()
{
    TempDatabase db;
    db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
    const QSqlDatabase conn = db.db();
    QVERIFY(!courseRefusal(conn, {"201", "W", "Basis Data", "3", "3", "101"}, QString()));
    // 102 is in kCourses but was not added to this database. The refusal shows that this overload
    // reads the connection and not a fixed list.
    const auto unknown = courseRefusal(conn, {"201", "W", "Basis Data", "3", "3", "102"}, QString());
    // QVERIFY leaves the test on failure, so the next line never reads an empty optional.
    QVERIFY(unknown);
    QCOMPARE(unknown->column, QStringLiteral("PRASYARAT_MK1"));
    const auto taken = courseRefusal(conn, {"101", "W", "Basis Data", "3", "3", ""}, QString());
    QVERIFY(taken);
    QCOMPARE(taken->column, QStringLiteral("KODE_MK"));
    QVERIFY(lecturerRefusal(conn, {"1003", "Ani", "", "", "", "", ""}, QString()));
    // The same code as in the line above, now given as the stored one: renaming lecturer 1003 is
    // no duplicate.
    QVERIFY(!lecturerRefusal(conn, {"1003", "Budi Santoso", "", "", "", "", ""}, QStringLiteral("1003")));
    QVERIFY(!lecturerRefusal(conn, {"1099", "Ani", "", "", "", "", ""}, QString()));
}

// No widgets are created, so an application object without a GUI is enough. The .moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestMasterRules)
#include "test_master_rules.moc"
