/*
 * Drives the course and lecturer pickers as a user would and checks who receives the chosen
 * record. A caller puts a mode in the shared session and opens a picker; a double-click or Enter
 * then sends the current row to the window that the mode stands for. Serving a caller clears the
 * mode and closes the picker, whose deletion may come only once the event loop runs, so the tests
 * watch it through a QPointer. The master forms are the real ones, while two small widgets take
 * the place of the term windows. Each test builds its own fixture, and the expected codes, row
 * numbers and record counts depend on the rows inserted there.
 */
#include "master_fixture.h"

#include "master/form_dosen.h"
#include "master/form_mt_kuliah.h"
#include "master/frm_browse_dn.h"
#include "master/frm_browse_mk.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

// Stand-ins for the two term windows, with the controls the pickers write into.
class OfferStandIn : public QWidget {
    Q_OBJECT
public:
    // The pickers know nothing of this test class, so the object names given here are what makes
    // the window and its controls reachable.
    OfferStandIn()
    {
        setObjectName(QStringLiteral("Frm_Ditawar_MK"));
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"lbl_Kode_MK", "lbl_Kode_DN"}) {
            auto *l = new QLabel(this);
            l->setObjectName(QString::fromLatin1(name));
            layout->addWidget(l);
        }
        for (const char *name : {"txt_MK", "txt_DN"}) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            layout->addWidget(e);
            // What the code label held when the name arrived: the code comes first.
            connect(e, &QLineEdit::textChanged, this, [this, name] {
                // `name` points to a string literal, so the captured pointer stays valid after the
                // loop has ended.
                const char *label = qstrcmp(name, "txt_MK") == 0 ? "lbl_Kode_MK" : "lbl_Kode_DN";
                codeAtNameChange = findChild<QLabel *>(QString::fromLatin1(label))->text();
            });
        }
    }
    // Looks for a label first and then for a line edit. The name must be one of the four created
    // above, because the second lookup is used without a null check.
    QString value(const char *name) const
    {
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            return l->text();
        return findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    }
    // The start value tells "no name ever arrived" from "a name arrived while the code was still
    // empty".
    QString codeAtNameChange = QStringLiteral("<none>");
};

class AvailabilityStandIn : public QWidget {
    Q_OBJECT
public:
    // Unlike the offer window, this one also supplies input: the tests fill in year and semester,
    // and the lecturer picker builds its list from them.
    AvailabilityStandIn()
    {
        setObjectName(QStringLiteral("Frm_Ketersediaan_DN"));
        auto *layout = new QVBoxLayout(this);
        txt_tahun = new QLineEdit(this);
        txt_tahun->setObjectName(QStringLiteral("txt_tahun"));
        Lbl_Sems = new QLabel(this);
        Lbl_Sems->setObjectName(QStringLiteral("Lbl_Sems"));
        Lbl_KodeDN = new QLabel(this);
        Lbl_KodeDN->setObjectName(QStringLiteral("Lbl_KodeDN"));
        txt_DN = new QLineEdit(this);
        txt_DN->setObjectName(QStringLiteral("txt_DN"));
        // The list type is spelled out because a braced mix of QLineEdit and QLabel pointers has
        // no common type to deduce.
        for (QWidget *w : std::initializer_list<QWidget *> {txt_tahun, Lbl_Sems, Lbl_KodeDN, txt_DN})
            layout->addWidget(w);
        // textChanged fires only when the text really differs, so writing the same name again
        // would not update the recorded code.
        connect(txt_DN, &QLineEdit::textChanged, this, [this] { codeAtNameChange = Lbl_KodeDN->text(); });
    }
    QLineEdit *txt_tahun;
    QLabel *Lbl_Sems;
    QLabel *Lbl_KodeDN;
    QLineEdit *txt_DN;
    QString codeAtNameChange = QStringLiteral("<none>");
};

class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void coursePickerListsEveryCourse();
    void courseFilters_data();
    void courseFilters();
    void courseChoiceForOfferedCourses();
    void courseChoicePositionsTheCourseForm();
    void courseChoiceWhileTheFormAdds();
    void courseChoiceWithoutUsableRecordSet_data();
    void courseChoiceWithoutUsableRecordSet();
    void doubleClickThatServesNobody_data();
    void doubleClickThatServesNobody();
    void closeBoxWritesNothing();
    void reopenedPickerKeepsListAndServesNewCaller();
    void deletingACourseClosesThePicker();
    void lecturerFilter_data();
    void lecturerFilter();
    void lecturerChoiceForOfferedCourses();
    void lecturersOfTheTerm();
    void termWithoutOffersListsNobody();
    void lecturerChoicePositionsTheLecturerForm();
    void reopenedFromMasterKeepsTermList();
};

namespace {
// Sets up seven courses and four lecturers whose names are picked for the filters: mixed case, a
// quote, a percent sign, an underscore and null fields. Adding a row changes the expected lists
// and the "dari 7" and "dari 4" status texts.
struct PickerFixture : MasterFixture {
    PickerFixture()
    {
        db.addCourse(QStringLiteral("101"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
        db.addCourse(QStringLiteral("102"), QStringLiteral("algoritma"), QStringLiteral("2"), QStringLiteral("1"));
        db.addCourse(QStringLiteral("201"), QStringLiteral("Aljabar Linear"), QStringLiteral("3"), QStringLiteral("3"));
        db.addCourse(QStringLiteral("202"), QStringLiteral("Bahasa O'Neil"), QStringLiteral("2"), QStringLiteral("2"));
        db.addCourse(QStringLiteral("203"), QStringLiteral("Diskrit 100%"), QStringLiteral("2"), QStringLiteral("1"));
        // Plain SQL is used here to get real nulls. 301 has no name and 302 no semester, and a
        // LIKE on null is not true, so both are listed at first and vanish as soon as a filter
        // query runs.
        db.exec(QStringLiteral("INSERT INTO MATA_KULIAH (KODE_MK, NAMA_MK, SEMESTER_MK) VALUES ('301', NULL, '1')"));
        db.exec(
            QStringLiteral("INSERT INTO MATA_KULIAH (KODE_MK, NAMA_MK, SEMESTER_MK) VALUES ('302', 'Anonim', NULL)"));
        db.addLecturer(QStringLiteral("1"), QStringLiteral("Budi"));
        db.addLecturer(QStringLiteral("2"), QStringLiteral("bambang"));
        db.addLecturer(QStringLiteral("3"), QStringLiteral("Citra O'Hara"));
        db.addLecturer(QStringLiteral("4"), QStringLiteral("Dewi_S"));
    }

    // Reads the model behind the grid, not the painted cells, so rows scrolled out of view count
    // too. A null comes out as an empty string.
    static QStringList column(const QTableView *grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }

    // The mode has to be in the session before the picker opens, since it decides which list a new
    // picker loads: "Ketersediaan" gives the lecturers of a term, other modes the whole table.
    template <class P> P *openPicker(const char *mode)
    {
        rostela::session().Browse_Mode = rostela::browseModeFromText(QString::fromLatin1(mode));
        return FormRegistry::open<P>();
    }

    // Picks a row with real mouse events. The rectangle is in viewport coordinates, so the events
    // go to the viewport and not to the grid. The single click comes first because an item view
    // takes a double-click only on the cell that was pressed before. Afterwards the picker may be
    // on its way to deletion, so the caller should not use its pointer again.
    static void choose(QTableView *grid, int row)
    {
        grid->setCurrentIndex(grid->model()->index(row, 0));
        const QRect cell = grid->visualRect(grid->currentIndex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Gives -1 when the code is not listed, which is no valid row for choose().
    static int rowOf(const QTableView *grid, const QString &code) { return int(column(grid, 0).indexOf(code)); }
};
} // namespace

void TestPickers::coursePickerListsEveryCourse()
{
    PickerFixture f;
    auto *picker = f.openPicker<Frm_Browse_MK>("Tawarkan MK");
    QCOMPARE(picker->windowTitle(), QStringLiteral("Browse Mata Kuliah"));
    // The extra parentheses keep the macro from splitting the braced list at its commas. 301 and
    // 302 belong here because no filter has run yet.
    QCOMPARE(
        PickerFixture::column(picker->DataGrid1, 0), (QStringList {"101", "102", "201", "202", "203", "301", "302"}));
    // Fixes column 2 as the name column, which gives the width check on the next line its meaning.
    QCOMPARE(picker->Adodc_ku->headerData(2, Qt::Horizontal).toString(), QStringLiteral("NAMA_MK"));
    QCOMPARE(picker->DataGrid1->columnWidth(2), 267);
    QCOMPARE(picker->DataGrid1->toolTip(), QStringLiteral("Doubel Klik untuk Memilih"));
    // The size belongs to the MDI subwindow that wraps the picker, not to the picker widget.
    QCOMPARE(picker->parentWidget()->size(), QSize(650, 387));
    QVERIFY(f.boxes.boxes().isEmpty());
}

void TestPickers::courseFilters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("semester");
    QTest::addColumn<QStringList>("codes");
    // An arrow key is a key release too: the query runs and the nulls drop out.
    QTest::newRow("key release, nothing typed") << ""
                                                << "" << QStringList {"101", "102", "201", "202", "203"};
    // 102 is stored in lower case and 201 with a capital, and both must match.
    QTest::newRow("prefix ignores case") << "a"
                                         << "" << QStringList {"102", "201"}; // 302: no semester
    QTest::newRow("then the semester") << "a"
                                       << "1" << QStringList {"102"};
    // 301 is in semester 1 as well but stays out, because its null name fails the name condition
    // even when nothing is typed.
    QTest::newRow("semester is a prefix too") << ""
                                              << "1" << QStringList {"101", "102", "203"};
    // "linear" is the second word of "Aljabar Linear", so a match may also begin after a space.
    QTest::newRow("the start of a later word") << "linear"
                                               << "" << QStringList {"201"};
    // "jabar" occurs in "Aljabar" but not at the start of a word, so a plain search for the text
    // anywhere would wrongly find 201.
    QTest::newRow("not inside a word") << "jabar"
                                       << "" << QStringList {};
    // The typed % keeps its SQL meaning: it stands for "Aljabar " and lets the match begin at the
    // start of the name.
    QTest::newRow("typed wildcard") << "%linear"
                                    << "" << QStringList {"201"};
    // The underscore stands for one character, here the "a" of "algoritma". "Aljabar" fails at its
    // third letter.
    QTest::newRow("single-character wildcard") << "_lgo"
                                               << "" << QStringList {"102"};
    QTest::newRow("quote is a character") << "Bahasa O'"
                                          << "" << QStringList {"202"};
    // If the quote closed the SQL literal, the condition would be true for any row and the grid
    // would fill. The expected list is empty because no name begins with this text.
    QTest::newRow("quote that would end a literal") << "x' or '1'='1"
                                                    << "" << QStringList {};
    QTest::newRow("percent sign in the name") << "Diskrit 100%"
                                              << "" << QStringList {"203"};
}

void TestPickers::courseFilters()
{
    QFETCH(QString, name);
    QFETCH(QString, semester);
    QFETCH(QStringList, codes);
    PickerFixture f;
    auto *picker = f.openPicker<Frm_Browse_MK>("Tawarkan MK");
    // Typing an empty string sends no key events, so the filter would never run. The arrow key
    // supplies the key release without changing the text.
    if (name.isEmpty() && semester.isEmpty())
        QTest::keyClick(picker->txt_cari, Qt::Key_Left);
    QTest::keyClicks(picker->txt_cari, name);
    QTest::keyClicks(picker->txt_crSemester, semester);
    QCOMPARE(PickerFixture::column(picker->DataGrid1, 0), codes);
    // A new query resets the model, which can put the columns back to their default width, so the
    // width is checked again after filtering.
    QCOMPARE(picker->DataGrid1->columnWidth(2), 267);
    QVERIFY(f.boxes.boxes().isEmpty());
}

void TestPickers::courseChoiceForOfferedCourses()
{
    PickerFixture f;
    // The receiving window has to be open before the choice is made, as it is here, for the values
    // to have somewhere to go.
    auto *offer = FormRegistry::open<OfferStandIn>();
    auto *picker = f.openPicker<Frm_Browse_MK>("Tawarkan MK");
    QPointer<Frm_Browse_MK> guard(picker);
    // The unfiltered list starts 101, 102, 201, so row 2 is course 201.
    PickerFixture::choose(picker->DataGrid1, 2);
    QCOMPARE(offer->value("lbl_Kode_MK"), QStringLiteral("201"));
    QCOMPARE(offer->value("txt_MK"), QStringLiteral("Aljabar Linear"));
    QCOMPARE(offer->codeAtNameChange, QStringLiteral("201"));
    // The window holds a course pair and a lecturer pair; a course choice must leave the lecturer
    // code alone.
    QCOMPARE(offer->value("lbl_Kode_DN"), QString());
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    // The picker cannot be destroyed while its own double-click is still being handled, so the
    // test lets events run until the pointer turns null.
    QTRY_VERIFY(guard.isNull());
}

void TestPickers::courseChoicePositionsTheCourseForm()
{
    PickerFixture f;
    f.main->runCommand(MainCommand::MataKuliah);
    auto *form = FormRegistry::find<Form_MT_Kuliah>();
    QVERIFY(form);
    QVERIFY(click(form, "cmd_browse"));
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Active"));
    auto *picker = FormRegistry::find<Frm_Browse_MK>();
    QVERIFY(picker);
    QPointer<Frm_Browse_MK> guard(picker);
    // Only "Bahasa O'Neil" has a word beginning with B, so row 0 of the filtered grid is course
    // 202.
    QTest::keyClicks(picker->txt_cari, QStringLiteral("B"));
    PickerFixture::choose(picker->DataGrid1, 0);
    QCOMPARE(text(form, "txt_kode_mk"), QStringLiteral("202"));
    // Row 0 in the picker is record 4 in the form, which shows that the form is positioned by code
    // and not by the picker's row number.
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 4 dari 7"));
    QCOMPARE(form->mode(), QStringLiteral("View"));
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    QTRY_VERIFY(guard.isNull());
    // The cast gives both sides the same pointer type, which QCOMPARE needs. Focus may return to
    // the form only after events have run.
    QTRY_COMPARE(static_cast<QWidget *>(f.main->mdiArea()->activeSubWindow()), form->parentWidget());
    // Moving on to 203 proves that the record set itself stands on 202; merely filling the fields
    // would have left it on the first record.
    QVERIFY(click(form, "cmdNext"));
    QCOMPARE(text(form, "txt_kode_mk"), QStringLiteral("203"));
}

void TestPickers::courseChoiceWhileTheFormAdds()
{
    PickerFixture f;
    f.main->runCommand(MainCommand::MataKuliah);
    auto *form = FormRegistry::find<Form_MT_Kuliah>();
    QVERIFY(click(form, "cmd_browse"));
    auto *picker = FormRegistry::find<Frm_Browse_MK>();
    // The picker stays open behind the form, which makes it possible to start a new record between
    // opening the picker and choosing from it.
    FormRegistry::showChild(form);
    QVERIFY(click(form, "cmd_tambah"));
    child<QLineEdit>(form, "txt_kode_mk")->setText(QStringLiteral("555"));
    FormRegistry::showChild(picker);
    PickerFixture::choose(picker->DataGrid1, 2);
    // The half-typed record is given up, not written; the chosen course is shown.
    QCOMPARE(form->mode(), QStringLiteral("View"));
    QCOMPARE(text(form, "txt_kode_mk"), QStringLiteral("201"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 7"));
    // Still the seven courses of the fixture, so 555 never reached the table.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH")).toInt(), 7);
    QVERIFY(!rostela::session().Rs_MK->hasPendingChanges());
}

void TestPickers::courseChoiceWithoutUsableRecordSet_data()
{
    // Two ways to miss the record: with false there is no loaded form to position, with true the
    // form's record set was read before the course existed.
    QTest::addColumn<bool>("formOpen");
    QTest::newRow("course form never opened") << false;
    QTest::newRow("course added after the form loaded") << true;
}

void TestPickers::courseChoiceWithoutUsableRecordSet()
{
    QFETCH(bool, formOpen);
    PickerFixture f;
    if (formOpen) {
        f.main->runCommand(MainCommand::MataKuliah);
        // Moves away from the first record. Without this, finding 101 in the form at the end would
        // prove nothing, as the form would have been there all along.
        QVERIFY(click(FormRegistry::find<Form_MT_Kuliah>(), "cmdLast"));
    }
    // Added after the form has loaded but before the picker opens, so the picker lists 999 while
    // an open form still holds seven records.
    f.db.addCourse(QStringLiteral("999"), QStringLiteral("Baru Sekali"), QStringLiteral("1"), QStringLiteral("1"));
    auto *picker = f.openPicker<Frm_Browse_MK>("Active");
    PickerFixture::choose(picker->DataGrid1, PickerFixture::rowOf(picker->DataGrid1, QStringLiteral("999")));
    auto *form = FormRegistry::find<Form_MT_Kuliah>();
    QVERIFY(form);
    // Neither case lands on 999: the form shows its first record. The status text tells the cases
    // apart, 7 records in the old set and 8 in a freshly opened form.
    QCOMPARE(text(form, "txt_kode_mk"), QStringLiteral("101"));
    QCOMPARE(StatusLine::text(), formOpen ? QStringLiteral("Record : 1 dari 7") : QStringLiteral("Record : 1 dari 8"));
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    QVERIFY(f.boxes.boxes().isEmpty());
}

void TestPickers::doubleClickThatServesNobody_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("emptyGrid");
    // The grid has rows here, so the missing mode alone must stop the choice. In the other two
    // rows it is the lack of a record.
    QTest::newRow("no mode") << "" << false;
    QTest::newRow("active, empty grid") << "Active" << true;
    QTest::newRow("offered courses, empty grid") << "Tawarkan MK" << true;
}

void TestPickers::doubleClickThatServesNobody()
{
    QFETCH(QString, mode);
    QFETCH(bool, emptyGrid);
    PickerFixture f;
    // Open in each case, so that a value written by mistake would be seen.
    auto *offer = FormRegistry::open<OfferStandIn>();
    rostela::session().Browse_Mode = rostela::browseModeFromText(mode);
    auto *picker = FormRegistry::open<Frm_Browse_MK>();
    if (emptyGrid)
        QTest::keyClicks(picker->txt_cari, QStringLiteral("zzz"));
    QCOMPARE(picker->Adodc_ku->rowCount() == 0, emptyGrid);
    // Called directly because an empty grid has no cell to double-click.
    picker->DataGrid1_DblClick();
    // Gives a pending deletion the chance to happen; without it the next checks could pass on a
    // picker that is about to vanish.
    QTest::qWait(1);
    QCOMPARE(FormRegistry::find<Frm_Browse_MK>(), picker);
    QVERIFY(picker->isVisible());
    // A double-click that serves nobody must not use up the mode, or the next valid choice would
    // have no receiver.
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), mode);
    QCOMPARE(offer->value("lbl_Kode_MK"), QString());
    QCOMPARE(offer->value("txt_MK"), QString());
    QVERIFY(!FormRegistry::find<Form_MT_Kuliah>());
}

void TestPickers::closeBoxWritesNothing()
{
    PickerFixture f;
    auto *offer = FormRegistry::open<OfferStandIn>();
    for (bool courses : {true, false}) {
        // The two arms have different pointer types, so one is cast to the shared base class to
        // make the conditional expression valid.
        QWidget *picker = courses ? static_cast<QWidget *>(f.openPicker<Frm_Browse_MK>("Tawarkan MK"))
                                  : f.openPicker<Frm_Browse_DN>("Tawarkan MK");
        QPointer<QWidget> guard(picker);
        QVERIFY(picker->parentWidget()->close());
        QTRY_VERIFY(guard.isNull());
        // Closing without a choice must clear the mode too, otherwise it would linger in the
        // session.
        QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    }
    // The joined text is empty only if all four fields are, so one comparison covers both pickers.
    QCOMPARE(
        offer->value("lbl_Kode_MK") + offer->value("txt_MK") + offer->value("lbl_Kode_DN") + offer->value("txt_DN"),
        QString());
}

void TestPickers::reopenedPickerKeepsListAndServesNewCaller()
{
    PickerFixture f;
    f.main->runCommand(MainCommand::MataKuliah);
    QVERIFY(click(FormRegistry::find<Form_MT_Kuliah>(), "cmd_browse"));
    auto *picker = FormRegistry::find<Frm_Browse_MK>();
    // "al" matches "algoritma" and "Aljabar Linear", a list short enough to show whether reopening
    // loads it afresh.
    QTest::keyClicks(picker->txt_cari, QStringLiteral("al"));
    const QStringList listed = PickerFixture::column(picker->DataGrid1, 0);
    QCOMPARE(listed, (QStringList {"102", "201"}));
    auto *offer = FormRegistry::open<OfferStandIn>();
    // open() hands back the picker that already exists. Only the mode changes, while the filter
    // text and the list stay.
    QCOMPARE(f.openPicker<Frm_Browse_MK>("Tawarkan MK"), picker);
    QCOMPARE(picker->txt_cari->text(), QStringLiteral("al"));
    QCOMPARE(PickerFixture::column(picker->DataGrid1, 0), listed);
    PickerFixture::choose(picker->DataGrid1, 0);
    QCOMPARE(offer->value("lbl_Kode_MK"), QStringLiteral("102"));
    QCOMPARE(offer->value("txt_MK"), QStringLiteral("algoritma"));
    // The course form opened this picker but stays on 101: the mode set last decides who is
    // served, not the first caller.
    QCOMPARE(text(FormRegistry::find<Form_MT_Kuliah>(), "txt_kode_mk"), QStringLiteral("101"));
}

void TestPickers::deletingACourseClosesThePicker()
{
    PickerFixture f;
    f.main->runCommand(MainCommand::MataKuliah);
    auto *form = FormRegistry::find<Form_MT_Kuliah>();
    auto *offer = FormRegistry::open<OfferStandIn>();
    QPointer<Frm_Browse_MK> picker(f.openPicker<Frm_Browse_MK>("Tawarkan MK"));
    // Makes 101 the current row, so a choice sent by accident while closing would show up in the
    // offer window.
    picker->DataGrid1->setCurrentIndex(picker->Adodc_ku->index(0, 0));
    FormRegistry::showChild(form);
    // The answer must be ready before the click, since deleting asks for confirmation.
    f.boxes.answerYes();
    QVERIFY(click(form, "cmd_hapus"));
    // The list would still offer the deleted course, so the picker has to go and must not pass its
    // current row on.
    QTRY_VERIFY(picker.isNull());
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    QCOMPARE(offer->value("lbl_Kode_MK"), QString());
    QCOMPARE(offer->value("txt_MK"), QString());
    // The form moves on to the record after the deleted one.
    QCOMPARE(text(form, "txt_kode_mk"), QStringLiteral("102"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM MATA_KULIAH WHERE KODE_MK = '101'")).toInt(), 0);
}

void TestPickers::lecturerFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    // No lecturer has a null name, so unlike the courses nobody drops out when the empty filter
    // runs.
    QTest::newRow("nothing typed") << "" << QStringList {"1", "2", "3", "4"};
    QTest::newRow("prefix ignores case") << "b" << QStringList {"1", "2"};
    QTest::newRow("quote") << "Citra O'" << QStringList {"3"};
    QTest::newRow("quote alone") << "'" << QStringList {};
    // The underscore matches any one character, including the real underscore in "Dewi_S".
    QTest::newRow("underscore is a wildcard") << "Dewi_" << QStringList {"4"};
    QTest::newRow("the start of a later word") << "o'hara" << QStringList {"3"};
    // In "O'Hara" the quote does not start a new word, so "hara" finds nothing although "o'hara"
    // does.
    QTest::newRow("not inside a word") << "hara" << QStringList {};
}

void TestPickers::lecturerFilter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    PickerFixture f;
    auto *picker = f.openPicker<Frm_Browse_DN>("Tawarkan MK");
    QCOMPARE(picker->windowTitle(), QStringLiteral("Browse Dosen"));
    // Seven columns mark the full lecturer table; the term list has four.
    QCOMPARE(picker->Adodc_ku->columnCount(), 7);
    QVERIFY(picker->txt_cari->isEnabled());
    // Brings the filter into action for the row that types nothing.
    QTest::keyClick(picker->txt_cari, Qt::Key_End);
    QTest::keyClicks(picker->txt_cari, typed);
    QCOMPARE(PickerFixture::column(picker->DataGrid1, 0), codes);
    QCOMPARE(picker->DataGrid1->columnWidth(1), 267);
    QVERIFY(f.boxes.boxes().isEmpty());
}

void TestPickers::lecturerChoiceForOfferedCourses()
{
    PickerFixture f;
    auto *offer = FormRegistry::open<OfferStandIn>();
    auto *picker = f.openPicker<Frm_Browse_DN>("Tawarkan MK");
    QPointer<Frm_Browse_DN> guard(picker);
    PickerFixture::choose(picker->DataGrid1, 2);
    QCOMPARE(offer->value("lbl_Kode_DN"), QStringLiteral("3"));
    QCOMPARE(offer->value("txt_DN"), QStringLiteral("Citra O'Hara"));
    QCOMPARE(offer->codeAtNameChange, QStringLiteral("3"));
    QCOMPARE(offer->value("lbl_Kode_MK"), QString());
    QTRY_VERIFY(guard.isNull());

    // Enter on the grid chooses as a double-click does.
    picker = f.openPicker<Frm_Browse_DN>("Tawarkan MK");
    // The old picker is known to be gone by now, so open() has made a new one and the guard must
    // follow it.
    guard = picker;
    picker->DataGrid1->setCurrentIndex(picker->Adodc_ku->index(0, 0));
    // Moves from row 0 to row 1, which is lecturer 2. Getting 2 and not 1 shows that Enter takes
    // the current row.
    QTest::keyClick(picker->DataGrid1, Qt::Key_Down);
    QTest::keyClick(picker->DataGrid1, Qt::Key_Return);
    QCOMPARE(offer->value("lbl_Kode_DN"), QStringLiteral("2"));
    QCOMPARE(offer->value("txt_DN"), QStringLiteral("bambang"));
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    QTRY_VERIFY(guard.isNull());

    // A double-click below the last row chooses the current row, which a click there keeps.
    picker = f.openPicker<Frm_Browse_DN>("Tawarkan MK");
    guard = picker;
    // Makes lecturer 4 current with a real click, so the clicks below the rows have a current row
    // to keep.
    QTest::mouseClick(picker->DataGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
        picker->DataGrid1->visualRect(picker->Adodc_ku->index(3, 0)).center());
    const QPoint below(10, picker->DataGrid1->viewport()->height() - 5);
    // Secures the setup: if a row lay under this point, the test would only repeat an ordinary
    // double-click.
    QVERIFY(!picker->DataGrid1->indexAt(below).isValid());
    QTest::mouseClick(picker->DataGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseDClick(picker->DataGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QCOMPARE(offer->value("lbl_Kode_DN"), QStringLiteral("4"));
    QCOMPARE(offer->value("txt_DN"), QStringLiteral("Dewi_S"));
    QTRY_VERIFY(guard.isNull());
}

void TestPickers::lecturersOfTheTerm()
{
    PickerFixture f;
    f.db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    f.db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    f.db.addOffer(QStringLiteral("201"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    // No lecturer 77 exists, so this offer tests a code without a name.
    f.db.addOffer(QStringLiteral("202"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("77"));
    // The right year but the other semester; the next offer has the right semester but another
    // year. Neither may appear in the list.
    f.db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("1"));
    f.db.addOffer(QStringLiteral("203"), QStringLiteral("2005"), QStringLiteral("0"), QStringLiteral("3"));
    auto *term = FormRegistry::open<AvailabilityStandIn>();
    // Year and semester must be filled in before the picker opens, because its list is built from
    // them.
    term->txt_tahun->setText(QStringLiteral("2004"));
    term->Lbl_Sems->setText(QStringLiteral("0"));
    auto *picker = f.openPicker<Frm_Browse_DN>("Ketersediaan");
    QVERIFY(!picker->txt_cari->isEnabled());
    // One row per matching offer: lecturer 2 appears three times for three courses, and 77 is kept
    // with an empty name.
    QCOMPARE(PickerFixture::column(picker->DataGrid1, 0), (QStringList {"2", "2", "2", "77"}));
    QCOMPARE(PickerFixture::column(picker->DataGrid1, 1), (QStringList {"bambang", "bambang", "bambang", ""}));
    QCOMPARE(PickerFixture::column(picker->DataGrid1, 2), (QStringList {"2004", "2004", "2004", "2004"}));
    QCOMPARE(picker->Adodc_ku->columnCount(), 4);

    // Row 1 uses the picker opened above. That choice closes it, so the pass for row 3 has to open
    // another.
    for (int row : {1, 3}) {
        if (row == 3)
            picker = f.openPicker<Frm_Browse_DN>("Ketersediaan");
        QPointer<Frm_Browse_DN> guard(picker);
        PickerFixture::choose(picker->DataGrid1, row);
        QCOMPARE(term->Lbl_KodeDN->text(), row == 1 ? QStringLiteral("2") : QStringLiteral("77"));
        QCOMPARE(term->txt_DN->text(), row == 1 ? QStringLiteral("bambang") : QString());
        QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
        QTRY_VERIFY(guard.isNull());
    }
    // The name went from "bambang" to empty, which is a change and fires the signal. The recorded
    // 77 shows that the code was written first here too.
    QCOMPARE(term->codeAtNameChange, QStringLiteral("77"));
}

void TestPickers::termWithoutOffersListsNobody()
{
    PickerFixture f;
    f.db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    auto *term = FormRegistry::open<AvailabilityStandIn>();
    term->txt_tahun->setText(QStringLiteral("2004"));
    // The only offer is in semester 0, so the year matches and the semester does not.
    term->Lbl_Sems->setText(QStringLiteral("1"));
    auto *picker = f.openPicker<Frm_Browse_DN>("Ketersediaan");
    QCOMPARE(picker->Adodc_ku->rowCount(), 0);
    QVERIFY(!picker->txt_cari->isEnabled());
    picker->DataGrid1_DblClick();
    QTest::qWait(1);
    QCOMPARE(FormRegistry::find<Frm_Browse_DN>(), picker);
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Ketersediaan"));
    // Not even an empty name was written; an empty string here would mean that the double-click
    // had reached the window.
    QCOMPARE(term->codeAtNameChange, QStringLiteral("<none>"));
    QCOMPARE(term->Lbl_KodeDN->text(), QString());
}

void TestPickers::lecturerChoicePositionsTheLecturerForm()
{
    PickerFixture f;
    f.main->runCommand(MainCommand::Dosen);
    auto *form = FormRegistry::find<Form_Dosen>();
    QVERIFY(form);
    QVERIFY(click(form, "cmd_browse"));
    auto *picker = FormRegistry::find<Frm_Browse_DN>();
    QVERIFY(picker);
    // The lecturers are listed as 1, 2, 3, 4, so row 2 is lecturer 3.
    PickerFixture::choose(picker->DataGrid1, 2);
    QCOMPARE(text(form, "txt_kode_dn"), QStringLiteral("3"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 3 dari 4"));
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    // The lecturer form was closed in between: it opens afresh at its first record.
    form->parentWidget()->close();
    // The old form must be gone before the next choice, otherwise the picker would find it and
    // position it.
    QTRY_VERIFY(!FormRegistry::find<Form_Dosen>());
    picker = f.openPicker<Frm_Browse_DN>("Active");
    PickerFixture::choose(picker->DataGrid1, 3);
    form = FormRegistry::find<Form_Dosen>();
    QVERIFY(form);
    // Row 3 was lecturer 4, yet the new form shows 1: with no loaded record set to search, it
    // stays on its first record.
    QCOMPARE(text(form, "txt_kode_dn"), QStringLiteral("1"));
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
}

void TestPickers::reopenedFromMasterKeepsTermList()
{
    PickerFixture f;
    f.db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("4"));
    f.main->runCommand(MainCommand::Dosen);
    auto *form = FormRegistry::find<Form_Dosen>();
    auto *term = FormRegistry::open<AvailabilityStandIn>();
    term->txt_tahun->setText(QStringLiteral("2004"));
    term->Lbl_Sems->setText(QStringLiteral("0"));
    auto *picker = f.openPicker<Frm_Browse_DN>("Ketersediaan");
    // Brings the lecturer form forward while the term picker stays open, so its browse button
    // meets a picker that already exists.
    FormRegistry::showChild(form);
    QVERIFY(click(form, "cmd_browse"));
    QCOMPARE(FormRegistry::find<Frm_Browse_DN>(), picker);
    // The reused picker keeps its disabled search box and the term's single lecturer, although the
    // caller is now a master form.
    QVERIFY(!picker->txt_cari->isEnabled());
    QCOMPARE(PickerFixture::column(picker->DataGrid1, 0), QStringList {"4"});
    PickerFixture::choose(picker->DataGrid1, 0);
    QCOMPARE(text(form, "txt_kode_dn"), QStringLiteral("4"));
    // The list came from the term window, but the choice goes to the lecturer form, since its
    // browse button set the mode last.
    QCOMPARE(term->Lbl_KodeDN->text(), QString());
}

// Real widgets and mouse events need a full QApplication. The .moc include covers the three
// Q_OBJECT classes defined in this .cpp.
QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
