// Lists brought in from CSV files and workbooks: what the preview says of each
// row, and what the database holds afterwards, on either store.
#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "import/csv_reader.h"
#include "import/import_preview.h"
#include "temp_database.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using namespace rostela;

// Lets QTest::addColumn and QFETCH carry an ImportKind in a QVariant. The macro has to stand
// outside every namespace and before the first use as a column type.
Q_DECLARE_METATYPE(rostela::ImportKind)

namespace {

// Takes bytes and not text, so that a byte order mark or Windows-1252 letters reach the file
// unchanged. A failed write gives an empty path. The same name in the same directory overwrites
// the earlier file, hence the name parameter for tests that need two.
QString writeCsv(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = QStringLiteral("list.csv"))
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // The file is closed, and its buffer written out, when f goes out of scope on return, before
    // the caller can read the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The way from file to preview with the columns matched by their headers alone, without a user's
// mapping. It stores nothing; a test passes the result to applyImport for that. An ImportError
// from any step reaches the caller, which the test for a missing column relies on. The term may
// stay empty for lists that do not belong to one, such as lecturers or rooms.
ImportPreview previewOf(const TempDatabase &db, ImportKind kind, const QString &path, const ImportTerm &term = {})
{
    const ImportTable table = readImportFile(path);
    return previewImport(db.db(), kind, table, matchHeaders(kind, table.headers), term);
}

QStringList outcomes(const ImportPreview &p)
{
    QStringList out;
    for (const PreviewRow &r : p.rows)
        out << QStringLiteral("%1 %2").arg(r.line).arg(outcomeText(r.outcome));
    return out;
}

// Offers and dates off carry no term in the files used here, so the tests pass it beside the file.
const ImportTerm kTerm2004Odd {QStringLiteral("2004"), QStringLiteral("0")};

// An exit code of -1 means the tool did not end normally; the data rows expect 0 or 1, so it
// cannot pass for a result.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real command line tool as a process of its own and waits for it, so its exit code and
// printed text are tested as a user meets them.
Run runTool(const TempDatabase &db, const QStringList &args)
{
    QProcess p;
    QStringList all {QStringLiteral("import")};
    // A server database is named by an option, a file database by its bare path.
    all << (db.isServer() ? QStringList {QStringLiteral("--database"), db.target()} : QStringList {db.path()});
    p.start(QStringLiteral(ROSTELA_DB_TOOL), all + args);
    // Two minutes at most. After kill() a second wait lets the process really end before its
    // output is read and the QProcess is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    Run r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The expected texts hold characters outside ASCII, such as the dash before a reason, so the
    // output has to be decoded as UTF-8.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

// Each test makes its own TempDatabase or temporary directory, or both, so the tests do not depend
// on one another's order. Only the default locale, set by initTestCase() before the first of them,
// is shared.
class TestImport : public QObject {
    Q_OBJECT
private slots:
    // As the program does at its start.
    void initTestCase() { QLocale::setDefault(programLocale(QLocale::system())); }
    void refusals_data();
    void refusals();
    void encodingsAndSeparators_data();
    void encodingsAndSeparators();
    void hugeCsvRefused_data();
    void hugeCsvRefused();
    void headersMatched_data();
    void headersMatched();
    void aMissingColumnIsNamed();
    void changedRowShownAndStored();
    void offersChangedAndNew();
    void unavailableAndHolidaysAlreadyThere();
    void roomsKeepTheirCapacityANumber();
    void oneFailedWriteStoresNothing();
    void changedByAnotherUserSincePreview();
    void workbookCellsAsTheFormsHoldThem();
    void templatesReadBack_data();
    void templatesReadBack();
    void toolAllOrNothing_data();
    void toolAllOrNothing();
};

// Each file ends with the row that has to be refused, since refusals() looks at the last row only.
// What counts as existing is set up there: lecturer 201, course 301, and 17 August 2004 as a
// holiday filed under 2003.
void TestImport::refusals_data()
{
    QTest::addColumn<ImportKind>("kind");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("reason");
    const auto L = ImportKind::Lecturers;
    const auto C = ImportKind::Courses;
    const auto O = ImportKind::Offers;
    const auto U = ImportKind::Unavailable;
    const auto H = ImportKind::Holidays;
    const QByteArray lecturers = "Kode Dosen;Nama Dosen\n";
    const QByteArray courses = "Kode MK;Nama Mata Kuliah;SKS;Semester;Prasyarat\n";
    const QByteArray offers = "Kode MK;Kode Dosen;Jumlah Mahasiswa\n";
    QTest::newRow("lecturer: missing code") << L << lecturers + ";Budi\n" << "Kode Dosen harus diisi.";
    QTest::newRow("lecturer: letters in the code")
        << L << lecturers + "D12;Budi\n" << "Kode Dosen hanya boleh berisi angka.";
    QTest::newRow("lecturer: missing name") << L << lecturers + "205;\n" << "Nama Dosen harus diisi.";
    QTest::newRow("lecturer: twice in the file")
        << L << lecturers + "205;Budi\n205;Budi Lagi\n" << "Sudah ada pada baris 2 berkas ini.";
    QTest::newRow("course: letters in SKS") << C << courses + "305;Statistika;tiga;2;\n" << "Jumlah SKS harus satu angka, 0 sampai 9.";
    QTest::newRow("course: SKS of two digits") << C << courses + "305;Statistika;12;2;\n" << "Jumlah SKS harus satu angka, 0 sampai 9.";
    QTest::newRow("course: letters in the semester")
        << C << courses + "305;Statistika;3;II;\n" << "Distribusi Semester harus angka 1 sampai 8.";
    QTest::newRow("course: a semester the programme lacks")
        << C << courses + "305;Statistika;3;9;\n" << "Distribusi Semester harus angka 1 sampai 8.";
    QTest::newRow("course: a prerequisite refused in the same file")
        << C << courses + "306;Aljabar;x;1;\n305;Statistika;3;2;306\n"
        << "Prasyarat 306 bukan kode mata kuliah yang tersimpan. Isi kode mata kuliah yang ada, atau kosongkan.";
    QTest::newRow("course: code of seven digits")
        << C << courses + "1234567;Statistika;3;2;\n" << "Kode Mata Kuliah paling banyak 6 angka.";
    // 51 letters, one more than allowed.
    QTest::newRow("course: name longer than 50")
        << C << courses + "305;" + QByteArray(51, 'x') + ";3;2;\n" << "Nama Mata Kuliah paling banyak 50 huruf.";
    QTest::newRow("course: missing name") << C << courses + "305;;3;2;\n" << "Nama Mata Kuliah harus diisi.";
    QTest::newRow("course: unknown prerequisite")
        << C << courses + "305;Statistika;3;2;999\n"
        << "Prasyarat 999 bukan kode mata kuliah yang tersimpan. Isi kode mata kuliah yang ada, atau kosongkan.";
    // 305 is not stored either, but naming itself has a reason of its own, which has to win over
    // the one for an unknown prerequisite.
    QTest::newRow("course: its own prerequisite")
        << C << courses + "305;Statistika;3;2;305\n" << "Mata kuliah tidak bisa menjadi prasyarat bagi dirinya sendiri.";
    // Lecturer 201 exists, so the course is the only thing missing; the next row turns this round
    // with course 301 and lecturer 299.
    QTest::newRow("offer: a course that does not exist")
        << O << offers + "399;201;30\n" << "Mata kuliah dengan kode 399 tidak ada.";
    QTest::newRow("offer: a lecturer that does not exist")
        << O << offers + "301;299;30\n" << "Dosen dengan kode 299 tidak ada.";
    QTest::newRow("offer: letters in the student count")
        << O << offers + "301;201;tiga puluh\n" << "Jumlah mahasiswa harus bilangan bulat dari 0 sampai 999.";
    // The first number above the range of 0 to 999.
    QTest::newRow("offer: a thousand students")
        << O << offers + "301;201;1000\n" << "Jumlah mahasiswa harus bilangan bulat dari 0 sampai 999.";
    // The student counts differ, yet the row is a repeat: the course, in the same term and without
    // a class, is what counts.
    QTest::newRow("offer: twice in the file")
        << O << offers + "301;201;30\n301;201;35\n" << "Sudah ada pada baris 2 berkas ini.";
    // One day before the range, which begins on 1 January of the term's year, here 2004.
    QTest::newRow("unavailable: a date before the term's year")
        << U << QByteArray("Kode Dosen;Tanggal\n201;31/12/2003\n")
        << "Tanggal 31/12/2003 di luar masa yang dapat dipilih (1 Januari 2004 sampai 31 Desember 2050).";
    // Written like a date, but February has no 31st; it must be refused and not carried over into
    // March.
    QTest::newRow("unavailable: a date the calendar lacks")
        << U << QByteArray("Kode Dosen;Tanggal\n201;31/02/2004\n")
        << "Tanggal berhalangan harus tanggal yang ada di kalender.";
    // The file asks for the year 2004, while refusals() stores the same date under 2003. The
    // reason names the year that already holds it.
    QTest::newRow("holiday: filed under another year already")
        << H << QByteArray("Tanggal;Tahun\n2004-08-17;2004\n")
        << "Tanggal 17 Agu 2004 sudah tercatat sebagai hari LIBUR tahun 2003.";
    const QByteArray rooms = "Kode Ruang;Nama Ruang;Kapasitas\n";
    QTest::newRow("room: a blank in the code")
        << ImportKind::Rooms << rooms + "R 101;Lab;40\n" << "Kode ruang harus diisi dan hanya berisi huruf dan angka.";
    // An R and ten digits, one character over the limit.
    QTest::newRow("room: code of eleven characters")
        << ImportKind::Rooms << rooms + "R1234567890;Lab;40\n" << "Kode ruang paling banyak 10 karakter.";
    QTest::newRow("room: no seats") << ImportKind::Rooms << rooms + "R101;Lab;0\n"
                                    << "Kapasitas ruang harus bilangan bulat dari 1 sampai 999.";
    QTest::newRow("room: no capacity") << ImportKind::Rooms << rooms + "R101;Lab;\n" << "Kapasitas ruang harus diisi.";
    QTest::newRow("holiday: no date") << H << QByteArray("Tanggal;Keterangan\nbesok;Libur\n")
                                      << "Tanggal harus tanggal yang ada di kalender.";
}

// One refused row each, with the reason the forms and the database give.
void TestImport::refusals()
{
    QFETCH(ImportKind, kind);
    QFETCH(QByteArray, csv);
    QFETCH(QString, reason);
    TempDatabase db;
    // The records the data rows lean on. Without them an offer would be refused for a missing
    // course or lecturer before the fault meant to be tested.
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    db.addCourse(QStringLiteral("301"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("1"));
    db.addHoliday(QStringLiteral("2003"), QStringLiteral("2004-08-17"));
    QTemporaryDir dir;
    // The term is passed for every kind, also for those that do not need one, so one function
    // serves all rows.
    const ImportPreview p = previewOf(db, kind, writeCsv(dir, csv), kTerm2004Odd);
    // Checked first because last() must not be called on an empty list.
    QVERIFY(!p.rows.isEmpty());
    // Earlier rows in a file may only prepare the refusal, as the first of two equal codes does,
    // so they are not judged here.
    const PreviewRow &last = p.rows.last();
    QCOMPARE(outcomeText(last.outcome), QStringLiteral("ditolak"));
    QCOMPARE(last.reason, reason);
}

// Each row gives the raw bytes, the format the reader should recognise in them and the name that
// should end up stored.
void TestImport::encodingsAndSeparators_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    // The comma inside the quotes belongs to the name and must not split the field.
    QTest::newRow("UTF-8, comma") << QByteArray("Kode Dosen,Nama Dosen\r\n201,\"Ñoman, S.Kom\"\r\n")
                                  << "CSV, UTF-8, pemisah koma (,)" << QString::fromUtf8("Ñoman, S.Kom");
    // A hex escape takes in every hex digit that follows it. This one ends properly because K is
    // none; a header beginning with A to F would need the literal split after the mark.
    QTest::newRow("UTF-8 with BOM, semicolon") << QByteArray("\xEF\xBB\xBFKode Dosen;Nama Dosen\n201;Ñoman\n")
                                               << "CSV, UTF-8 (BOM), pemisah titik koma (;)" << QString::fromUtf8("Ñoman");
    // D1 followed by a plain letter is not valid UTF-8, so the bytes have to be read as
    // Windows-1252, where D1, 96 and 80 are Ñ, the en dash and the euro sign.
    QTest::newRow("Windows-1252, semicolon") << QByteArray("Kode Dosen;Nama Dosen\n201;\xD1oman \x96 \x80\n")
                                             << "CSV, Windows-1252, pemisah titik koma (;)"
                                             << QString::fromUtf8("Ñoman – €");
    // The address holds doubled quotes, the separator and a line break, all inside one quoted
    // field.
    QTest::newRow("a quoted line break and quotes") << QByteArray("Kode Dosen;Nama Dosen;Alamat\n201;Ani;\"Jl. \"\"Mawar\"\";\n2\"\n")
                                                    << "CSV, UTF-8, pemisah titik koma (;)" << "Ani";
}

// Follows one lecturer from the bytes of a file into the database, so a wrong decoding shows in
// the stored name and not only in the reported format.
void TestImport::encodingsAndSeparators()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(QString, name);
    TempDatabase db;
    QTemporaryDir dir;
    const QString path = writeCsv(dir, bytes);
    QCOMPARE(readImportFile(path).format, format);
    ImportPreview p = previewOf(db, ImportKind::Lecturers, path);
    // One row, also for the address that runs over two lines: the break inside quotes does not
    // begin a new record.
    QCOMPARE(outcomes(p), QStringList {QStringLiteral("2 baru")});
    applyImport(db.db(), p);
    QCOMPARE(db.scalar(QStringLiteral("SELECT NAMA_DN FROM DOSEN WHERE KODE_DN = '201'")).toString(), name);
    // Only one data row has an address column. The doubled quotes come back as single ones, and
    // the semicolon and the line break are kept.
    if (bytes.contains("Alamat"))
        QCOMPARE(db.scalar(QStringLiteral("SELECT ALAMAT_DN FROM DOSEN")).toString(),
            QStringLiteral("Jl. \"Mawar\";\n2"));
}

void TestImport::hugeCsvRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Far over the limit of 50000 rows, though the lines hold no data.
    QTest::newRow("a million blank lines") << QByteArray("Kode Dosen;Nama Dosen\n") + QByteArray(1000000, '\n');
    // Breaks the other limit, 512 columns, in a single row. Both files get the same message, which
    // names both limits.
    QTest::newRow("a row of a million fields") << QByteArray("Kode Dosen;Nama Dosen\n201") + QByteArray(1000000, ';');
}

// Each row and field costs memory, so a file made of separators alone is bounded too.
void TestImport::hugeCsvRefused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    // The reader itself has to throw; reaching QFAIL means that it returned a table.
    try {
        readImportFile(writeCsv(dir, bytes));
        QFAIL("a list beyond every bound was read");
    } catch (const ImportError &e) {
        QCOMPARE(e.text(), QStringLiteral("Berkas ini terlalu besar: daftar yang dapat diimpor memuat paling banyak 50000 "
                                          "baris dan 512 kolom."));
    }
}

// An expected text holds the header found for each of three fields, in a fixed order, with an
// empty place for a field without a column.
void TestImport::headersMatched_data()
{
    QTest::addColumn<QString>("headers");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("expected"); // header of each field, KODE_DN then NAMA_DN then MOBILE_DN
    QTest::newRow("the table's own names") << "KODE_DN;NAMA_DN;MOBILE_DN" << "" << "KODE_DN|NAMA_DN|MOBILE_DN";
    QTest::newRow("Indonesian forms") << "NIDN;Nama;No. HP" << "" << "NIDN|Nama|No. HP";
    // Case, accents, blanks and hyphens do not count in the match. The expected text still has the
    // header as written, since it is looked up by position and not rebuilt.
    QTest::newRow("case, blanks and accents") << " kode  dosen ;NÁMA-DÓSEN;hp" << "" << " kode  dosen |NÁMA-DÓSEN|hp";
    // The map names the field by its label and points it to "ID"; the other two columns are found
    // by their headers.
    QTest::newRow("a column the user names") << "ID;Nama Lengkap;Ponsel" << "Kode Dosen=ID" << "ID|Nama Lengkap|Ponsel";
    // "-" takes a column away from a field that would otherwise get it: HP is a known header for
    // the mobile number.
    QTest::newRow("a column the user leaves out") << "Kode Dosen;Nama Dosen;HP" << "No. Mobile=-"
                                                  << "Kode Dosen|Nama Dosen|";
    // NIDN alone would match the code, as in the second row, but the user's choice wins. The field
    // can be named by its database column as well as by its label, and the mobile number stays
    // empty because no header fits it.
    QTest::newRow("a mapping moves a column") << "Kode;NIDN;Nama" << "KODE_DN=Kode" << "Kode|Nama|";
}

void TestImport::headersMatched()
{
    QFETCH(QString, headers);
    QFETCH(QString, map);
    QFETCH(QString, expected);
    const QStringList h = headers.split(QLatin1Char(';'));
    // The automatic match comes first and the user's map is laid over it, so a map needs to name
    // only the fields it changes.
    const ColumnMap m = applyMapText(ImportKind::Lecturers, h, matchHeaders(ImportKind::Lecturers, h), map);
    QStringList found;
    for (const char *column : {"KODE_DN", "NAMA_DN", "MOBILE_DN"}) {
        // -1 marks a field without a column. The default of 0 would be taken for the first column.
        const int c = m.value(QString::fromLatin1(column), -1);
        found << (c < 0 ? QString() : h.at(c));
    }
    QCOMPARE(found.join(QLatin1Char('|')), expected);
}

void TestImport::aMissingColumnIsNamed()
{
    TempDatabase db;
    QTemporaryDir dir;
    try {
        // Without the SKS column the whole list is turned away with one message, not row by row.
        // The message uses the field's label, "Jumlah SKS", as the user sees it.
        previewOf(db, ImportKind::Courses, writeCsv(dir, "Kode MK;Nama Mata Kuliah;Semester\n301;Basis Data;1\n"));
        QFAIL("a list without its SKS column was previewed");
    } catch (const ImportError &e) {
        QCOMPARE(e.text(), QStringLiteral("Kolom berikut tidak ditemukan di berkas: Jumlah SKS. Pilih kolom berkas "
                                          "untuknya."));
    }
    try {
        // "Ruang" is no field of a course list, so the map is refused although the column A
        // exists.
        applyMapText(ImportKind::Courses, {QStringLiteral("A")}, {}, QStringLiteral("Ruang=A"));
        QFAIL("an unknown field was mapped");
    } catch (const ImportError &e) {
        // Only the beginning is compared, which leaves the rest of the message free to change.
        QVERIFY2(e.text().startsWith(QStringLiteral("Kolom \"Ruang\" tidak dikenal")), qPrintable(e.text()));
    }
}

// A changed lecturer shows each changed field with its old and new value; a blank
// cell keeps what is stored; the save writes the change and the new lecturer.
void TestImport::changedRowShownAndStored()
{
    TempDatabase db;
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    // addLecturer() is given only a code and a name, so the values that the blank cells must not
    // erase are written here.
    db.exec(QStringLiteral("UPDATE DOSEN SET EMAIL_DN = 'ani@kampus.ac.id', TEL_DN = '111' WHERE KODE_DN = '201'"));
    db.addLecturer(QStringLiteral("203"), QStringLiteral("Citra"));
    QTemporaryDir dir;
    // 201 has a new name, the same telephone and a blank e-mail; 202 is not stored yet; 203
    // repeats its name and leaves the rest blank, which makes it unchanged.
    ImportPreview p = previewOf(db, ImportKind::Lecturers,
        writeCsv(dir, "Kode Dosen;Nama Dosen;Telp;Email\n201;Ani Rahma;111;\n202;Budi;222;\n203;Citra;;\n"));
    QCOMPARE(outcomes(p), (QStringList {QStringLiteral("2 diubah"), QStringLiteral("3 baru"),
                              QStringLiteral("4 tidak berubah")}));
    // Just the name: neither the equal telephone nor the blank e-mail counts as a change.
    QCOMPARE(p.rows.at(0).changes.size(), 1);
    QCOMPARE(previewLineText(p.rows.at(0)), QStringLiteral("Baris 2: diubah 201 Ani Rahma (Nama Dosen: Ani → Ani Rahma)"));
    // The unchanged row is in none of the three counts, so they add up to 2 for a file of 3 rows.
    QCOMPARE(p.summary(), QStringLiteral("1 baru, 1 diubah, 0 ditolak"));
    // Still the old records: the preview alone must not write.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN ORDER BY KODE_DN")),
        (QStringList {QStringLiteral("201|Ani"), QStringLiteral("203|Citra")}));
    applyImport(db.db(), p);
    // The e-mail of 201 has survived its blank cell. For the new lecturer a blank is stored as
    // NULL, as the list shows, and not as an empty text.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN, TEL_DN, EMAIL_DN FROM DOSEN ORDER BY KODE_DN")),
        (QStringList {QStringLiteral("201|Ani Rahma|111|ani@kampus.ac.id"), QStringLiteral("202|Budi|222|NULL"),
            QStringLiteral("203|Citra|NULL|NULL")}));
}

void TestImport::offersChangedAndNew()
{
    TempDatabase db;
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("202"), QStringLiteral("Budi"));
    db.addCourse(QStringLiteral("301"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("302"), QStringLiteral("Jaringan"), QStringLiteral("2"), QStringLiteral("3"));
    db.addOffer(QStringLiteral("301"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("201"), 30);
    // The same course in the other half of the year. It has to come through the import untouched,
    // which shows that the term is part of what identifies an offer.
    db.addOffer(QStringLiteral("301"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("201"), 30);
    QTemporaryDir dir;
    ImportPreview p = previewOf(db, ImportKind::Offers,
        writeCsv(dir, "KODE_MK,KODE_DN,JUMLAH_MHS,Kelas\n301,202,045,\n302,201,25,\n301,201,20,b\n301,201,21,BB\n"),
        kTerm2004Odd);
    QCOMPARE(outcomes(p), (QStringList {QStringLiteral("2 diubah"), QStringLiteral("3 baru"), QStringLiteral("4 baru"),
                              QStringLiteral("5 ditolak")}));
    QCOMPARE(p.rows.at(3).reason, QStringLiteral("Kelas harus satu huruf besar (A sampai Z)."));
    // The lecturers are shown by name, although the file and the table hold their codes.
    QCOMPARE(previewLineText(p.rows.at(0)),
        QStringLiteral("Baris 2: diubah 301 Basis Data (Dosen: Ani → Budi; Jumlah Mahasiswa: 30 → 45)"));
    applyImport(db.db(), p);
    // A class has a code of its own, as the offered-courses window gives it.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS, KELAS FROM DITAWAR_MK"
                                    " ORDER BY KODE_TAWAR")),
        (QStringList {QStringLiteral("3010220040|2004|0|301|201|20|B"), QStringLiteral("30120040|2004|0|301|202|45|NULL"),
            QStringLiteral("30120041|2004|1|301|201|30|NULL"), QStringLiteral("30220040|2004|0|302|201|25|NULL")}));
}

void TestImport::unavailableAndHolidaysAlreadyThere()
{
    TempDatabase db;
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    // Filed under another term than the one imported for. The lecturer and the date decide whether
    // it is already there, not the term.
    db.addUnavailable(QStringLiteral("201"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("2004-03-05"));
    db.addHoliday(QStringLiteral("2004"), QStringLiteral("2004-08-17"));
    QTemporaryDir dir;
    // Two spellings of a date, day first in digits and with the month's Indonesian name. Each list
    // in this test has a file name of its own because both share the directory.
    ImportPreview u = previewOf(db, ImportKind::Unavailable,
        writeCsv(dir, "Kode Dosen;Tanggal Berhalangan\n201;5/3/2004\n201;6 Maret 2004\n", QStringLiteral("u.csv")),
        kTerm2004Odd);
    QCOMPARE(outcomes(u), (QStringList {QStringLiteral("2 tidak berubah"), QStringLiteral("3 baru")}));
    applyImport(db.db(), u);
    // The first record is still filed under 2003 and 1; an unchanged row is not moved to the term
    // of the import. Only the new date carries 2004 and 0.
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM JADUAL_DN ORDER BY TANGGAL_OFF")),
        (QStringList {QStringLiteral("201|2003|1|2004-03-05|0"), QStringLiteral("201|2004|0|2004-03-06|0")}));

    // Without a year the date's own year files a holiday.
    ImportPreview h = previewOf(db, ImportKind::Holidays,
        writeCsv(dir, "Tanggal Libur\n17-08-2004\n25 Des 2004\n", QStringLiteral("h.csv")));
    // 17-08-2004 is the stored 2004-08-17 in another spelling, and "Des" is understood as
    // December.
    QCOMPARE(outcomes(h), (QStringList {QStringLiteral("2 tidak berubah"), QStringLiteral("3 baru")}));
    applyImport(db.db(), h);
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM HARI_LIBUR ORDER BY TANGGAL")),
        (QStringList {QStringLiteral("2004|2004-08-17"), QStringLiteral("2004|2004-12-25")}));
}

void TestImport::roomsKeepTheirCapacityANumber()
{
    TempDatabase db;
    // Capacity 40 as a number, to be compared below with the text "040" from the file.
    db.exec(QStringLiteral("INSERT INTO RUANG (KODE_RUANG, NAMA_RUANG, KAPASITAS) VALUES ('R101', 'Lab', 40)"));
    QTemporaryDir dir;
    // The headers are other names for the three fields, found without a map.
    ImportPreview p
        = previewOf(db, ImportKind::Rooms, writeCsv(dir, "Ruang;Nama Ruangan;Daya Tampung\nR101;Lab Komputer;040\nA2;Aula;120\n"));
    QCOMPARE(outcomes(p), (QStringList {QStringLiteral("2 diubah"), QStringLiteral("3 baru")}));
    // Only the name is listed: "040" and 40 are the same capacity, so the leading zero is no
    // change.
    QCOMPARE(previewLineText(p.rows.at(0)), QStringLiteral("Baris 2: diubah R101 Lab Komputer (Nama Ruang: Lab → Lab Komputer)"));
    applyImport(db.db(), p);
    // typeOf() supplies the expression that asks the store in use for the type of the value. Both
    // the changed and the new room must hold an integer, not the text from the file.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_RUANG, NAMA_RUANG, KAPASITAS, %1 FROM RUANG ORDER BY KODE_RUANG")
                         .arg(db.typeOf(QStringLiteral("KAPASITAS")))),
        (QStringList {QStringLiteral("A2|Aula|120|integer"), QStringLiteral("R101|Lab Komputer|40|integer")}));
}

// All the accepted rows or none: a write the database refuses midway leaves nothing.
void TestImport::oneFailedWriteStoresNothing()
{
    TempDatabase db;
    db.addCourse(QStringLiteral("301"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("1"));
    QTemporaryDir dir;
    ImportPreview p = previewOf(db, ImportKind::Courses,
        writeCsv(dir, "Kode MK;Nama MK;SKS;Semester\n301;Basis Data Lanjut;3;1\n302;Jaringan;2;3\n303;Grafika;2;5\n"));
    // The preview finds nothing to refuse, so the failure comes only while the rows are being
    // written.
    QCOMPARE(p.summary(), QStringLiteral("2 baru, 1 diubah, 0 ditolak"));
    // Makes the database refuse the insert of 303, the last row. By then the change to 301 and the
    // new 302 may already be written, and both have to be taken back.
    db.refuseWrites(QStringLiteral("full_disk"), QStringLiteral("INSERT"), QStringLiteral("MATA_KULIAH"),
        QStringLiteral("disk penuh"), QStringLiteral("NEW.KODE_MK = '303'"));
    try {
        applyImport(db.db(), p);
        QFAIL("a refused write went unreported");
    } catch (const DbError &e) {
        QVERIFY2(e.description().contains(QStringLiteral("disk penuh")), qPrintable(e.description()));
    }
    // 301 has its old name again and 302 is absent.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_MK, NAMA_MK FROM MATA_KULIAH ORDER BY KODE_MK")),
        QStringList {QStringLiteral("301|Basis Data")});

    // The offers' own store code opens a transaction of its own; inside the import's it joins it.
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    // The failed import left no 302 behind, so it is added here for the offers to refer to. The
    // refusal set up above concerns only 303 and does not hinder this.
    db.addCourse(QStringLiteral("302"), QStringLiteral("Jaringan"), QStringLiteral("2"), QStringLiteral("3"));
    // The offer of 301 comes first in the file and is accepted; the one of 302 fails.
    db.refuseWrites(QStringLiteral("no_offer"), QStringLiteral("INSERT"), QStringLiteral("DITAWAR_MK"),
        QStringLiteral("disk penuh"), QStringLiteral("NEW.KODE_MK = '302'"));
    ImportPreview offers = previewOf(db, ImportKind::Offers,
        writeCsv(dir, "Kode MK;Kode Dosen;Jumlah Mahasiswa\n301;201;30\n302;201;30\n", QStringLiteral("o.csv")),
        kTerm2004Odd);
    QCOMPARE(offers.summary(), QStringLiteral("2 baru, 0 diubah, 0 ditolak"));
    try {
        applyImport(db.db(), offers);
        QFAIL("a refused offer went unreported");
    } catch (const DbError &e) {
        QVERIFY2(e.description().contains(QStringLiteral("disk penuh")), qPrintable(e.description()));
    }
    // None at all: had the first offer been committed in a transaction of its own, it would still
    // be here.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DITAWAR_MK")).toInt(), 0);
}

// A record another user saved after the preview is not written over, and the rest waits with it.
void TestImport::changedByAnotherUserSincePreview()
{
    TempDatabase db;
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    QTemporaryDir dir;
    // The new lecturer stands first in the file, so a save in file order has already written 202
    // when it comes to the changed 201.
    ImportPreview p
        = previewOf(db, ImportKind::Lecturers, writeCsv(dir, "Kode Dosen;Nama Dosen\n202;Budi\n201;Ani Rahma\n"));
    QCOMPARE(p.summary(), QStringLiteral("1 baru, 1 diubah, 0 ditolak"));
    // A second connection to the same database plays the other user, between the preview and the
    // save.
    db.open(QStringLiteral("other"));
    {
        // The handle and the query live in a block of their own, so that both are gone before the
        // connection is closed; Qt requires that nothing still uses a connection when it is
        // removed.
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"));
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("UPDATE DOSEN SET NAMA_DN = 'Ani Wulandari' WHERE KODE_DN = '201'")));
    }
    closeDatabase(QStringLiteral("other"));
    try {
        applyImport(db.db(), p);
        QFAIL("a record changed since the preview was written over");
    } catch (const DbError &e) {
        // Compared by number, so that a conflict cannot be mistaken for some other database error.
        QCOMPARE(e.number(), qint32(ErrRowChanged));
    }
    // The other user's name stands, and 202 was not kept although nothing was wrong with it.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN ORDER BY KODE_DN")),
        QStringList {QStringLiteral("201|Ani Wulandari")});
}

// Numbers and dates in a workbook become the texts a form's box would hold.
void TestImport::workbookCellsAsTheFormsHoldThem()
{
    TempDatabase db;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mk.xlsx"));
    // The library takes a file name as bytes, so the path is first put into the encoding of the
    // file system.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(book, "MK");
    const char *headers[] = {"KODE_MK", "NAMA_MK", "SKS", "SEMESTER", "PRASYARAT"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), headers[c], nullptr);
    // A numeric cell has to become the text "101", without decimals, to serve as a code.
    worksheet_write_number(ws, 1, 0, 101, nullptr);
    worksheet_write_string(ws, 1, 1, "Kalkulus", nullptr);
    worksheet_write_number(ws, 1, 2, 3, nullptr);
    worksheet_write_number(ws, 1, 3, 1, nullptr);
    // A text cell, so the leading zero is part of the code.
    worksheet_write_string(ws, 2, 0, "0102", nullptr);
    worksheet_write_string(ws, 2, 1, "Kalkulus II", nullptr);
    // Must be refused as it is, neither rounded nor cut to one digit.
    worksheet_write_number(ws, 2, 2, 2.5, nullptr);
    worksheet_write_number(ws, 2, 3, 2, nullptr);
    // A number pointing to the course that row 1 adds; the refusal of this row must come from its
    // SKS alone.
    worksheet_write_number(ws, 2, 4, 101, nullptr);
    worksheet_write_string(ws, 3, 0, "0103", nullptr);
    worksheet_write_string(ws, 3, 1, "Kalkulus III", nullptr);
    worksheet_write_number(ws, 3, 2, 3, nullptr);
    worksheet_write_number(ws, 3, 3, 3, nullptr);
    worksheet_write_string(ws, 3, 4, "0102", nullptr);
    // The file is written only by this call, which also frees the workbook, so it has to come
    // before the preview reads the path.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    ImportPreview p = previewOf(db, ImportKind::Courses, path);
    QCOMPARE(readImportFile(path).format, QStringLiteral("Buku kerja .xlsx, lembar kerja \"MK\""));
    QCOMPARE(outcomes(p), (QStringList {QStringLiteral("2 baru"), QStringLiteral("3 ditolak"), QStringLiteral("4 ditolak")}));
    QCOMPARE(p.rows.at(1).reason, QStringLiteral("Jumlah SKS harus satu angka, 0 sampai 9."));
    // Its prerequisite is refused with it.
    QCOMPARE(p.rows.at(2).reason, QStringLiteral("Prasyarat 0102 bukan kode mata kuliah yang tersimpan. Isi kode mata "
                                                  "kuliah yang ada, atau kosongkan."));
    applyImport(db.db(), p);
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM MATA_KULIAH")), QStringList {QStringLiteral("101|NULL|Kalkulus|3|1|NULL")});
}

void TestImport::templatesReadBack_data()
{
    QTest::addColumn<ImportKind>("kind");
    QTest::addColumn<QString>("file");
    // Goes over the kinds the program itself lists, so a kind added there is tested here without a
    // new row.
    for (ImportKind k : importKinds()) {
        // addRow() formats its name as printf does, which is why the QString goes through
        // qPrintable().
        QTest::addRow("%s, workbook", qPrintable(kindName(k))) << k << QStringLiteral("contoh.xlsx");
        QTest::addRow("%s, CSV", qPrintable(kindName(k))) << k << QStringLiteral("contoh.csv");
    }
}

// A saved template names every field, and reading it back finds them all.
void TestImport::templatesReadBack()
{
    QFETCH(ImportKind, kind);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // Only the kind and the path are passed, so the ending of the file name is what tells a
    // workbook from a CSV file.
    writeImportTemplate(kind, path);
    // No temporary file may be left beside the template.
    QVERIFY(!QFile::exists(path + QStringLiteral(".tmp")));
    const ImportTable t = readImportFile(path);
    QStringList labels;
    for (const ImportField &f : importFields(kind))
        labels << f.label;
    // The labels themselves, in the order of the fields.
    QCOMPARE(t.headers, labels);
    QVERIFY(t.rows.isEmpty());
    const ColumnMap m = matchHeaders(kind, t.headers);
    // Field i has to find column i. A label that also fitted another field would show here as a
    // wrong position.
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(m.value(importFields(kind).at(i).column), i);
}

// Each row names a file, the options, the exit code, the lecturers stored afterwards and a text
// the tool has to print.
void TestImport::toolAllOrNothing_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("says");
    const QString mixed = QStringLiteral("mixed");
    const QStringList both {QStringLiteral("201|Ani"), QStringLiteral("202|Budi")};
    // Exit code 1 stands for the refused row in the file, not for the option.
    QTest::newRow("a preview only") << mixed << QStringList {QStringLiteral("--dry-run")} << 1 << QStringList {}
                                    << "Pratinjau saja: tidak ada yang disimpan.";
    QTest::newRow("a refused row keeps everything out")
        << mixed << QStringList {} << 1 << QStringList {} << "Tidak ada yang disimpan, karena ada baris yang ditolak";
    // Code 1 also when the accepted rows are stored, so a script can see that the list did not go
    // in whole.
    QTest::newRow("accepting part stores the rest, still exit 1")
        << mixed << QStringList {QStringLiteral("--accept-partial")} << 1 << both << "Tersimpan: 2 baru, 0 diubah.";
    QTest::newRow("a clean list") << QStringLiteral("clean") << QStringList {} << 0 << both
                                  << "Tersimpan: 2 baru, 0 diubah.";
    // The odd file calls its code column "ID". The map gives it to the field, and the output
    // reports which column was used.
    QTest::newRow("a column the user maps")
        << QStringLiteral("odd") << QStringList {QStringLiteral("--map"), QStringLiteral("Kode Dosen=ID")} << 0
        << both << "Kolom Kode Dosen: \"ID\"";
}

void TestImport::toolAllOrNothing()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QStringList, stored);
    QFETCH(QString, says);
    TempDatabase db(false);
    QTemporaryDir dir;
    // The refused row D3 lies between two good ones, so storing 202 shows that the tool went on
    // after it.
    QByteArray bytes = "Kode Dosen;Nama Dosen\n201;Ani\nD3;Citra\n202;Budi\n";
    if (csv == QLatin1String("clean"))
        bytes = "Kode Dosen;Nama Dosen\n201;Ani\n202;Budi\n";
    if (csv == QLatin1String("odd"))
        bytes = "ID;Nama Dosen\n201;Ani\n202;Budi\n";
    // The kind and the file come first, then the options of the data row.
    const Run r = runTool(db,
        QStringList {QStringLiteral("--kind"), QStringLiteral("lecturers"), writeCsv(dir, bytes)} + options);
    // On failure both streams are shown, since an error of the tool would appear in the second.
    QVERIFY2(r.out.contains(says), qPrintable(r.out + r.err));
    QVERIFY2(r.out.contains(QStringLiteral("Berkas: CSV, UTF-8, pemisah titik koma (;)")), qPrintable(r.out));
    QCOMPARE(r.exitCode, exitCode);
    // open() is called only after the tool has ended, so what is read is what the other process
    // left behind.
    db.open();
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN ORDER BY KODE_DN")), stored);
    if (csv == QLatin1String("mixed"))
        QVERIFY2(r.out.contains(QStringLiteral("Baris 3: ditolak D3 Citra — Kode Dosen hanya boleh berisi "
                                               "angka.\nBaris 4: baru 202 Budi\n2 baru, 0 diubah, 1 ditolak\n")),
            qPrintable(r.out));
}

// Creates a QCoreApplication without a window system, enough for the database drivers and the
// QProcess used here.
QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"
