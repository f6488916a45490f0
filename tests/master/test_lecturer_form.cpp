/*
 * Runs the lecturer form inside the real main window and checks both what it shows and what it
 * writes to the DOSEN table. Each test builds its own LecturerFixture, puts in the rows it needs,
 * and only then calls open(), since the first record is checked as soon as the form is up. From
 * there it drives the form through clicks and keys, and reads the result back from the widgets,
 * the status line, the recorded message boxes and SQL queries. The photo tests also depend on a
 * small set of files that the fixture writes to the photo folder. The later tests cover the form's
 * effect on other forms and on the tables that refer to a lecturer.
 */
#include "master_fixture.h"

#include "data/program_folder.h"
#include "master/form_dosen.h"
#include "master/form_mt_kuliah.h"
#include "master/frm_browse_dn.h"
#include "timetable_fixture.h"
#include "grids/lecturer_grid.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSqlQueryModel>
#include <QTableView>

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name. Renaming one of such a pair without the other leaves the test
// without its rows, and QFETCH then fails.
class TestLecturerForm : public QObject {
    Q_OBJECT
private slots:
    void showsEveryFieldInView();
    void photoOfTheRecord_data();
    void photoOfTheRecord();
    void listShowsEachRecordsOwnPhoto();
    void clickedFileIsSavedAsBareName();
    void tambahStoresOnlyAChosenPhoto_data();
    void tambahStoresOnlyAChosenPhoto();
    void missingPhotoFolderStillOpens();
    void browseModeWhileOpen();
    void hapusLeavesThePickerOpen();
    void codeBoxEnterMovesToName();
    void codeChangeIsCarriedToOffersAndUnavailableDates();
    void deleteOfALecturerInUseIsRefused();
    void duplicateCodeNamesTheLecturerCode();
};

namespace {
// Adds the photo folder and the form pointer to the shared master fixture. The pointer stays null
// until open() has succeeded, so selected(), hasPicture() and pictureColour() may be called only
// after that.
struct LecturerFixture : MasterFixture {
    Form_Dosen *form = nullptr;

    // With withFolder false no photo folder or file is made here, which suits tests that are not
    // about photos and the one about a missing folder. QVERIFY can be used in a constructor
    // because its bare return on failure is legal there; the helpers below return bool, so they
    // use CHECK instead.
    LecturerFixture(bool withFolder = true)
    {
        if (!withFolder)
            return;
        QDir().mkpath(rostela::photoFolder());
        // The tests click ani.jpg and budi.bmp by row number, as rows 1 and 2 of the list. A new
        // file that is listed ahead of them would shift those rows and break the clicks.
        QVERIFY(picture(QStringLiteral("ani.jpg"), Qt::red));
        QVERIFY(picture(QStringLiteral("budi.bmp"), Qt::blue));
        QVERIFY(picture(QStringLiteral("UPPER.JPG"), Qt::green));
        // This file has a picture's name but no picture in it, so it is listed and can be
        // selected, yet gives no pixmap. The next one exists on disk but stays out of the list
        // because of its name.
        QVERIFY(file(QStringLiteral("rusak.jpg"), "not a picture"));
        QVERIFY(file(QStringLiteral("notes.txt"), "not listed"));
    }

    static bool picture(const QString &name, Qt::GlobalColor colour)
    {
        // One flat colour over the whole image lets pictureColour() judge the photo by a single
        // pixel. QImage::save picks the format from the suffix of the name, so .jpg and .bmp give
        // files of different kinds.
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(colour);
        CHECK(image.save(rostela::photoFolder() + QLatin1Char('/') + name));
        return true;
    }
    static bool file(const QString &name, const QByteArray &bytes)
    {
        QFile f(rostela::photoFolder() + QLatin1Char('/') + name);
        CHECK(f.open(QIODevice::WriteOnly));
        CHECK_COMPARE(f.write(bytes), qint64(bytes.size()));
        return true;
    }

    // Opens the form by the same command the main window uses, then looks it up in the registry.
    // Returns a bool so that the caller can wrap it in QVERIFY and stop before using a null form.
    bool open()
    {
        main->runCommand(MainCommand::Dosen);
        form = FormRegistry::find<Form_Dosen>();
        CHECK(form);
        return true;
    }

    // An empty result means that no row is selected, which is not the same as the row "(tanpa
    // foto)". The form uses the first for a stored name it cannot match and the second for a
    // record without a photo.
    QString selected() const
    {
        const auto items = form->filPhotos->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    }
    bool hasPicture() const { return !form->pic_dn->pixmap().isNull(); }
    // The picture's colour, told apart in spite of lossy files.
    QString pictureColour() const
    {
        // Pure red is 255,0,0, and JPEG may shift it by a little, so the limits of 200 and 60
        // leave room for that. Other colours come back as a #rrggbb name, so a failed comparison
        // prints what was really there.
        const QColor c = form->pic_dn->pixmap().toImage().pixelColor(5, 5);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
            return QStringLiteral("red");
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
            return QStringLiteral("blue");
        return c.name();
    }
    // Joins title and text of every recorded box in the order they appeared, questions and save
    // messages included. Comparing the whole list therefore also proves that no further box came
    // up.
    QStringList notices() const
    {
        QStringList out;
        for (const Msg::Box &b : boxes.boxes())
            out << b.title + QStringLiteral(": ") + b.text;
        return out;
    }
};
// Written in the "title: text" form that notices() builds, so the box title is checked along with
// the text.
const QString NotFound = QStringLiteral("File Not Found: Foto tidak tersimpan di folder Foto.");
} // namespace

void TestLecturerForm::showsEveryFieldInView()
{
    LecturerFixture f;
    // Written as plain SQL because this record needs a NULL mobile number and an address of two
    // lines. The values follow the column order of the table: code, name, address, phone, mobile,
    // e-mail, photo.
    f.db.exec(
        QStringLiteral("INSERT INTO DOSEN VALUES ('12', 'Ani', ?, '021-555', NULL, 'ani@kampus.ac.id', 'ani.jpg')"),
        {QStringLiteral("Jl. Mawar 1\nBandung")});
    f.db.addLecturer(QStringLiteral("13"), QStringLiteral("Budi"));
    QVERIFY(f.open());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Data Dosen"));
    QCOMPARE(f.form->Label1->text(), QStringLiteral("DATA INDUK DOSEN"));
    const QStringList shown {text(f.form, "txt_kode_dn"), text(f.form, "txt_nama_dn"), text(f.form, "txt_alamat_dn"),
        text(f.form, "txt_tel_dn"), text(f.form, "txt_hp_dn"), text(f.form, "txt_email_dn")};
    QCOMPARE(shown, (QStringList {"12", "Ani", "Jl. Mawar 1\nBandung", "021-555", "", "ani@kampus.ac.id"}));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 2"));
    // Five rows: "(tanpa foto)" plus ani.jpg, budi.bmp, UPPER.JPG and rusak.jpg. The folder holds
    // five files, but notes.txt is not listed.
    QCOMPARE(f.form->filPhotos->count(), 5);
    QCOMPARE(f.form->filPhotos->item(0)->text(), QStringLiteral("(tanpa foto)"));
    QCOMPARE(f.form->filPhotos->item(1)->text(), QStringLiteral("ani.jpg"));
    QVERIFY(f.form->filPhotos->isHidden());
    QVERIFY(!f.form->pic_dn->isEnabled());
    QCOMPARE(f.form->pic_dn->size(), QSize(115, 129));
    QVERIFY(f.form->pic_dn->hasScaledContents());
    QVERIFY(child<QPlainTextEdit>(f.form, "txt_alamat_dn")->isReadOnly());

    // Edit mode reveals the list and enables the picture; saving hides the list again. Nothing is
    // changed in between, so the row read back below shows what a save does by itself.
    QVERIFY(click(f.form, "cmd_edit"));
    QVERIFY(f.form->filPhotos->isVisible());
    QVERIFY(f.form->pic_dn->isEnabled());
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi telah tersimpan"));
    QCOMPARE(f.boxes.last().title, QStringLiteral("Simpan"));
    QVERIFY(f.form->filPhotos->isHidden());
    // Saved unchanged: the nulls become empty texts, nothing else moves.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM DOSEN WHERE KODE_DN = '12'")),
        QStringList {"12|Ani|Jl. Mawar 1\nBandung|021-555||ani@kampus.ac.id|ani.jpg"});
}

// The columns picture, selected and notice are kept apart because they do not follow from one
// another: rusak.jpg is selected without a notice but has no picture, while a missing file has
// neither a selection nor a picture and does raise the notice.
void TestLecturerForm::photoOfTheRecord_data()
{
    QTest::addColumn<QVariant>("foto");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("notice");
    QTest::newRow("null") << QVariant() << false << "(tanpa foto)" << false;
    QTest::newRow("empty") << QVariant(QString("")) << false << "(tanpa foto)" << false;
    QTest::newRow("found") << QVariant(QString("budi.bmp")) << true << "budi.bmp" << false;
    QTest::newRow("pattern takes capitals") << QVariant(QString("UPPER.JPG")) << true << "UPPER.JPG" << false;
    // The stored name must match a listed name letter for letter: "Budi.bmp" does not find
    // budi.bmp, even where the file system ignores case.
    QTest::newRow("case differs") << QVariant(QString("Budi.bmp")) << false << "" << true;
    QTest::newRow("missing") << QVariant(QString("hilang.jpg")) << false << "" << true;
    // The file is in the folder, yet the notice comes, so being on disk is not enough; the name
    // has to be in the list. The next row shows the same for a name that leads out of the folder.
    QTest::newRow("not listed") << QVariant(QString("notes.txt")) << false << "" << true;
    QTest::newRow("a folder above") << QVariant(QString("../rostela.mdb")) << false << "" << true;
    QTest::newRow("not a picture") << QVariant(QString("rusak.jpg")) << false << "rusak.jpg" << false;
}

void TestLecturerForm::photoOfTheRecord()
{
    QFETCH(QVariant, foto);
    QFETCH(bool, picture);
    QFETCH(QString, selected);
    QFETCH(bool, notice);
    LecturerFixture f;
    // The only record, so it is the one on show after open(). The foto value is passed as a
    // QVariant to keep NULL and empty text apart in the table.
    f.db.addLecturer(QStringLiteral("7"), QStringLiteral("Citra"), foto);
    QVERIFY(f.open());
    QCOMPARE(f.hasPicture(), picture);
    QCOMPARE(f.selected(), selected);
    QCOMPARE(f.notices(), notice ? QStringList {NotFound} : QStringList {});
    if (notice)
        QCOMPARE(f.boxes.last().icon, Msg::Icon::Information);
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 1"));
    // Shown again, the notice comes again.
    QVERIFY(click(f.form, "cmdFirst"));
    // With a single record, cmdFirst shows the same one again: one notice from opening plus one
    // from the click makes 2, or 0 where the photo raises none.
    QCOMPARE(f.notices().size(), notice ? 2 : 0);
}

// The list shows each record's own photo, so "Edit" then "Simpan" stores what the
// record had, never the photo of a lecturer shown before.
void TestLecturerForm::listShowsEachRecordsOwnPhoto()
{
    LecturerFixture f;
    // The four records alternate between a photo and none: red, no photo, a name without a file,
    // blue. Stepping through them would expose a picture or selection left over from the record
    // before.
    f.db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"), QStringLiteral("ani.jpg"));
    f.db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    f.db.addLecturer(QStringLiteral("3"), QStringLiteral("Citra"), QStringLiteral("hilang.jpg"));
    f.db.addLecturer(QStringLiteral("4"), QStringLiteral("Dewi"), QStringLiteral("budi.bmp"));
    QVERIFY(f.open());
    QCOMPARE(f.pictureColour(), QStringLiteral("red"));
    QVERIFY(click(f.form, "cmdNext"));
    QVERIFY(!f.hasPicture());
    QCOMPARE(f.selected(), QStringLiteral("(tanpa foto)"));
    // Saving record 2 right after Ani's photo was on show is the risky case: a stale selection
    // would write ani.jpg into Budi's row.
    QVERIFY(click(f.form, "cmd_edit"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT FOTO_DN FROM DOSEN WHERE KODE_DN = '2'")).toString(), QString(""));
    QVERIFY(click(f.form, "cmdNext"));
    QVERIFY(!f.hasPicture());
    QCOMPARE(f.selected(), QString());
    // Counts the one text instead of comparing the whole list, because the save above has put its
    // own message among the boxes.
    QCOMPARE(f.notices().count(NotFound), 1);
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 4"));
    // A stored name whose file is missing stays stored.
    QVERIFY(click(f.form, "cmd_edit"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT FOTO_DN FROM DOSEN WHERE KODE_DN = '3'")).toString(),
        QStringLiteral("hilang.jpg"));
    // Jumping to the end must bring back both the selection and the picture after two records that
    // had no picture.
    QVERIFY(click(f.form, "cmdLast"));
    QCOMPARE(f.selected(), QStringLiteral("budi.bmp"));
    QCOMPARE(f.pictureColour(), QStringLiteral("blue"));
}

void TestLecturerForm::clickedFileIsSavedAsBareName()
{
    LecturerFixture f;
    f.db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"), QStringLiteral("ani.jpg"));
    QVERIFY(f.open());
    QVERIFY(click(f.form, "cmd_tambah"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Input Data Baru"));
    QVERIFY(f.form->filPhotos->isVisible());
    QVERIFY(!f.hasPicture());
    QTest::keyClicks(child<QLineEdit>(f.form, "txt_kode_dn"), QStringLiteral("2"));
    QTest::keyClicks(child<QLineEdit>(f.form, "txt_nama_dn"), QStringLiteral("Budi"));
    child<QPlainTextEdit>(f.form, "txt_alamat_dn")->setPlainText(QStringLiteral("Baris 1\nBaris 2"));
    QListWidget *list = f.form->filPhotos;
    // A new lecturer starts without a photo, whatever the lecturer shown before had.
    QCOMPARE(f.selected(), QStringLiteral("(tanpa foto)"));
    // Mouse events of a list widget go to its viewport, and visualItemRect gives coordinates in
    // that same viewport, so the centre of the rectangle hits the row. A real click is used so
    // that the form reacts as it does for a user.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    QCOMPARE(f.pictureColour(), QStringLiteral("red"));
    // Going back to row 0 must clear the picture that the click before has shown; the final click
    // then sets the photo that gets saved.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    QVERIFY(!f.hasPicture());
    const QRect item = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QCOMPARE(f.selected(), QStringLiteral("budi.bmp"));
    QCOMPARE(f.pictureColour(), QStringLiteral("blue"));
    QVERIFY(click(f.form, "cmd_simpan"));
    // The four bars in a row after the address enclose the three fields left blank: phone, mobile
    // and e-mail. The photo is stored as a file name without its folder.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM DOSEN WHERE KODE_DN = '2'")),
        QStringList {"2|Budi|Baris 1\nBaris 2||||budi.bmp"});
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
}

void TestLecturerForm::tambahStoresOnlyAChosenPhoto_data()
{
    QTest::addColumn<QVariant>("shownFoto");
    QTest::addColumn<int>("clickedRow"); // -1: no click
    QTest::addColumn<QString>("stored");
    // The lecturer shown before has ani.jpg here, so storing an empty text proves that the new
    // record took nothing over from him.
    QTest::newRow("photo of the lecturer shown before, no click") << QVariant(QString("ani.jpg")) << -1 << "";
    QTest::newRow("no photo shown before, no click") << QVariant() << -1 << "";
    QTest::newRow("a photo clicked, then (tanpa foto)") << QVariant(QString("ani.jpg")) << 0 << "";
    QTest::newRow("the shown lecturer's photo clicked") << QVariant(QString("ani.jpg")) << 1 << "ani.jpg";
}

void TestLecturerForm::tambahStoresOnlyAChosenPhoto()
{
    QFETCH(QVariant, shownFoto);
    QFETCH(int, clickedRow);
    QFETCH(QString, stored);
    LecturerFixture f;
    f.db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"), shownFoto);
    QVERIFY(f.open());
    QVERIFY(click(f.form, "cmd_tambah"));
    QVERIFY(!f.hasPicture());
    QCOMPARE(f.selected(), QStringLiteral("(tanpa foto)"));
    child<QLineEdit>(f.form, "txt_kode_dn")->setText(QStringLiteral("5"));
    child<QLineEdit>(f.form, "txt_nama_dn")->setText(QStringLiteral("Eko"));
    QListWidget *list = f.form->filPhotos;
    // A new lecturer starts with row 0 already selected, so a click on it alone would change
    // nothing. Row 1 is clicked first: with clickedRow 0 the clicks go to row 1 and then row 0,
    // with 1 only to row 1, with -1 to none.
    if (clickedRow == 0)
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    if (clickedRow >= 0)
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(clickedRow)).center());
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT FOTO_DN FROM DOSEN WHERE KODE_DN = '5'")).toString(), stored);
    // A NULL turned into a string equals the empty text, so the comparison above cannot tell them
    // apart. This line makes sure that a lecturer without a photo is stored with an empty text and
    // not with NULL.
    QVERIFY(!f.db.scalar(QStringLiteral("SELECT FOTO_DN FROM DOSEN WHERE KODE_DN = '5'")).isNull());
}

void TestLecturerForm::missingPhotoFolderStillOpens()
{
    LecturerFixture f(false);
    f.db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"), QStringLiteral("ani.jpg"));
    f.db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    QVERIFY(f.open());
    // Only "(tanpa foto)" is left when there is no folder to read. The single notice belongs to
    // the first record, whose ani.jpg cannot be found.
    QCOMPARE(f.form->filPhotos->count(), 1);
    QCOMPARE(f.notices(), QStringList {NotFound});
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 2"));
    QVERIFY(click(f.form, "cmd_tambah"));
    child<QLineEdit>(f.form, "txt_kode_dn")->setText(QStringLiteral("3"));
    child<QLineEdit>(f.form, "txt_nama_dn")->setText(QStringLiteral("Citra"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT FOTO_DN FROM DOSEN WHERE KODE_DN = '3'")).toString(), QString());
}

// An open lecturer form holds the browse mode at Active, and while that lasts the course form must
// not open. The mode is session state, so closing the form has to clear it, or the course form
// would stay shut out.
void TestLecturerForm::browseModeWhileOpen()
{
    LecturerFixture f;
    QVERIFY(f.open());
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Active"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 0 dari 0"));
    f.main->runCommand(MainCommand::MataKuliah);
    // The toolbar is tried as well as the command, so that both ways of asking are seen to be
    // refused before the single check below.
    f.main->Toolbar1_ButtonClick(5);
    QVERIFY(!FormRegistry::find<Form_MT_Kuliah>());
    // The fixture's raw pointer is not reset when the form is destroyed, so a QPointer watches for
    // it. QTRY_VERIFY keeps the event loop running until the deletion has happened. The fixture's
    // form must not be used after this point.
    QPointer<Form_Dosen> guard(f.form);
    f.form->parentWidget()->close();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    f.main->runCommand(MainCommand::MataKuliah);
    QVERIFY(FormRegistry::find<Form_MT_Kuliah>());
}

void TestLecturerForm::hapusLeavesThePickerOpen()
{
    LecturerFixture f;
    f.db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    f.db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    QVERIFY(f.open());
    QVERIFY(click(f.form, "cmd_browse"));
    auto *picker = FormRegistry::find<Frm_Browse_DN>();
    QVERIFY(picker);
    // Opening the picker puts it in front, so the lecturer form is brought back before its delete
    // button is used.
    FormRegistry::showChild(f.form);
    // The answer has to be set before the click, because the confirmation comes up while the click
    // is still being handled.
    f.boxes.answerYes();
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Anda yakin ingin meng-HAPUS Data Ani ?"));
    QCOMPARE(f.boxes.last().title, QStringLiteral("Hapus"));
    QVERIFY(f.boxes.last().defaultNo);
    QCOMPARE(text(f.form, "txt_kode_dn"), QStringLiteral("2"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 1"));
    // Lets the event loop run once, so that a close or deletion posted by the delete would have
    // taken effect before the picker is looked up.
    QTest::qWait(1);
    QCOMPARE(FormRegistry::find<Frm_Browse_DN>(), picker);
    // The picker still holds both rows although one is deleted: its model is not read again. That
    // is what makes it possible to choose a lecturer who no longer exists.
    QCOMPARE(picker->Adodc_ku->rowCount(), 2);
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Active"));
    // Choosing the deleted lecturer shows the first record; nothing fails.
    QVERIFY(click(f.form, "cmd_tambah"));
    f.form->findChild<QLineEdit *>(QStringLiteral("txt_kode_dn"))->setText(QStringLiteral("3"));
    f.form->findChild<QLineEdit *>(QStringLiteral("txt_nama_dn"))->setText(QStringLiteral("Citra"));
    QCOMPARE(f.form->mode(), QStringLiteral("Add"));
    picker->DataGrid1->setCurrentIndex(picker->Adodc_ku->index(0, 0));
    picker->DataGrid1_DblClick(); // the form is still the active child
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    QCOMPARE(text(f.form, "txt_kode_dn"), QStringLiteral("2"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 1"));
    // The one box is the delete question from above. Neither the missing lecturer nor the dropped
    // entry has raised another.
    QCOMPARE(f.boxes.count(), 1);
}

void TestLecturerForm::codeBoxEnterMovesToName()
{
    LecturerFixture f;
    QVERIFY(f.open());
    QVERIFY(click(f.form, "cmd_tambah"));
    QLineEdit *code = child<QLineEdit>(f.form, "txt_kode_dn");
    QVERIFY(code->hasFocus());
    // Typed key by key, because setText does not go through the input checks of a line edit. The x
    // is dropped, so "4x2" leaves "42".
    QTest::keyClicks(code, QStringLiteral("4x2"));
    QCOMPARE(code->text(), QStringLiteral("42"));
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(child<QLineEdit>(f.form, "txt_nama_dn")->hasFocus());
}

// Each lecturer has one offer and one unavailable date. Those of 1004 must stay as they are, which
// catches an update that touches rows of other lecturers.
void TestLecturerForm::codeChangeIsCarriedToOffersAndUnavailableDates()
{
    LecturerFixture f(false);
    f.db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
    f.db.addLecturer(QStringLiteral("1004"), QStringLiteral("Ani"));
    f.db.addCourse(QStringLiteral("112"), QStringLiteral("Statistika"), QStringLiteral("2"), QStringLiteral("3"));
    f.db.addCourse(QStringLiteral("113"), QStringLiteral("Aljabar"), QStringLiteral("2"), QStringLiteral("3"));
    f.db.addOffer(QStringLiteral("112"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1003"));
    f.db.addOffer(QStringLiteral("113"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1004"));
    f.db.addUnavailable(QStringLiteral("1003"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-09-11"));
    f.db.addUnavailable(QStringLiteral("1004"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-09-12"));
    addMeeting(f.db, QStringLiteral("11220040"), QStringLiteral("2004-09-04"), 4, 1);
    QVERIFY(f.open());
    QCOMPARE(text(f.form, "txt_kode_dn"), QStringLiteral("1003"));
    QVERIFY(click(f.form, "cmd_edit"));
    auto *code = child<QLineEdit>(f.form, "txt_kode_dn");
    // Selecting the old code makes the typed digits replace it; without this they would be added
    // to 1003.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("1099"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi telah tersimpan"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_MK, KODE_DN FROM DITAWAR_MK ORDER BY KODE_MK")),
        (QStringList {"112|1099", "113|1004"}));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_DN, TANGGAL_OFF FROM JADUAL_DN ORDER BY TANGGAL_OFF")),
        (QStringList {"1099|2004-09-11", "1004|2004-09-12"}));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_DN FROM DOSEN ORDER BY KODE_DN")), (QStringList {"1004", "1099"}));
    // The lecturer view still finds the lecturer of the meeting.
    const auto rows
        = rostela::queryLecturerTimetableByLecturer(f.db.db(), QStringLiteral("2004"), QStringLiteral("0"));
    // The loop below would pass without checking anything if the query gave no rows, so that case
    // is ruled out first.
    QVERIFY(!rows.isEmpty());
    for (const auto &r : rows)
        QCOMPARE(r.namaDn, QStringLiteral("Budi"));
}

void TestLecturerForm::deleteOfALecturerInUseIsRefused()
{
    LecturerFixture f(false);
    f.db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
    f.db.addCourse(QStringLiteral("112"), QStringLiteral("Statistika"), QStringLiteral("2"), QStringLiteral("3"));
    // The offer is in semester "0" and the two dates in semester "1", so the message must name
    // GANJIL with 1 and GENAP with 2. A mix-up of the two terms or counts would show.
    f.db.addOffer(QStringLiteral("112"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1003"));
    f.db.addUnavailable(QStringLiteral("1003"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("2005-03-05"));
    f.db.addUnavailable(QStringLiteral("1003"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("2005-03-06"));
    QVERIFY(f.open());
    // No answer is prepared, since the refusal comes in place of the question: the list below
    // holds a single box, and the row is still there.
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.notices(),
        QStringList {"Hapus: Dosen ini masih mengajar mata kuliah yang ditawarkan pada 2004 GANJIL (1 penawaran). "
                     "Dosen ini masih mempunyai tanggal berhalangan pada 2004 GENAP (2 tanggal). Data ini tidak "
                     "dihapus."});
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM DOSEN")).toInt(), 1);

    // Once nothing names the lecturer, the delete asks and deletes.
    f.db.exec(QStringLiteral("DELETE FROM DITAWAR_MK"));
    f.db.exec(QStringLiteral("DELETE FROM JADUAL_DN"));
    // Drops the refusal from the recorded boxes, so that the comparison below sees only the
    // question.
    f.boxes.clear();
    f.boxes.answerYes();
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.notices(), QStringList {"Hapus: Anda yakin ingin meng-HAPUS Data Budi ?"});
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM DOSEN")).toInt(), 0);
}

// A refused save must leave the form in Add mode, where the code can be corrected, and must leave
// Budi's row untouched. The message has to name both the field and the code that was typed.
void TestLecturerForm::duplicateCodeNamesTheLecturerCode()
{
    LecturerFixture f(false);
    f.db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
    QVERIFY(f.open());
    QVERIFY(click(f.form, "cmd_tambah"));
    QTest::keyClicks(child<QLineEdit>(f.form, "txt_kode_dn"), QStringLiteral("1003"));
    QTest::keyClicks(child<QLineEdit>(f.form, "txt_nama_dn"), QStringLiteral("Ani"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.notices(), QStringList {"Simpan: Kode Dosen 1003 sudah dipakai dosen lain."});
    QCOMPARE(f.form->mode(), QStringLiteral("Add"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT NAMA_DN FROM DOSEN")), QStringList {"Budi"});
}

// Supplies main() with an application object and runs the test class. The .moc include that
// follows is needed because a class with Q_OBJECT is declared in a .cpp file; without it the
// program does not link.
QTEST_MAIN(TestLecturerForm)
#include "test_lecturer_form.moc"
