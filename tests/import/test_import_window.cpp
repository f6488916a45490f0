// "Impor Data...": what the window shows of a file and what "Simpan" stores.
#include "data/database.h"
#include "data/date_text.h"
#include "data/session.h"
#include "import/frm_impor.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "ui/form_registry.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using namespace rostela;

namespace {

// Drives the import window through its real controls and checks three things: the preview grid,
// the message boxes and the database rows. A typical test prepares a temporary database, writes a
// small file, opens it in the window, reads the preview back as text and then clicks "Simpan". The
// helpers turn bytes into a file, the grid into comparable strings, and a database column name
// into the box that maps it. Session, open windows and scripted answers are shared state, so an
// answer must be queued before the click that needs it, and windows and session are reset after
// each run.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A short write counts as failure too. The empty result then leaves the caller without a path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    // The QFile is closed and flushed as it goes out of scope here, so the caller can open the
    // complete file at once.
    return path;
}

// The preview's rows, each row's cells joined by '|'.
QStringList shown(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item still adds an empty text, so the number of '|' stays the same and
        // an empty last column shows as a trailing '|'.
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The file column chosen for a field of the program, as the column list shows it.
QComboBox *columnBox(Frm_Impor *w, const char *column)
{
    // Rows are matched by the database column name kept as user data in the first cell, not by its
    // visible label. The name must be one the list holds, because callers use the result directly.
    for (int r = 0; r < w->grd_Kolom->rowCount(); ++r)
        if (w->grd_Kolom->item(r, 0)->data(Qt::UserRole).toString() == QLatin1String(column))
            return qobject_cast<QComboBox *>(w->grd_Kolom->cellWidget(r, 1));
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test, except the _data slot, which feeds the test of the
// same name. init and cleanup surround every test, and every data row of one.
class TestImportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(programLocale(QLocale::system())); }
    // A fixed date keeps the term's year predictable: theTermDecidesWhatIsNew expects the year box
    // to start at 2004.
    void init() { session().today = QDate(2004, 6, 1); }
    // A failed check returns from its test at once, so closing the windows belongs here, where it
    // happens after a failure as well.
    void cleanup()
    {
        FormRegistry::closeAll();
        resetSession();
    }

    void opensFromTheDataMenu();
    void previewThenStore_data();
    void previewThenStore();
    void aColumnChosenByHand();
    void theTermDecidesWhatIsNew();
    void anotherSheetOfTheWorkbook();
    void changedByAnotherUserStoresNothing();
    void unreadableFileSaysWhy();
};

void TestImportWindow::opensFromTheDataMenu()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    QCOMPARE(main.mnuImpor->text(), QStringLiteral("&Impor Data..."));
    QVERIFY(main.mnuData->actions().contains(main.mnuImpor));
    // The second trigger must reuse the open window, so the area still holds one subwindow
    // afterwards.
    main.mnuImpor->trigger();
    main.mnuImpor->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    Frm_Impor *w = FormRegistry::find<Frm_Impor>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Impor Data"));
    QVERIFY(!w->cmd_Simpan->isEnabled());
    QVERIFY(!w->frame_tahun->isEnabled());
    QCOMPARE(w->lbl_Ringkasan->text(), QStringLiteral("Pilih berkas daftar yang akan diimpor."));
    QCOMPARE(boxes.count(), 0);
}

void TestImportWindow::previewThenStore_data()
{
    // Both rows start from lecturer 201 named Ani. "stored" is the whole table expected after the
    // question has been answered.
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("the accepted rows stored")
        << true << QStringList {QStringLiteral("201|Ani Rahma"), QStringLiteral("202|Budi")};
    QTest::newRow("answered No: nothing stored") << false << QStringList {QStringLiteral("201|Ani")};
}

// A changed lecturer shows old → new, a refused one its reason; "Simpan" asks about the
// refused rows first, then stores the rest and names what it did.
void TestImportWindow::previewThenStore()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, stored);
    ScriptedMessages boxes;
    TempDatabase db;
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    QTemporaryDir dir;
    auto *w = FormRegistry::open<Frm_Impor>();
    w->txt_Berkas->setFocus();
    // The path is typed and confirmed with Return, as a user would do it; the other tests call
    // openFile directly.
    QTest::keyClicks(w->txt_Berkas, writeFile(dir, QStringLiteral("dosen.csv"), "NIDN;Nama\n201;Ani Rahma\n202;Budi\nX;Citra\n"));
    QTest::keyClick(w->txt_Berkas, Qt::Key_Return);
    QCOMPARE(w->lbl_Format->text(), QStringLiteral("Dibaca sebagai: CSV, UTF-8, pemisah titik koma (;) — 3 baris data."));
    QCOMPARE(columnBox(w, "KODE_DN")->currentText(), QStringLiteral("NIDN"));
    QCOMPARE(columnBox(w, "NAMA_DN")->currentText(), QStringLiteral("Nama"));
    QCOMPARE(columnBox(w, "EMAIL_DN")->currentText(), QStringLiteral("(tidak diimpor)"));
    QCOMPARE(shown(w->grd_Pratinjau),
        (QStringList {QStringLiteral("2|diubah|201|Ani Rahma|Nama Dosen: Ani → Ani Rahma"),
            QStringLiteral("3|baru|202|Budi|"), QStringLiteral("4|ditolak|X|Citra|Kode Dosen hanya boleh berisi angka.")}));
    QCOMPARE(w->lbl_Ringkasan->text(), QStringLiteral("1 baru, 1 diubah, 1 ditolak"));
    QVERIFY(w->cmd_Simpan->isEnabled());
    // Nothing is stored before "Simpan".
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN ORDER BY KODE_DN")),
        QStringList {QStringLiteral("201|Ani")});

    // The answer is queued first because the question appears while the click is still being
    // handled.
    boxes.answer(yes);
    QTest::mouseClick(w->cmd_Simpan, Qt::LeftButton);
    // Three data rows less the refused X leave the 2 that the question offers to store.
    QCOMPARE(boxes.texts().value(0), QStringLiteral("1 baris ditolak dan tidak akan disimpan.\r\nSimpan 2 baris lainnya?"));
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN ORDER BY KODE_DN")), stored);
    if (yes) {
        // value(1) gives an empty text if the second message never came, so the comparison fails
        // instead of reading past the list.
        QCOMPARE(boxes.texts().value(1), QStringLiteral("Impor selesai: 1 baru, 1 diubah, 1 ditolak."));
        // The preview is made again: what was stored is now unchanged.
        QCOMPARE(w->lbl_Ringkasan->text(), QStringLiteral("0 baru, 0 diubah, 1 ditolak (2 tidak berubah)"));
        QVERIFY(!w->cmd_Simpan->isEnabled());
    } else {
        QCOMPARE(boxes.count(), 1);
    }
}

// A header the program does not know is chosen in the column list, with the keyboard.
void TestImportWindow::aColumnChosenByHand()
{
    ScriptedMessages boxes;
    TempDatabase db;
    QTemporaryDir dir;
    auto *w = FormRegistry::open<Frm_Impor>();
    // "Nama Lengkap" is recognised as the name without help; just the code column is reported
    // missing.
    w->openFile(writeFile(dir, QStringLiteral("d.csv"), "ID,Nama Lengkap\n201,Ani\n"));
    QCOMPARE(w->lbl_Ringkasan->text(),
        QStringLiteral("Kolom berikut tidak ditemukan di berkas: Kode Dosen. Pilih kolom berkas untuknya."));
    QVERIFY(!w->cmd_Simpan->isEnabled());
    QComboBox *code = columnBox(w, "KODE_DN");
    code->setFocus();
    // One step down reaches "ID", the first header of the file. The changed choice alone must
    // refresh the preview, without opening the file again.
    QTest::keyClick(code, Qt::Key_Down);
    QCOMPARE(code->currentText(), QStringLiteral("ID"));
    QCOMPARE(shown(w->grd_Pratinjau), QStringList {QStringLiteral("2|baru|201|Ani|")});
    QVERIFY(w->cmd_Simpan->isEnabled());
    QTest::mouseClick(w->cmd_Simpan, Qt::LeftButton);
    // No row is refused, so no question comes first and the closing message is the only box.
    QCOMPARE(boxes.texts(), QStringList {QStringLiteral("Impor selesai: 1 baru, 0 diubah, 0 ditolak.")});
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN")), QStringList {QStringLiteral("201|Ani")});
}

// Offered courses belong to the term chosen in the window.
void TestImportWindow::theTermDecidesWhatIsNew()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    db.addCourse(QStringLiteral("301"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("301"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("201"), 30);
    QTemporaryDir dir;
    auto *w = FormRegistry::open<Frm_Impor>();
    w->cbo_Jenis->setCurrentIndex(w->cbo_Jenis->findText(QStringLiteral("Mata Kuliah Ditawarkan")));
    QVERIFY(w->frame_tahun->isEnabled());
    // The file has no course name; "Basis Data" in the preview comes from the course added above.
    w->openFile(writeFile(dir, QStringLiteral("o.csv"), "Kode MK;Kode Dosen;Jumlah Mahasiswa\n301;201;40\n"));
    QCOMPARE(w->spn_Tahun->value(), 2004);
    // The only stored offer is for 2004 with semester "1". The window starts on the other
    // semester, so the same course counts as new.
    QCOMPARE(shown(w->grd_Pratinjau), QStringList {QStringLiteral("2|baru|301|Basis Data|")});
    // Now year and semester match the stored offer, and the row turns into a change from 30 to 40
    // students.
    QTest::mouseClick(w->Opt_Genap, Qt::LeftButton);
    QCOMPARE(shown(w->grd_Pratinjau), QStringList {QStringLiteral("2|diubah|301|Basis Data|Jumlah Mahasiswa: 30 → 40")});
    w->spn_Tahun->setFocus();
    // One step up makes the year 2005, where 301 is not offered yet, so the row is new again.
    QTest::keyClick(w->spn_Tahun, Qt::Key_Up);
    QCOMPARE(shown(w->grd_Pratinjau), QStringList {QStringLiteral("2|baru|301|Basis Data|")});
    QTest::mouseClick(w->cmd_Simpan, Qt::LeftButton);
    // The key joins course, year and semester: 301, 2005 and 1 give 30120051. The 2004 offer keeps
    // its 30 students.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_TAWAR, JUMLAH_MHS FROM DITAWAR_MK ORDER BY KODE_TAWAR")),
        (QStringList {QStringLiteral("30120041|30"), QStringLiteral("30120051|40")}));
}

void TestImportWindow::anotherSheetOfTheWorkbook()
{
    ScriptedMessages boxes;
    TempDatabase db;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libur.xlsx"));
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_format *date = workbook_add_format(book);
    // A workbook stores a date as a plain number; the number format is what marks the cell as a
    // date.
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_worksheet *first = workbook_add_worksheet(book, "Catatan");
    worksheet_write_string(first, 0, 0, "Daftar hari libur ada di lembar berikut", nullptr);
    lxw_worksheet *second = workbook_add_worksheet(book, "Libur 2004");
    worksheet_write_string(second, 0, 0, "Tanggal Libur", nullptr);
    worksheet_write_string(second, 0, 1, "Keterangan", nullptr);
    lxw_datetime day {2004, 8, 17, 0, 0, 0};
    worksheet_write_datetime(second, 1, 0, &day, date);
    worksheet_write_string(second, 1, 1, "Hari Kemerdekaan", nullptr);
    // Closing writes the file and frees the workbook with its sheets and formats, so it must come
    // before openFile and none of those pointers may be used later.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    auto *w = FormRegistry::open<Frm_Impor>();
    w->cbo_Jenis->setCurrentIndex(w->cbo_Jenis->findText(QStringLiteral("Hari Libur")));
    w->openFile(path);
    QCOMPARE(w->cbo_Lembar->count(), 2);
    QVERIFY(w->cbo_Lembar->isEnabled());
    QCOMPARE(w->cbo_Lembar->currentText(), QStringLiteral("Catatan"));
    // The first sheet has no usable header, yet opening it must not raise a message, since another
    // sheet can still be chosen.
    QCOMPARE(boxes.count(), 0);
    w->cbo_Lembar->setFocus();
    QTest::keyClick(w->cbo_Lembar, Qt::Key_Down);
    QCOMPARE(w->lbl_Format->text(),
        QStringLiteral("Dibaca sebagai: Buku kerja .xlsx, lembar kerja \"Libur 2004\" — 1 baris data."));
    // The date cell is shown in ISO form whatever its display format. The text under "Keterangan"
    // does not appear in the preview.
    QCOMPARE(shown(w->grd_Pratinjau), QStringList {QStringLiteral("2|baru|2004-08-17||")});
    QTest::mouseClick(w->cmd_Simpan, Qt::LeftButton);
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM HARI_LIBUR")), QStringList {QStringLiteral("2004|2004-08-17")});
}

// What another user saved after the preview stays; the window says so and shows the rows anew.
void TestImportWindow::changedByAnotherUserStoresNothing()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addLecturer(QStringLiteral("201"), QStringLiteral("Ani"));
    QTemporaryDir dir;
    auto *w = FormRegistry::open<Frm_Impor>();
    // Row 202 has no conflict itself. Its absence at the end shows that the conflict on 201 stops
    // the whole import, not just one row.
    w->openFile(writeFile(dir, QStringLiteral("d.csv"), "Kode Dosen;Nama Dosen\n202;Budi\n201;Ani Rahma\n"));
    QCOMPARE(w->lbl_Ringkasan->text(), QStringLiteral("1 baru, 1 diubah, 0 ditolak"));
    db.open(QStringLiteral("other"));
    {
        // The inner block destroys the query and its database handle before the connection is
        // closed, as Qt requires before a connection is removed.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("other")));
        QVERIFY(q.exec(QStringLiteral("UPDATE DOSEN SET NAMA_DN = 'Ani Wulandari' WHERE KODE_DN = '201'")));
    }
    closeDatabase(QStringLiteral("other"));
    QTest::mouseClick(w->cmd_Simpan, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    // Just the fixed opening is compared, so the message may go on with details.
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Sejak pratinjau dibuat, data telah diubah oleh pengguna lain; "
                                                         "tidak ada yang disimpan.")),
        qPrintable(boxes.last().text));
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_DN, NAMA_DN FROM DOSEN ORDER BY KODE_DN")),
        QStringList {QStringLiteral("201|Ani Wulandari")});
    // The second preview row now takes its old value from the other user's change, not from the
    // "Ani" read earlier.
    QCOMPARE(shown(w->grd_Pratinjau).value(1),
        QStringLiteral("3|diubah|201|Ani Rahma|Nama Dosen: Ani Wulandari → Ani Rahma"));
}

void TestImportWindow::unreadableFileSaysWhy()
{
    ScriptedMessages boxes;
    TempDatabase db;
    QTemporaryDir dir;
    auto *w = FormRegistry::open<Frm_Impor>();
    // The bytes start with the signature of a zip archive, which an .xlsx file is, but no archive
    // follows. The space after \x04 also ends the escape; a "b" directly behind it would be read
    // as another hex digit.
    w->openFile(writeFile(dir, QStringLiteral("rusak.xlsx"), "PK\x03\x04 bukan arsip"));
    QCOMPARE(boxes.texts(), QStringList {QStringLiteral("Berkas ini bukan buku kerja .xlsx yang dapat dibaca.")});
    QCOMPARE(boxes.last().title, QStringLiteral("Impor Data"));
    QCOMPARE(w->grd_Pratinjau->rowCount(), 0);
    QVERIFY(!w->cmd_Simpan->isEnabled());
}

// Supplies main with the application object that widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestImportWindow)
#include "test_import_window.moc"
