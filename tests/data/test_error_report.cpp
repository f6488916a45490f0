// The one error report: its texts, and that it only ever shows the failure at hand.
#include "data/database.h"
#include "data/db_error.h"
#include "data/error_text.h"
#include "data/sql.h"
#include "scripted_messages.h"
#include "temp_database.h"
#include "ui/report_error.h"

#include <QRegularExpression>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSqlError>
#include <QTest>
#include <QTimer>

using namespace rostela;

// Follows a failure through its stages: the engine's error is mapped to a number and description,
// the list of errors becomes one text, and that text appears in a box. Most tests read the boxes
// from ScriptedMessages; the last one opens real dialogs.
class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void mapSqlError_data();
    void mapSqlError();
    void refusedValuesAreDescribed_data();
    void refusedValuesAreDescribed();
    void everyNamedCheckIsDescribed();
    void adoErrorsText_data();
    void adoErrorsText();
    void showAdoErrorsBox();
    void reportError_data();
    void reportError();
    void staleErrorsAreNotShownAgain();
    void realBoxesAreDialogs_data();
    void realBoxesAreDialogs();
};

// Lets the list be stored in a QVariant, which the test tables need for a column of this type. It
// has to stand before the first such use.
Q_DECLARE_METATYPE(rostela::ErrorList)

void TestErrorReport::mapSqlError_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description"); // empty: the engine's message
    // SQLite reports a repeated primary key as 1555 and another unique index as 2067. Both become
    // 2627, so later steps need to know only one number for duplicates.
    QTest::newRow("primary key") << "1555"
                                 << "UNIQUE constraint failed: DOSEN.KODE_DN" << 2627 << "";
    QTest::newRow("unique index") << "2067"
                                  << "UNIQUE constraint failed: X.Y" << 2627 << "";
    // The constraint's name decides, not the code: 275 with a len_ name becomes 8152, while 275
    // with a kind_ name stays 275 and gets a description.
    QTest::newRow("named length check") << "275"
                                        << "CHECK constraint failed: len_NAMA_MK" << 8152 << "";
    // 19 is SQLite's general constraint code, and 275 is its extended form for checks (19 + 256).
    // Either one must lead to the same result.
    QTest::newRow("length check, plain code") << "19"
                                              << "CHECK constraint failed: len_KODE_MK" << 8152 << "";
    QTest::newRow("kind check keeps its code")
        << "275"
        << "CHECK constraint failed: kind_TAHUN" << 275 << "Tahun harus empat angka.";
    QTest::newRow("interrupted") << "9"
                                 << "interrupted" << 3621 << "";
    QTest::newRow("locked keeps its code") << "5"
                                           << "database is locked" << 5 << "";
    QTest::newRow("not null keeps its code")
        << "1299"
        << "NOT NULL constraint failed: DOSEN.NAMA_DN" << 1299 << "Nama dosen harus diisi.";
    // A server words the message differently and puts the constraint's name in quotes after the
    // table. The name must still be found, and the server's code is kept.
    QTest::newRow("the server's check")
        << "23514"
        << "new row for relation \"mata_kuliah\" violates check constraint \"kind_SKS_MK\"" << 23514
        << "Jumlah SKS harus satu angka.";
    // Without a known prefix or description, both the number and the engine's message pass through
    // unchanged.
    QTest::newRow("an unknown check keeps its text") << "275"
                                                     << "CHECK constraint failed: other_X" << 275 << "";
    // An error without a native code gets -1.
    QTest::newRow("no code") << ""
                             << "Driver not loaded" << -1 << "";
}

void TestErrorReport::mapSqlError()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(int, number);
    QFETCH(QString, description);
    // The first text is the driver's and the second the database's. Only the second may reach the
    // description.
    const ProviderError mapped = rostela::mapSqlError(
        QSqlError(QStringLiteral("Unable to fetch row"), message, QSqlError::StatementError, code));
    QCOMPARE(mapped.number, number);
    QCOMPARE(mapped.description, description.isEmpty() ? message : description);
}

void TestErrorReport::refusedValuesAreDescribed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("report");
    // Shared by three rows, each of which spoils one value and leaves the others acceptable, so
    // that a known check refuses the insert.
    const QString course
        = QStringLiteral("INSERT INTO MATA_KULIAH (KODE_MK, NAMA_MK, SKS_MK, SEMESTER_MK) VALUES (?, ?, ?, ?)");
    QTest::newRow("course code with letters")
        << course << QVariantList {"1A", "X", "2", "1"}
        << "nomor ado error : 275\r\nketerangan : Kode mata kuliah harus diisi dan hanya berisi angka.";
    QTest::newRow("credit units not a digit") << course << QVariantList {"101", "X", "x", "1"}
                                              << "nomor ado error : 275\r\nketerangan : Jumlah SKS harus satu angka.";
    // "12" is reported as too long with the fixed text, not with the sentence saying that the
    // value must be one digit.
    QTest::newRow("credit units too long")
        << course << QVariantList {"101", "X", "12", "1"} << " pajang data melebihi batas!!!\r\n";
    QTest::newRow("lecturer without a name")
        << "INSERT INTO DOSEN (KODE_DN, NAMA_DN) VALUES (?, ?)" << QVariantList {"1", ""}
        << "nomor ado error : 275\r\nketerangan : Nama dosen harus diisi.";
    // Leaving the column out gives NULL and code 1299, while the empty string above fails a check
    // with 275. The user reads the same sentence in both cases.
    QTest::newRow("lecturer name missing") << "INSERT INTO DOSEN (KODE_DN) VALUES (?)" << QVariantList {"1"}
                                           << "nomor ado error : 1299\r\nketerangan : Nama dosen harus diisi.";
    // 2004 is a leap year, so February has 29 days. The text has the right form, and only the
    // calendar rules it out.
    QTest::newRow("a date that is not one")
        << "INSERT INTO HARI_LIBUR (TAHUN, TANGGAL) VALUES (?, ?)" << QVariantList {"2004", "2004-02-30"}
        << "nomor ado error : 275\r\nketerangan : Tanggal harus tanggal yang ada di kalender.";
    QTest::newRow("student count out of range")
        << "INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, JUMLAH_MHS) VALUES (?, ?, ?, ?)"
        << QVariantList {"10120040", "2004", "0", 5000}
        << "nomor ado error : 275\r\nketerangan : Jumlah mahasiswa harus bilangan bulat dari 0 sampai 999.";
    // An UPDATE checks only rows it changes, so this needs a row in DEFINISI_UMUM; on an empty
    // table it would succeed without a box.
    QTest::newRow("definitions not numbers")
        << "UPDATE DEFINISI_UMUM SET DEF_UMUM1 = ?" << QVariantList {"delapan"}
        << "nomor ado error : 275\r\nketerangan : Jumlah sesi per SKS harus bilangan bulat dari 0 sampai 99.";
}

// What the database refuses is reported as the error report always does, with
// what the value must be in place of the engine's constraint name.
void TestErrorReport::refusedValuesAreDescribed()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, report);
    TempDatabase db;
    ScriptedMessages boxes;
    // The trap catches what runSql throws and turns it into a box. Comparing the full list of
    // texts also shows that exactly one box appeared.
    withErrorTrap([&] { runSql(db.db(), sql, values); });
    QCOMPARE(boxes.texts(), QStringList {report});
}

// Every named check of the schema has its description.
void TestErrorReport::everyNamedCheckIsDescribed()
{
    // Only kind_ checks are collected. Those named len_ are reported with the fixed text for
    // values that are too long and need no description of their own.
    const QRegularExpression name(QStringLiteral("CONSTRAINT (kind_\\w+)"));
    QStringList missing;
    int checks = 0;
    for (auto it = name.globalMatch(schemaSql()); it.hasNext();) {
        const QString check = it.next().captured(1);
        ++checks;
        if (constraintDescription(check).isEmpty())
            missing << check;
    }
    // Guards against a pattern that no longer fits the schema: with no matches the list of missing
    // names would be empty and the test would pass without checking anything.
    QVERIFY(checks > 10);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestErrorReport::adoErrorsText_data()
{
    QTest::addColumn<ErrorList>("errors");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << ErrorList {} << QString();
    QTest::newRow("duplicate lecturer code")
        << ErrorList {{2627, "UNIQUE constraint failed: DOSEN.KODE_DN"}} << " Kode dosen sudah ada!!!\r\n";
    // The server names the key after the table in lower case. It must lead to the same kind of
    // sentence as the DOSEN.KODE_DN form that SQLite uses.
    QTest::newRow("duplicate course code on a server")
        << ErrorList {{2627, "duplicate key value violates unique constraint \"mata_kuliah_pkey\""}}
        << " Kode mata kuliah sudah ada!!!\r\n";
    // With no table recognisable in the message, the general sentence about duplicates is used.
    QTest::newRow("duplicate of another table")
        << ErrorList {{2627, "UNIQUE constraint failed"}} << " Data dengan kode yang sama sudah ada!!!\r\n";
    QTest::newRow("row gone") << ErrorList {{32, "x"}} << " Data sudah dihapus oleh orang lain...\r\n";
    QTest::newRow("relation") << ErrorList {{547, "x"}} << " ada relational dengan tabel yang lain..\r\n";
    QTest::newRow("interrupted") << ErrorList {{3621, "x"}} << " perintah dibatalkan!!!\r\n";
    QTest::newRow("too long") << ErrorList {{8152, "x"}} << " pajang data melebihi batas!!!\r\n";
    // Errors are joined without a separator. Fixed sentences bring their own leading space and
    // line end, while the numbered form ends right after its description, so the second text
    // follows on the same line.
    QTest::newRow("unlisted then listed") << ErrorList {{5, "database is locked"},
        {2627, "DOSEN.KODE_DN"}} << "nomor ado error : 5\r\nketerangan : database is locked Kode dosen sudah ada!!!\r\n";
    QTest::newRow("negative number") << ErrorList {{-2147467259, "Unspecified error"}}
                                     << "nomor ado error : -2147467259\r\nketerangan : Unspecified error";
    QTest::newRow("two fixed") << ErrorList {{8152, "a"}, {32, "b"}}
                               << " pajang data melebihi batas!!!\r\n Data sudah dihapus oleh orang lain...\r\n";
}

void TestErrorReport::adoErrorsText()
{
    QFETCH(ErrorList, errors);
    QFETCH(QString, text);
    QCOMPARE(rostela::adoErrorsText(errors), text);
}

void TestErrorReport::showAdoErrorsBox()
{
    ScriptedMessages boxes;
    // The accessor returns a reference to the shared list, so the test can fill and clear it
    // directly. Show_Ado_Errors() takes no argument and shows whatever the list holds.
    connErrors() = {{2627, "dup"}};
    Show_Ado_Errors();
    connErrors().clear();
    Show_Ado_Errors();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.boxes().at(0).text, QString(" Data dengan kode yang sama sudah ada!!!\r\n"));
    QCOMPARE(boxes.boxes().at(0).title, QString("Rostela Management"));
    QCOMPARE(boxes.boxes().at(0).icon, Msg::Icon::NoIcon);
    QVERIFY(!boxes.boxes().at(0).question);
    QCOMPARE(boxes.boxes().at(1).text, QString()); // called directly on an empty list: an empty box
}

void TestErrorReport::reportError_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("database failure") << 0 << " Kode mata kuliah sudah ada!!!\r\n";
    QTest::newRow("program failure") << 1 << "error number =13->Type mismatch";
    QTest::newRow("other exception") << 2 << "error number =5->boom";
}

void TestErrorReport::reportError()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    ScriptedMessages boxes;
    // The table stores a number for the kind because the three exceptions have different types.
    // Each call also checks that Report_Error handles that type in its own way.
    switch (kind) {
    case 0:
        Report_Error(DbError(2627, "UNIQUE constraint failed: MATA_KULIAH.KODE_MK"));
        break;
    case 1:
        Report_Error(AppError(13, "Type mismatch"));
        break;
    default:
        // A standard exception carries no number, and the report shows it as error 5.
        Report_Error(std::runtime_error("boom"));
        break;
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().icon, Msg::Icon::NoIcon);
    QCOMPARE(boxes.last().title, QString("Rostela Management"));
}

void TestErrorReport::staleErrorsAreNotShownAgain()
{
    ScriptedMessages boxes;
    // The database failure comes first so that its entry could linger in the shared error list.
    // The second box must then show the program failure alone, without the text about the length.
    withErrorTrap([] { throw DbError(8152, "CHECK constraint failed: len_NAMA_MK"); });
    withErrorTrap([] { throw AppError(91, "Object variable not set"); });
    QCOMPARE(boxes.texts(),
        (QStringList {" pajang data melebihi batas!!!\r\n", "error number =91->Object variable not set"}));
}

void TestErrorReport::realBoxesAreDialogs_data()
{
    QTest::addColumn<int>("kind"); // 0 notice, 1 Yes/No, 2 Ya/Tidak/Batal
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("icon");
    QTest::newRow("notice") << 0 << QStringList {"OK"} << int(QMessageBox::Information);
    QTest::newRow("question") << 1 << QStringList {"&Ya", "&Tidak"} << int(QMessageBox::Question);
    QTest::newRow("three answers") << 2 << QStringList {"&Ya", "&Tidak", "&Batal"} << int(QMessageBox::Question);
}

// The real boxes: dialogs without minimise or maximise, as wide as their title,
// with the icon asked for; the three-answer question says "Ya", "Tidak", "Batal".
void TestErrorReport::realBoxesAreDialogs()
{
    QFETCH(int, kind);
    QFETCH(QStringList, buttons);
    QFETCH(int, icon);
    // Much longer than the messages used below, so a box sized for its message alone would cut the
    // title off and fail the width check.
    const QString title = QStringLiteral("Mata Kuliah Ditawarkan, judul yang cukup panjang sekali");
    Qt::WindowFlags flags;
    // The icon starts at -1, a value no expected icon has, so the test fails if the timer's
    // function never reads a box.
    int width = 0, titleWidth = 0, shownIcon = -1;
    QStringList shownButtons;
    // Queued before the box opens, because the calls below block until the box is answered. The
    // timer fires inside the box's own event loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Everything is copied out while the box is open, since it cannot be inspected once the
        // call below has returned.
        flags = box->windowFlags();
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        shownIcon = int(box->icon());
        for (QAbstractButton *b : box->buttons())
            shownButtons << b->text();
        // Ends the box without choosing a button, which lets the blocked call return. For the
        // question with three answers this must count as Cancel.
        box->reject();
    });
    if (kind == 0)
        Msg::inform(QStringLiteral("Tersimpan."), title);
    else if (kind == 1)
        Msg::ask(QStringLiteral("Yakin?"), title);
    else
        QCOMPARE(Msg::askYesNoCancel(QStringLiteral("Simpan?"), title), Msg::Answer::Cancel);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY2(width > titleWidth, qPrintable(QStringLiteral("%1 <= %2").arg(width).arg(titleWidth)));
    QCOMPARE(shownIcon, icon);
    // The order of buttons in a dialog depends on the platform's style, so both lists are sorted
    // and only their contents are compared.
    std::sort(shownButtons.begin(), shownButtons.end());
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(shownButtons, buttons);
}

QTEST_MAIN(TestErrorReport)
#include "test_error_report.moc"
