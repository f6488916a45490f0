/*
 * Drives the course form as a user would: a test fills a temporary database, opens the form
 * through the main window, clicks and types, then compares the boxes, the mode, the status line,
 * the messages and the stored rows. Each test builds its own CourseFixture, so no records pass
 * from one to the next. An answer has to be queued before the click that raises the question,
 * because the box is answered inside that click. Direct queries on the database check what was
 * really stored, apart from what the form shows.
 */
#include "master_fixture.h"

#include "data/database.h"
#include "master/form_mt_kuliah.h"
#include "master/frm_browse_mk.h"
#include "timetable_fixture.h"
#include "grids/course_grid.h"

#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlQuery>

// Qt Test runs the slots in the order declared here and takes the rows for a test from the slot
// with the same name and the ending _data.
class TestCourseForm : public QObject {
    Q_OBJECT
private slots:
    void opensAtFirstRecordInView();
    void navigationStopsAtBothEnds();
    void hapusAnsweredNoChangesNothing();
    void hapusShowsTheRecordThatFollows_data();
    void hapusShowsTheRecordThatFollows();
    void tambahThenBatalReturnsToRememberedRecord();
    void editThenBatalShowsStoredValues();
    void simpanAddsAndUpdates();
    void duplicateCodeKeepsModeAndTypedValues();
    void savingWhatAnotherUserChanged_data();
    void savingWhatAnotherUserChanged();
    void lostServerConnectionIsReportedThenTakenUpAgain();
    void nullPrerequisiteSavedUnchangedBecomesEmptyText();
    void recordDeletedBehindTheFormsBack();
    void codeBoxKeyRule_data();
    void codeBoxKeyRule();
    void emptyTableAddsFirstRecord();
    void activationInAddGivesUpThePendingRecord();
    void withoutConnectionTheFormStillOpens();
    void openedOnlyWhileNoPickerWorkflow();
    void closingWithUnsavedChangesAsks_data();
    void closingWithUnsavedChangesAsks();
    void codeChangeIsCarriedToEveryRowThatNamesIt();
    void codeChangeOntoATakenOfferCodeIsRefused();
    void deleteOfWhatIsInUseIsRefused_data();
    void deleteOfWhatIsInUseIsRefused();
    void valuesAgainstTheRulesAreRefusedUnstored();
    void codeBoxTakesTheEditingShortcuts();
};

namespace {
// Adds the course form to the main window fixture. `form` is a plain pointer to a widget the main
// window's area holds: it is null until open() and must not be used once the form has been closed
// and deleted.
struct CourseFixture : MasterFixture {
    Form_MT_Kuliah *form = nullptr;

    // Three records whose codes also give their positions: 101 is first, 102 second and 201 third.
    // 102 has 101 as its prerequisite; the other two are stored with none, as NULL. Tests call
    // this before open(), so that the form finds the rows when it loads.
    void threeCourses()
    {
        db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
        db.addCourse(QStringLiteral("102"), QStringLiteral("Fisika"), QStringLiteral("2"), QStringLiteral("1"),
            QStringLiteral("T"), QStringLiteral("101"));
        db.addCourse(QStringLiteral("201"), QStringLiteral("Basis Data"), QStringLiteral("3"), QStringLiteral("3"));
    }

    void open()
    {
        // The form is opened by the menu command and then looked up in the registry, so the
        // pointer stays null when the command opens nothing.
        main->runCommand(MainCommand::MataKuliah);
        form = FormRegistry::find<Form_MT_Kuliah>();
    }

    QString code() const { return text(form, "txt_kode_mk"); }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(form, name); }
};
} // namespace

void TestCourseForm::opensAtFirstRecordInView()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(f.form);
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Data Mata Kuliah"));
    QCOMPARE(f.form->Label1->text(), QStringLiteral("DATA INDUK MATA KULIAH"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    // The position is checked twice, in the status line's own text and in panel 4 of the main
    // window, which displays it.
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 3"));
    QCOMPARE(f.main->statusPanel(4)->text(), QStringLiteral("Record : 1 dari 3"));
    const QStringList shown {text(f.form, "txt_kode_mk"), text(f.form, "txt_jenis_mk"), text(f.form, "txt_mk"),
        text(f.form, "txt_jum_sks_mk"), text(f.form, "txt_semester_mk"), text(f.form, "txt_prasyarat_mk")};
    // The type W was not given by threeCourses() and comes from the default of addCourse(). The
    // prerequisite is NULL in the table and shows as an empty box.
    QCOMPARE(shown, (QStringList {"101", "W", "Kalkulus", "3", "1", ""}));
    const QList<int> limits {f.box("txt_kode_mk")->maxLength(), f.box("txt_jenis_mk")->maxLength(),
        f.box("txt_mk")->maxLength(), f.box("txt_jum_sks_mk")->maxLength(), f.box("txt_semester_mk")->maxLength(),
        f.box("txt_prasyarat_mk")->maxLength()};
    // Limits in the order of the boxes above: six characters for the code and for the
    // prerequisite, which is itself a course code, and a single one for txt_jum_sks_mk and
    // txt_semester_mk.
    QCOMPARE(limits, (QList<int> {6, 3, 50, 1, 1, 6}));
    QVERIFY(f.box("txt_mk")->isReadOnly());
    QVERIFY(f.form->cmd_tambah->isEnabled() && f.form->cmdNext->isEnabled());
    // In "View" the save and cancel buttons are off and the others on;
    // tambahThenBatalReturnsToRememberedRecord() checks the reverse.
    QVERIFY(!f.form->cmd_simpan->isEnabled() && !f.form->cmd_batal->isEnabled());
    QCOMPARE(f.form->cmdFirst->text(), QStringLiteral("|<"));
    QCOMPARE(f.form->cmdLast->toolTip(), QStringLiteral("Last Student"));
    auto *sub = qobject_cast<QMdiSubWindow *>(f.form->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->size(), QSize(590, 380));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.boxes.boxes().isEmpty());
}

// Moving past either end leaves the record and the status line as they are and raises no message.
void TestCourseForm::navigationStopsAtBothEnds()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(f.code(), QStringLiteral("102"));
    QCOMPARE(text(f.form, "txt_prasyarat_mk"), QStringLiteral("101"));
    // From 102 the first click reaches 201, the last record, and the second has nowhere to go.
    QVERIFY(click(f.form, "cmdNext"));
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(f.code(), QStringLiteral("201"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 3"));
    QVERIFY(click(f.form, "cmdFirst"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 3"));
    // Already at the first record, so this click must change nothing.
    QVERIFY(click(f.form, "cmdPrevious"));
    QCOMPARE(f.code(), QStringLiteral("101"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 3"));
    QVERIFY(click(f.form, "cmdLast"));
    QVERIFY(click(f.form, "cmdPrevious"));
    QCOMPARE(f.code(), QStringLiteral("102"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 2 dari 3"));
    QVERIFY(f.boxes.boxes().isEmpty());
}

void TestCourseForm::hapusAnsweredNoChangesNothing()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmdNext"));
    // A text the form would not write itself: if it is still there afterwards, answering No did
    // not touch the status line.
    StatusLine::set(QStringLiteral("something else"));
    f.boxes.answerNo();
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.boxes.count(), 1);
    const Msg::Box q = f.boxes.last();
    // The question names the course by its name, not by its code, and "No" is the default button,
    // so a stray Enter deletes nothing.
    QCOMPARE(q.text, QStringLiteral("Anda yakin ingin meng-HAPUS mata kuliah Fisika ?"));
    QCOMPARE(q.title, QStringLiteral("Hapus"));
    QVERIFY(q.question && q.defaultNo);
    QCOMPARE(StatusLine::text(), QStringLiteral("something else"));
    QCOMPARE(f.code(), QStringLiteral("102"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 3);
}

void TestCourseForm::hapusShowsTheRecordThatFollows_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("status");
    // The position is kept and the next record moves into it: deleting 101 at position 1 shows 102
    // as 1 of 2. The last record has no follower, so the one before it is shown, again 102 but now
    // as 2 of 2.
    QTest::newRow("first") << 1 << "102"
                           << "Record : 1 dari 2";
    QTest::newRow("middle") << 2 << "201"
                            << "Record : 2 dari 2";
    QTest::newRow("last") << 3 << "102"
                          << "Record : 2 dari 2";
}

void TestCourseForm::hapusShowsTheRecordThatFollows()
{
    QFETCH(int, position);
    QFETCH(QString, shown);
    QFETCH(QString, status);
    CourseFixture f;
    f.threeCourses();
    // Nothing else names the course, so it may go.
    f.db.exec(QStringLiteral("UPDATE MATA_KULIAH SET PRASYARAT_MK1 = NULL"));
    f.open();
    // The form opens at position 1, so one click fewer than the position reaches the record.
    for (int i = 1; i < position; ++i)
        QVERIFY(click(f.form, "cmdNext"));
    // Read before the delete, since the box shows another course afterwards.
    const QString gone = f.code();
    f.boxes.answerYes();
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.code(), shown);
    QCOMPARE(StatusLine::text(), status);
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH WHERE KODE_MK = ?"), {gone}).toInt(), 0);
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 2);
    QCOMPARE(f.boxes.count(), 1); // the question only
}

// "Tambah" empties the boxes and unlocks them but remembers the record it came from, and "Batal"
// goes back to that one and not to the first.
void TestCourseForm::tambahThenBatalReturnsToRememberedRecord()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmdNext"));
    QVERIFY(click(f.form, "cmd_tambah"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Input Data Baru"));
    QCOMPARE(f.form->mode(), QStringLiteral("Add"));
    QCOMPARE(f.code(), QString());
    QCOMPARE(text(f.form, "txt_mk"), QString());
    QVERIFY(!f.box("txt_mk")->isReadOnly());
    QVERIFY(!f.form->cmdNext->isEnabled() && !f.form->cmd_browse->isEnabled());
    QVERIFY(f.form->cmd_simpan->isEnabled());
    // Something is typed first, so that cancelling has a value to throw away.
    QTest::keyClicks(f.box("txt_mk"), QStringLiteral("Coba"));
    QVERIFY(click(f.form, "cmd_batal"));
    QCOMPARE(f.code(), QStringLiteral("102"));
    QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Fisika"));
    QCOMPARE(StatusLine::text(), QStringLiteral("View Data"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    QVERIFY(f.box("txt_mk")->isReadOnly());
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 3);
    // From the remembered second record the next one is the third, which shows that the position
    // came back along with the values.
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 3"));
}

// Cancelling an edit reloads the boxes with what is stored and leaves the same record current, the
// last one here.
void TestCourseForm::editThenBatalShowsStoredValues()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmdLast"));
    QVERIFY(click(f.form, "cmd_edit"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Edit Data"));
    QCOMPARE(f.form->mode(), QStringLiteral("Edit"));
    // Cleared first, since the typed characters would otherwise be added to the old name.
    f.box("txt_mk")->clear();
    QTest::keyClicks(f.box("txt_mk"), QStringLiteral("Ganti"));
    QVERIFY(click(f.form, "cmd_batal"));
    QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Basis Data"));
    QCOMPARE(f.code(), QStringLiteral("201"));
    QCOMPARE(StatusLine::text(), QStringLiteral("View Data"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT NAMA_MK FROM MATA_KULIAH WHERE KODE_MK = '201'")).toString(),
        QStringLiteral("Basis Data"));
}

void TestCourseForm::simpanAddsAndUpdates()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmd_tambah"));
    QTest::keyClicks(f.box("txt_kode_mk"), QStringLiteral("305"));
    QTest::keyClicks(f.box("txt_jenis_mk"), QStringLiteral("P"));
    // The apostrophe would end a string in an SQL statement put together by hand, so this name
    // also checks that values reach the database unharmed.
    QTest::keyClicks(f.box("txt_mk"), QStringLiteral("Jaringan O'Brien"));
    QTest::keyClicks(f.box("txt_jum_sks_mk"), QStringLiteral("2"));
    QTest::keyClicks(f.box("txt_semester_mk"), QStringLiteral("5"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Mata Kuliah telah tersimpan"));
    QCOMPARE(f.boxes.last().title, QStringLiteral("Simpan"));
    QCOMPARE(f.boxes.last().icon, Msg::Icon::Information);
    QCOMPARE(StatusLine::text(), QStringLiteral("Data sudah diupdate"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    // The empty field at the end is a prerequisite stored as empty text; a NULL would be printed
    // as the word NULL.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM MATA_KULIAH WHERE KODE_MK = '305'")),
        QStringList {"305|P|Jaringan O'Brien|2|5|"});
    // The written record stays current.
    QVERIFY(click(f.form, "cmdPrevious"));
    // The new code sorts last, so the record is the fourth of four and the one before it is the
    // third.
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 4"));
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(f.code(), QStringLiteral("305"));

    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_mk")->setText(QStringLiteral("Jaringan Komputer"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT NAMA_MK FROM MATA_KULIAH WHERE KODE_MK = '305'")).toString(),
        QStringLiteral("Jaringan Komputer"));
    // Still four rows: saving from "Edit" changes the row and does not add another.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 4);
}

void TestCourseForm::savingWhatAnotherUserChanged_data()
{
    QTest::addColumn<bool>("showLatest");
    QTest::newRow("Yes: the latest data") << true;
    QTest::newRow("No: go on editing") << false;
}

// The form must notice that the row has changed since it was read. Whatever the answer, the first
// save writes nothing; the answer decides whether the typed values are dropped for the stored ones
// or kept for further editing.
void TestCourseForm::savingWhatAnotherUserChanged()
{
    QFETCH(bool, showLatest);
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(f.code(), QStringLiteral("102"));
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_mk")->setText(QStringLiteral("Fisika Dasar"));

    // Meanwhile another program saves the same course.
    f.db.open(QStringLiteral("other"));
    {
        // The query lives in a block of its own, because Qt wants it gone before its connection is
        // closed and removed. The argument false asks for the connection without opening it.
        QSqlQuery other(QSqlDatabase::database(QStringLiteral("other"), false));
        QVERIFY(other.exec(
            QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = 'Fisika I', SKS_MK = '4' WHERE KODE_MK = '102'")));
    }
    rostela::closeDatabase(QStringLiteral("other"));

    if (showLatest)
        f.boxes.answerYes();
    else
        f.boxes.answerNo();
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.last().text, QStringLiteral("Data ini telah diubah oleh pengguna lain. Tampilkan data terbaru?"));
    QVERIFY(f.boxes.last().question);
    // Nothing written over: the other user's values stand.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT NAMA_MK, SKS_MK FROM MATA_KULIAH WHERE KODE_MK = '102'")),
        QStringList {"Fisika I|4"});
    if (showLatest) {
        QCOMPARE(f.form->mode(), QStringLiteral("View"));
        QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Fisika I"));
        QCOMPARE(text(f.form, "txt_jum_sks_mk"), QStringLiteral("4"));
        // Read again, the record saves normally.
        QVERIFY(click(f.form, "cmd_edit"));
        f.box("txt_mk")->setText(QStringLiteral("Fisika Dasar"));
        QVERIFY(click(f.form, "cmd_simpan"));
        QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Mata Kuliah telah tersimpan"));
        // The 4 of the other user survives the second save, since the form had read the row again
        // before it was edited.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT NAMA_MK, SKS_MK FROM MATA_KULIAH WHERE KODE_MK = '102'")),
            QStringList {"Fisika Dasar|4"});
    } else {
        QCOMPARE(f.form->mode(), QStringLiteral("Edit"));
        QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Fisika Dasar"));
    }
}

// The save that meets the broken connection fails with a message and keeps the mode and the typed
// name. The next click must then succeed without the form being opened again.
void TestCourseForm::lostServerConnectionIsReportedThenTakenUpAgain()
{
    CourseFixture f;
    // Sessions can be ended from outside only on a database server, so the test is skipped for a
    // file database.
    if (!f.db.isServer())
        QSKIP("a file has no connection to lose");
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_mk")->setText(QStringLiteral("Kalkulus I"));
    // The server ends the program's session (a restart, a network cut).
    f.db.open(QStringLiteral("admin"));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("admin"), false));
        // Ends every session on this database except the one that asks, so the "admin" connection
        // is left to finish the statement and be closed in order.
        QVERIFY(q.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    }
    rostela::closeDatabase(QStringLiteral("admin"));

    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.count(), 1);
    // Only the start of the message is compared, as the rest depends on the error reported.
    QVERIFY2(f.boxes.last().text.startsWith(QStringLiteral("nomor ado error : ")), qPrintable(f.boxes.last().text));
    QCOMPARE(f.form->mode(), QStringLiteral("Edit"));
    QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Kalkulus I"));
    // The next "Simpan" works on a new connection.
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Mata Kuliah telah tersimpan"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT NAMA_MK FROM MATA_KULIAH WHERE KODE_MK = '101'")).toString(),
        QStringLiteral("Kalkulus I"));
}

void TestCourseForm::duplicateCodeKeepsModeAndTypedValues()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    // Moves to 102 before adding, so that cancelling has to return to a record that is neither the
    // first one nor the duplicated 101.
    QVERIFY(click(f.form, "cmdNext"));
    QVERIFY(click(f.form, "cmd_tambah"));
    QTest::keyClicks(f.box("txt_kode_mk"), QStringLiteral("101"));
    QTest::keyClicks(f.box("txt_mk"), QStringLiteral("Kembar"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.last().text, QStringLiteral("Kode Mata Kuliah 101 sudah dipakai mata kuliah lain."));
    QCOMPARE(f.boxes.last().title, QStringLiteral("Simpan"));
    QCOMPARE(f.boxes.last().icon, Msg::Icon::Warning);
    // The cursor is put into the box that has to be corrected.
    QCOMPARE(QApplication::focusWidget(), f.box("txt_kode_mk"));
    QCOMPARE(f.form->mode(), QStringLiteral("Add"));
    QCOMPARE(f.code(), QStringLiteral("101"));
    QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Kembar"));
    QVERIFY(f.form->cmd_simpan->isEnabled());
    // A refused save leaves the status line at the text of "Add" as well.
    QCOMPARE(StatusLine::text(), QStringLiteral("Input Data Baru"));
    QVERIFY(click(f.form, "cmd_batal"));
    QCOMPARE(f.code(), QStringLiteral("102"));
    QCOMPARE(StatusLine::text(), QStringLiteral("View Data"));
    QCOMPARE(
        f.db.rows(QStringLiteral("SELECT NAMA_MK FROM MATA_KULIAH WHERE KODE_MK = '101'")), QStringList {"Kalkulus"});

    // The same in "Edit": changing a code onto another's is refused, the values stay.
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_kode_mk")->setText(QStringLiteral("201"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Kode Mata Kuliah 201 sudah dipakai mata kuliah lain."));
    QCOMPARE(f.form->mode(), QStringLiteral("Edit"));
    QCOMPARE(f.code(), QStringLiteral("201"));
    // 109 is free, so the same edit can now be saved without starting again, and the row 102
    // becomes 109 while the count stays at three.
    f.box("txt_kode_mk")->setText(QStringLiteral("109"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_MK FROM MATA_KULIAH ORDER BY KODE_MK")),
        (QStringList {"101", "109", "201"}));
}

// The box shows NULL and empty text alike, so saving an unchanged record turns the NULL into empty
// text.
void TestCourseForm::nullPrerequisiteSavedUnchangedBecomesEmptyText()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QCOMPARE(text(f.form, "txt_prasyarat_mk"), QString());
    QVERIFY(click(f.form, "cmd_edit"));
    QVERIFY(click(f.form, "cmd_simpan"));
    // rows() prints a NULL as the word NULL, as another test here expects, so the empty string
    // means the column now holds text of no length.
    QCOMPARE(
        f.db.rows(QStringLiteral("SELECT PRASYARAT_MK1 FROM MATA_KULIAH WHERE KODE_MK = '101'")), QStringList {""});
}

// The form still holds a copy of 102 after its row is gone. Saving and deleting both have to say
// so, and the copy stays usable for moving on.
void TestCourseForm::recordDeletedBehindTheFormsBack()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmdNext"));
    // Deleted by a statement of its own, past the form, which has no way of knowing until it
    // writes.
    f.db.exec(QStringLiteral("DELETE FROM MATA_KULIAH WHERE KODE_MK = '102'"));
    const QString gone = QStringLiteral(" Data sudah dihapus oleh orang lain...\r\n");

    // "Simpan" is refused and stays in "Edit" with the typed values.
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_mk")->setText(QStringLiteral("Fisika Baru"));
    QVERIFY(click(f.form, "cmd_simpan"));
    // The text is compared exactly, with its leading blank and its line end.
    QCOMPARE(f.boxes.texts(), QStringList {gone});
    QCOMPARE(f.form->mode(), QStringLiteral("Edit"));
    QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Fisika Baru"));
    QVERIFY(click(f.form, "cmd_batal"));
    // The name comes from the form's own copy, since the row can no longer be read from the table.
    QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Fisika"));

    // "Hapus" is refused; the record stays current and nothing else changes.
    f.boxes.answerYes();
    QVERIFY(click(f.form, "cmd_hapus"));
    // The last text is compared, since the question comes before the refusal.
    QCOMPARE(f.boxes.texts().last(), gone);
    QCOMPARE(f.code(), QStringLiteral("102"));
    QCOMPARE(StatusLine::text(), QStringLiteral("View Data"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    // Two rows are left after the outside delete, and the refused "Hapus" took no other one in
    // place of 102.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 2);
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(f.code(), QStringLiteral("201"));
}

// Each row gives the text before, one key with the character it carries, and the text after. A
// digit or an editing key changes the box, another character is swallowed, and Enter moves to the
// next box if a code has been entered.
void TestCourseForm::codeBoxKeyRule_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("movesOn");
    QTest::addColumn<int>("cursor"); // where the cursor stands; -1: at the end
    QTest::newRow("digit") << "12" << int(Qt::Key_3) << "3"
                           << "123" << false << -1;
    QTest::newRow("letter") << "12" << int(Qt::Key_A) << "a"
                            << "12" << false << -1;
    QTest::newRow("capital") << "12" << int(Qt::Key_A) << "A"
                             << "12" << false << -1;
    QTest::newRow("punctuation") << "12" << int(Qt::Key_Period) << "."
                                 << "12" << false << -1;
    QTest::newRow("minus") << "12" << int(Qt::Key_Minus) << "-"
                           << "12" << false << -1;
    QTest::newRow("blank") << "12" << int(Qt::Key_Space) << " "
                           << "12" << false << -1;
    QTest::newRow("quote") << "12" << int(Qt::Key_Apostrophe) << "'"
                           << "12" << false << -1;
    QTest::newRow("backspace") << "12" << int(Qt::Key_Backspace) << "\b"
                               << "1" << false << -1;
    QTest::newRow("enter after a code") << "12" << int(Qt::Key_Return) << "\r"
                                        << "12" << true << -1;
    QTest::newRow("enter in an empty box") << "" << int(Qt::Key_Return) << "\r"
                                           << "" << false << -1;
    // A seventh digit is stopped by the length limit of six, not by the rule for keys.
    QTest::newRow("seventh digit") << "123456" << int(Qt::Key_7) << "7"
                                   << "123456" << false << -1;
    // Delete is an editing key, not a typed character, though its event carries one.
    QTest::newRow("delete") << "123" << int(Qt::Key_Delete) << "\x7f"
                            << "23" << false << 0;
}

// Runs on an empty table: "Tambah" unlocks the box and no record is needed.
void TestCourseForm::codeBoxKeyRule()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(QString, after);
    QFETCH(bool, movesOn);
    QFETCH(int, cursor);
    CourseFixture f;
    f.open();
    QVERIFY(click(f.form, "cmd_tambah"));
    QLineEdit *code = f.box("txt_kode_mk");
    // setText() is no key press, so the starting text goes in directly and leaves the cursor at
    // its end. The Delete row moves it to 0, as there is nothing to delete behind the last digit.
    code->setText(before);
    if (cursor >= 0)
        code->setCursorPosition(cursor);
    // The focus must be in the code box beforehand, or the check below could not tell whether the
    // key moved it on.
    code->setFocus();
    // The event is built by hand so that the box gets exactly the key and text of the row, such as
    // Delete together with its control character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(code, &press);
    QCOMPARE(code->text(), after);
    QCOMPARE(f.box("txt_jenis_mk")->hasFocus(), movesOn);
}

// With no record to act on, moving, editing and deleting do nothing: no message, no change of
// mode. Adding is the one way forward, and cancelling it leads back to the empty form.
void TestCourseForm::emptyTableAddsFirstRecord()
{
    CourseFixture f;
    f.open();
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 0 dari 0"));
    QCOMPARE(f.code(), QString());
    QVERIFY(click(f.form, "cmdNext"));
    QVERIFY(click(f.form, "cmdPrevious"));
    QVERIFY(click(f.form, "cmd_edit"));
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 0 dari 0"));
    QVERIFY(f.boxes.boxes().isEmpty());

    QVERIFY(click(f.form, "cmd_tambah"));
    QVERIFY(click(f.form, "cmd_batal"));
    QCOMPARE(StatusLine::text(), QStringLiteral("View Data"));
    QCOMPARE(f.code(), QString());
    QVERIFY(click(f.form, "cmdFirst")); // still nothing to move to
    // The text is still the one "Batal" left, so a move that finds no record does not write the
    // status line.
    QCOMPARE(StatusLine::text(), QStringLiteral("View Data"));

    QVERIFY(click(f.form, "cmd_tambah"));
    f.box("txt_kode_mk")->setText(QStringLiteral("7"));
    f.box("txt_mk")->setText(QStringLiteral("Pertama"));
    f.box("txt_jum_sks_mk")->setText(QStringLiteral("2"));
    f.box("txt_semester_mk")->setText(QStringLiteral("1"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Mata Kuliah telah tersimpan"));
    QVERIFY(click(f.form, "cmdFirst"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 1"));
    // The first record becomes the single row, with the code as short as it was typed.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_MK, NAMA_MK, SKS_MK FROM MATA_KULIAH")), QStringList {"7|Pertama|2"});
}

// Bringing the form back to the front reads its records anew. An unfinished record is given up by
// this, and the form stands in "View" at the record that was current before.
void TestCourseForm::activationInAddGivesUpThePendingRecord()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmdLast"));
    QVERIFY(click(f.form, "cmd_tambah"));
    f.box("txt_mk")->setText(QStringLiteral("Setengah"));
    // Another child comes to the front, then the form again.
    auto *other = new QWidget;
    other->setObjectName(QStringLiteral("Other"));
    // The area takes the extra child over and deletes it with the main window.
    QMdiSubWindow *otherSub = f.main->mdiArea()->addSubWindow(other);
    otherSub->show();
    // The form has to lose the front place first; activating a window that is already active would
    // cause no activation.
    f.main->mdiArea()->setActiveSubWindow(otherSub);
    f.main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(f.form->parentWidget()));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
    QCOMPARE(f.code(), QStringLiteral("201"));
    QCOMPARE(text(f.form, "txt_mk"), QStringLiteral("Basis Data"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 3"));
    // The boxes alone do not prove it: the shared record set must not keep the half-finished
    // record either, or a later save could write it.
    QVERIFY(!rostela::session().Rs_MK->hasPendingChanges());
    QVERIFY(click(f.form, "cmdNext"));
    // Still 3 of 3, so the dropped record is not counted as a fourth one.
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 3"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 3);
}

// The three rows exist, but the connection is closed before the form opens. The form must come up
// empty with one message, take clicks without failing, and stay in "Add" when a save cannot be
// carried out.
void TestCourseForm::withoutConnectionTheFormStillOpens()
{
    CourseFixture f;
    f.threeCourses();
    rostela::closeDatabase();
    f.main->runCommand(MainCommand::MataKuliah);
    f.form = FormRegistry::find<Form_MT_Kuliah>();
    QVERIFY(f.form);
    QCOMPARE(f.boxes.count(), 1);
    QVERIFY(f.boxes.last().text.startsWith(QStringLiteral("nomor ado error : ")));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 0 dari 0"));
    QVERIFY(click(f.form, "cmdNext"));
    QVERIFY(click(f.form, "cmd_tambah"));
    f.box("txt_kode_mk")->setText(QStringLiteral("9"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.form->mode(), QStringLiteral("Add"));
    // Cancelling needs no database, so the user can always get out of a save that cannot succeed.
    QVERIFY(click(f.form, "cmd_batal"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
}

// While another browse mode is set, the menu command and toolbar button 4 are both refused. With
// the mode back at None the same button opens the form, so it was the mode that held it back.
void TestCourseForm::openedOnlyWhileNoPickerWorkflow()
{
    CourseFixture f;
    rostela::session().Browse_Mode = rostela::BrowseMode::TawarkanMK;
    f.main->runCommand(MainCommand::MataKuliah);
    f.main->Toolbar1_ButtonClick(4);
    QVERIFY(!FormRegistry::find<Form_MT_Kuliah>());
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    f.main->Toolbar1_ButtonClick(4);
    QVERIFY(FormRegistry::find<Form_MT_Kuliah>());
}

void TestCourseForm::closingWithUnsavedChangesAsks_data()
{
    QTest::addColumn<QString>("mode");  // "Add" or "Edit"
    QTest::addColumn<QString>("typed"); // the name typed; empty: nothing typed
    QTest::addColumn<int>("answer");    // a Msg::Answer, or -1 for no question
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored"); // NAMA_MK of the record afterwards; "none" for no row
    QTest::newRow("Add, Ya saves") << "Add"
                                   << "Statistika" << int(Msg::Answer::Yes) << true << "Statistika";
    QTest::newRow("Add, Tidak drops") << "Add"
                                      << "Statistika" << int(Msg::Answer::No) << true << "none";
    QTest::newRow("Add, Batal stays") << "Add"
                                      << "Statistika" << int(Msg::Answer::Cancel) << false << "none";
    QTest::newRow("Add, nothing typed") << "Add"
                                        << "" << -1 << true << "none";
    QTest::newRow("Edit, Ya saves") << "Edit"
                                    << "Ganti" << int(Msg::Answer::Yes) << true << "Ganti";
    QTest::newRow("Edit, Tidak drops") << "Edit"
                                       << "Ganti" << int(Msg::Answer::No) << true << "Basis Data";
    QTest::newRow("Edit, nothing changed") << "Edit"
                                           << "" << -1 << true << "Basis Data";
    // A save the database refuses keeps the form open with what was typed.
    QTest::newRow("Add, Ya but refused") << "Add"
                                         << "dup" << int(Msg::Answer::Yes) << false << "none";
}

// Closes the form in the middle of adding or editing and checks three things: whether the question
// came, whether the window went, and what the table holds afterwards. The same steps with nothing
// typed must close without a question.
void TestCourseForm::closingWithUnsavedChangesAsks()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    CourseFixture f;
    f.threeCourses();
    f.open();
    // Becomes null by itself when the form is deleted, unlike f.form, which would go on pointing
    // at freed memory.
    QPointer<Form_MT_Kuliah> form = f.form;
    QString code = QStringLiteral("201");
    if (mode == QLatin1String("Add")) {
        QVERIFY(click(f.form, "cmd_tambah"));
        // "dup" is a marker and not a name to type: it chooses the code 101, which is taken, so
        // that the save after Yes is refused. The other rows use the free code 305.
        code = typed == QLatin1String("dup") ? QStringLiteral("101") : QStringLiteral("305");
        if (!typed.isEmpty()) {
            QTest::keyClicks(f.box("txt_kode_mk"), code);
            QTest::keyClicks(f.box("txt_jum_sks_mk"), QStringLiteral("3"));
            QTest::keyClicks(f.box("txt_semester_mk"), QStringLiteral("5"));
        }
    } else {
        QVERIFY(click(f.form, "cmdLast"));
        QVERIFY(click(f.form, "cmd_edit"));
        if (!typed.isEmpty())
            f.box("txt_mk")->clear();
    }
    if (!typed.isEmpty() && typed != QLatin1String("dup"))
        QTest::keyClicks(f.box("txt_mk"), typed);
    // For -1 nothing is queued, as no question is expected.
    if (answer == int(Msg::Answer::Yes))
        f.boxes.answerYes();
    else if (answer == int(Msg::Answer::No))
        f.boxes.answerNo();
    else if (answer == int(Msg::Answer::Cancel))
        f.boxes.answerCancel();
    // The question is looked up at this index later, because a save after Yes adds its own message
    // behind it and last() would return that one.
    const int before = f.boxes.count();
    // Closing the surrounding subwindow passes the request on to the form; false means that the
    // form declined to go.
    QCOMPARE(f.form->parentWidget()->close(), closed);
    // A closed form is deleted later by the event loop. Carried out here, the delete is done
    // before the registry is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (answer >= 0) {
        QVERIFY(f.boxes.count() > before);
        const Msg::Box asked = f.boxes.boxes().at(before);
        QCOMPARE(asked.text, QStringLiteral("Data belum disimpan. Simpan sekarang?"));
        QCOMPARE(asked.title, QStringLiteral("Data Mata Kuliah"));
        QVERIFY(asked.question && asked.cancel);
        QCOMPARE(asked.icon, Msg::Icon::Question);
    } else {
        QCOMPARE(f.boxes.count(), before);
    }
    QCOMPARE(FormRegistry::find<Form_MT_Kuliah>() == nullptr, closed);
    if (!closed)
        QCOMPARE(form->mode(), mode);
    // In the "dup" case 101 exists anyway as Kalkulus, so a code no row has is looked up instead
    // and gives "none". The other cases look up the code that was typed, or 201 when editing.
    const QVariant name = f.db.scalar(QStringLiteral("SELECT NAMA_MK FROM MATA_KULIAH WHERE KODE_MK = ?"),
        {typed == QLatin1String("dup") ? QStringLiteral("999") : code});
    QCOMPARE(name.isValid() ? name.toString() : QStringLiteral("none"), stored);
}

// A course code is also part of each offer code, so changing 112 to 119 has to reach four tables:
// the course and the prerequisites that name it, its offers, their meetings and the rooms booked
// for them. Course 301 is there to show that rows of others keep their own codes.
void TestCourseForm::codeChangeIsCarriedToEveryRowThatNamesIt()
{
    CourseFixture f;
    f.db.addCourse(QStringLiteral("112"), QStringLiteral("Statistika"), QStringLiteral("2"), QStringLiteral("3"));
    f.db.addCourse(QStringLiteral("301"), QStringLiteral("Statistika Lanjut"), QStringLiteral("2"),
        QStringLiteral("5"), QStringLiteral("W"), QStringLiteral("112"));
    f.db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
    // The offer code is made of the course code, the year and the term: 112, 2004 and 0 give
    // 11220040, the code the meeting below uses.
    f.db.addOffer(QStringLiteral("112"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1003"));
    f.db.addOffer(QStringLiteral("112"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("1003"));
    f.db.addOffer(QStringLiteral("301"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1003"));
    addMeeting(f.db, QStringLiteral("11220040"), QStringLiteral("2004-09-04"), 4, 1);
    addMeeting(f.db, QStringLiteral("30120040"), QStringLiteral("2004-09-05"), 1, 1);
    f.db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Ruang 1', 40)"));
    // Books room R1 for each meeting, so that the room table has rows under both offer codes.
    f.db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG SELECT KODE_TAWAR, TANGGAL, SESSION_KE, 'R1' FROM JADUAL_MK"));
    f.open();
    QCOMPARE(f.code(), QStringLiteral("112"));
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_kode_mk")->clear();
    QTest::keyClicks(f.box("txt_kode_mk"), QStringLiteral("119"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Mata Kuliah telah tersimpan"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));

    // Both offers of the course change in the code as well as in KODE_MK; 30120040 stays as it
    // was.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK FROM DITAWAR_MK ORDER BY KODE_TAWAR")),
        (QStringList {"11920040|2004|0|119", "11920051|2005|1|119", "30120040|2004|0|301"}));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT DISTINCT KODE_TAWAR FROM JADUAL_MK ORDER BY KODE_TAWAR")),
        (QStringList {"11920040", "30120040"}));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT DISTINCT KODE_TAWAR FROM JADUAL_RUANG ORDER BY KODE_TAWAR")),
        (QStringList {"11920040", "30120040"}));
    // 301 now names 119 as its prerequisite. The empty field behind 119 is the NULL that saving
    // through the form turned into empty text.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_MK, PRASYARAT_MK1 FROM MATA_KULIAH ORDER BY KODE_MK")),
        (QStringList {"119|", "301|119"}));
    // The grid still shows the course with its lecturer.
    const auto rows = rostela::queryCourseTimetable(f.db.db(), QStringLiteral("2004"), QStringLiteral("0"));
    QStringList shown;
    for (const auto &r : rows)
        shown << r.namaMk + QLatin1Char('|') + r.namaDn;
    // Repeated pairs are folded, so the check does not depend on how many grid rows a course
    // takes.
    shown.removeDuplicates();
    QCOMPARE(shown, (QStringList {"Statistika|Budi", "Statistika Lanjut|Budi"}));
}

// There is no course 119, so the new code as such is free. The clash is one table further: 119,
// 2004 and 0 would give 11920040, which another offer holds already.
void TestCourseForm::codeChangeOntoATakenOfferCodeIsRefused()
{
    CourseFixture f;
    f.db.addCourse(QStringLiteral("112"), QStringLiteral("Statistika"), QStringLiteral("2"), QStringLiteral("3"));
    f.db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
    f.db.addOffer(QStringLiteral("112"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1003"));
    // An offer left behind by a course deleted long ago holds the code 119 would need.
    f.db.addOffer(QStringLiteral("119"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1003"));
    f.open();
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_kode_mk")->setText(QStringLiteral("119"));
    QVERIFY(click(f.form, "cmd_simpan"));
    // The message names the offer code and its term, where 0 is shown as GANJIL.
    QCOMPARE(f.boxes.last().text,
        QStringLiteral("Kode Mata Kuliah tidak bisa diganti: kode penawaran 11920040 (2004 GANJIL) sudah dipakai "
                       "penawaran lain."));
    QCOMPARE(f.form->mode(), QStringLiteral("Edit"));
    // Neither the course nor its offer has changed: the code is carried through completely or not
    // at all.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_MK FROM MATA_KULIAH")), QStringList {"112"});
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_TAWAR, KODE_MK FROM DITAWAR_MK ORDER BY KODE_MK")),
        (QStringList {"11220040|112", "11920040|119"}));
}

void TestCourseForm::deleteOfWhatIsInUseIsRefused_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("text");
    // The offers are counted by year and term, with 0 shown as GANJIL and 1 as GENAP.
    QTest::newRow("offered") << "offer"
                             << "Mata kuliah ini masih ditawarkan pada 2004 GANJIL (1 penawaran), 2005 GENAP "
                                "(1 penawaran). Data ini tidak dihapus.";
    QTest::newRow("a prerequisite") << "prerequisite"
                                    << "Mata kuliah ini masih menjadi prasyarat 301 Statistika Lanjut. Data ini "
                                       "tidak dihapus.";
}

// A course that is still offered, or that another course needs, is kept, and the message says what
// holds it. The local variable `text` hides the helper of that name in this function.
void TestCourseForm::deleteOfWhatIsInUseIsRefused()
{
    QFETCH(QString, use);
    QFETCH(QString, text);
    CourseFixture f;
    f.db.addCourse(QStringLiteral("112"), QStringLiteral("Statistika"), QStringLiteral("2"), QStringLiteral("3"));
    f.db.addLecturer(QStringLiteral("1003"), QStringLiteral("Budi"));
    if (use == QLatin1String("offer")) {
        f.db.addOffer(QStringLiteral("112"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1003"));
        f.db.addOffer(QStringLiteral("112"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("1003"));
    } else {
        f.db.addCourse(QStringLiteral("301"), QStringLiteral("Statistika Lanjut"), QStringLiteral("2"),
            QStringLiteral("5"), QStringLiteral("W"), QStringLiteral("112"));
    }
    f.open();
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.boxes.count(), 1); // no question: nothing to decide
    QCOMPARE(f.boxes.last().text, text);
    QCOMPARE(f.boxes.last().title, QStringLiteral("Hapus"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH WHERE KODE_MK = '112'")).toInt(), 1);
    QCOMPARE(f.code(), QStringLiteral("112"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
}

// Values are checked before anything is written, one problem at a time: first the semester, then
// the prerequisite. The form stays in "Edit", so the values can be put right and saved in the end.
void TestCourseForm::valuesAgainstTheRulesAreRefusedUnstored()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    QVERIFY(click(f.form, "cmd_edit"));
    // A single digit fits the length limit of the box, so 9 can be entered and has to be stopped
    // by the range from 1 to 8.
    f.box("txt_semester_mk")->setText(QStringLiteral("9"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Distribusi Semester harus angka 1 sampai 8."));
    QCOMPARE(QApplication::focusWidget(), f.box("txt_semester_mk"));
    QCOMPARE(f.form->mode(), QStringLiteral("Edit"));
    // The semester is corrected first, so that the save gets as far as the prerequisite, and 999
    // is no course.
    f.box("txt_semester_mk")->setText(QStringLiteral("2"));
    f.box("txt_prasyarat_mk")->setText(QStringLiteral("999"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QVERIFY(f.boxes.last().text.startsWith(QStringLiteral("Prasyarat 999 bukan kode mata kuliah")));
    // The corrected semester has not been stored either: a refused save leaves the whole row
    // alone.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT SEMESTER_MK, PRASYARAT_MK1 FROM MATA_KULIAH WHERE KODE_MK = '101'")),
        QStringList {"1|NULL"});
    f.box("txt_prasyarat_mk")->setText(QStringLiteral("201"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Mata Kuliah telah tersimpan"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT SEMESTER_MK, PRASYARAT_MK1 FROM MATA_KULIAH WHERE KODE_MK = '101'")),
        QStringList {"2|201"});
}

// The rule that swallows letters must not swallow Ctrl with a letter: select all, cut, undo and
// paste have to reach the box.
void TestCourseForm::codeBoxTakesTheEditingShortcuts()
{
    CourseFixture f;
    f.threeCourses();
    f.open();
    // Focus and shortcuts depend on the window being active.
    QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    QVERIFY(click(f.form, "cmd_edit"));
    QLineEdit *code = f.box("txt_kode_mk");
    code->setFocus();
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(code->selectedText(), QStringLiteral("101"));
    QTest::keyClick(code, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(code->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("101"));
    // Undo brings back the text that was cut, while the clipboard keeps its copy for the paste
    // below.
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(code->text(), QStringLiteral("101"));
    // Moves the cursor to the end without selecting, so the paste adds to the text and does not
    // replace it. 101 twice makes six characters, just what the box can hold.
    code->end(false);
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(code->text(), QStringLiteral("101101"));
    // A paste is held to digits as typing is.
    code->clear();
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    // The paste is refused as a whole: the digits 1 and 2 are not picked out of "12a".
    QCOMPARE(code->text(), QString());
    // Leaves "Edit" again, so that closing the form below raises no question about unsaved data.
    QTest::mouseClick(f.form->cmd_batal, Qt::LeftButton);

    // Once the form is closed, the status line no longer shows its position.
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 2 dari 3"));
    f.form->parentWidget()->close();
    QCOMPARE(StatusLine::text(), QStringLiteral("Connected..."));
}

// Builds the full widget application, which focus, clipboard and windows need.
QTEST_MAIN(TestCourseForm)
#include "test_course_form.moc"
