#include "data/session.h"
#include "generate/frm_proses.h"
#include "master/frm_browse_dn.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "term/flex_grid.h"
#include "term/frm_ketersediaan_dn.h"
#include "term/term_store.h"
#include "term/term_widgets.h"
#include "ui/form_registry.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>

using namespace rostela;

namespace {

// An otherwise empty widget with its own type and object name, so the registry can open it as a
// second child window and take activation away from the window under test.
class OtherChild : public QWidget {
public:
    OtherChild() { setObjectName(QStringLiteral("OtherChild")); }
};

// What the offered-courses window hands over.
void handOver(Frm_Ketersediaan_DN &w, const QString &year, const QString &word)
{
    // Year, semester word and semester digit travel together, since a stored row carries the digit
    // and not the word. With GENAP the row gets 1, with GANJIL it gets 0.
    w.txt_tahun->setText(year);
    w.txt_semester->setText(word);
    w.Lbl_Sems->setText(semesterDigit(word));
}

// The year handed over as the offered-courses window showed it.
void limitCalendarBackTo2006(Frm_Ketersediaan_DN &w)
{
    // Changes the year alone and leaves the semester as it was; the calendar's lower limit follows
    // this field.
    w.txt_tahun->setText(QStringLiteral("2006"));
}

// What the lecturer picker writes when the user chooses.
void chooseLecturer(Frm_Ketersediaan_DN &w, const QString &code, const QString &name)
{
    // Sets the two labels and nothing else. The grid does not reload from this; it fills on
    // activation or through Isi_Grid.
    w.Lbl_KodeDN->setText(code);
    w.txt_DN->setText(name);
}

QStringList listed(const FlexGrid *grid)
{
    // Collects the displayed text of column 3, the one column left visible, from top to bottom.
    // The form is day/month/year, so 2006-03-05 reads 05/03/2006.
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->shown(r, 3);
    return out;
}

} // namespace

// QtTest runs the private slots as tests, feeding each one from the _data slot of the same name
// where there is one. init and cleanup run around every data row, so no row inherits windows or
// session values from the one before.
class TestUnavailability : public QObject {
    Q_OBJECT
private slots:
    // A fixed date keeps results independent of the day the tests run. calendarBounds replaces it
    // with its own.
    void init() { rostela::session().today = QDate(2006, 6, 15); }
    void cleanup()
    {
        // Pickers opened by a test go with it.
        FormRegistry::closeAll();
        // Closed windows may be waiting for deferred deletion, which an ordinary pass over pending
        // events does not carry out here. Delivering it explicitly destroys them before the
        // session they may use is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rostela::resetSession();
    }

    void markingWithoutLecturerIsRefused();
    void markedDateIsStoredAndListed();
    void calendarBounds_data();
    void calendarBounds();
    void activationShowsChosenLecturersDates();
    void refusedRowIsReported();
    void markedDateIsDeleted_data();
    void markedDateIsDeleted();
    void dateMarkedAlreadyIsNotStoredAgain();
    void pickerBoxAndClosing();
    void realPickerChoosesTermLecturer();
    void goingOnLocksTermInGeneration_data();
    void goingOnLocksTermInGeneration();
};

void TestUnavailability::markingWithoutLecturerIsRefused()
{
    // The declaration order matters: locals are destroyed in reverse, so the window goes first,
    // while the database and the message script still exist.
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Ketersediaan_DN w;
    handOver(w, QStringLiteral("2006"), QStringLiteral("GANJIL"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Jadual Ketersediaan Dosen"));
    QCOMPARE(w.MSHFlexGrid1->rowCount(), 0);
    // The slot is called directly with a date, which spares the test from finding the day's cell
    // on the calendar. The term is set but the lecturer code is empty, so a notice must appear and
    // no row be written.
    w.MonthView1_DateDblClick(QDate(2006, 3, 5));
    QCOMPARE(boxes.texts(), QStringList {QStringLiteral("Tentukan dahulu data Dosennya.")});
    QCOMPARE(boxes.last().title, QStringLiteral("Ketersediaan Dosen"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM JADUAL_DN")).toInt(), 0);
}

void TestUnavailability::markedDateIsStoredAndListed()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addLecturer(QStringLiteral("11"), QStringLiteral("Budi"));
    Frm_Ketersediaan_DN w;
    handOver(w, QStringLiteral("2006"), QStringLiteral("GENAP"));
    chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    // Answering No comes first, so the empty table proves that the question is put before anything
    // is written.
    boxes.answerNo();
    w.MonthView1_DateDblClick(QDate(2006, 3, 5));
    QCOMPARE(boxes.last().text, QStringLiteral("Masukkan berhalangan pada tanggal 5 Mar 2006\r\nUntuk Dosen Budi?"));
    QCOMPARE(boxes.last().title, QStringLiteral("Ketersediaan Dosen"));
    QVERIFY(boxes.last().question);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM JADUAL_DN")).toInt(), 0);

    boxes.answerYes();
    w.MonthView1_DateDblClick(QDate(2006, 3, 5));
    // The row holds lecturer code, term year, semester digit and ISO date, then a 0. Here GENAP of
    // 2006 gives 11, 2006, 1 and 2006-03-05.
    QCOMPARE(
        db.rows(QStringLiteral("SELECT * FROM JADUAL_DN")), QStringList {QStringLiteral("11|2006|1|2006-03-05|0")});
    QCOMPARE(listed(w.MSHFlexGrid1), QStringList {QStringLiteral("05/03/2006")});
    QCOMPARE(w.MSHFlexGrid1->horizontalHeaderItem(3)->text(), QStringLiteral(" TANGGAL OFF "));
    for (int c : {0, 1, 2, 4})
        QVERIFY(w.MSHFlexGrid1->isColumnHidden(c));
    // Integer division makes the wanted width 93; the heading's own size hint wins when it is
    // larger, so the title is not cut off.
    QCOMPARE(w.MSHFlexGrid1->columnWidth(3), qMax(1400 / 15, w.MSHFlexGrid1->horizontalHeader()->sectionSizeHint(3)));

    // A long list scrolls down only; its heading stays whole.
    for (int day = 1; day <= 20; ++day)
        db.addUnavailable(QStringLiteral("11"), QStringLiteral("2006"), QStringLiteral("1"),
            QDate(2006, 4, day).toString(Qt::ISODate));
    // This comes to 456 by 339, the same size calendarBounds expects of the window's frame.
    w.resize(6840 / 15, 5085 / 15);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The twenty rows were added behind the window's back, so the grid has to be reloaded to show
    // them.
    w.Isi_Grid();
    QTRY_VERIFY(w.MSHFlexGrid1->verticalScrollBar()->isVisible());
    // The vertical scroll bar takes width from the viewport. What remains must still hold all
    // visible columns, or sideways scrolling would be needed.
    QVERIFY(w.MSHFlexGrid1->viewport()->width() >= w.MSHFlexGrid1->horizontalHeader()->length());
}

void TestUnavailability::calendarBounds_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("even");
    QTest::addColumn<int>("shownYear");
    QTest::addColumn<int>("shownMonth");
    // The calendar opens at the term at hand, whatever today is.
    QTest::newRow("GANJIL: September of the year") << QDate(2006, 6, 15) << false << 2006 << 9;
    // GENAP falls in the calendar year after the term's year, so term 2006 opens at 2006 + 1 =
    // 2007, month 2. GANJIL stays in the year itself, at month 9.
    QTest::newRow("GENAP: February of the next year") << QDate(2006, 6, 15) << true << 2007 << 2;
    QTest::newRow("today before the term's year") << QDate(2005, 8, 1) << false << 2006 << 9;
    QTest::newRow("today after 2050") << QDate(2051, 2, 1) << true << 2007 << 2;
}

void TestUnavailability::calendarBounds()
{
    QFETCH(QDate, today);
    QFETCH(bool, even);
    QFETCH(int, shownYear);
    QFETCH(int, shownMonth);
    // Has to be set before any window opens, since the point is that the opening month does not
    // depend on it.
    rostela::session().today = today;
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    // Opened from the offered-courses window, which shows 2006.
    main.mnuBaru->trigger();
    QWidget *offers = FormRegistry::findByName(QStringLiteral("Frm_Ditawar_MK"));
    QVERIFY(offers);
    auto *year = FormRegistry::control<QLabel>(QStringLiteral("Frm_Ditawar_MK"), QStringLiteral("lblYear"));
    // The label carries a leading space, and the window must still read 2006 from it.
    year->setText(QStringLiteral(" 2006"));
    FormRegistry::control<QRadioButton>(
        QStringLiteral("Frm_Ditawar_MK"), even ? QStringLiteral("Opt_Genap") : QStringLiteral("Opt_Ganjil"))
        ->setChecked(true);
    auto *w = FormRegistry::open<Frm_Ketersediaan_DN>();
    QCOMPARE(w->MonthView1->minimumDate(), QDate(2006, 1, 1));
    QCOMPARE(w->MonthView1->maximumDate(), QDate(2050, 12, 31));
    QCOMPARE(w->MonthView1->yearShown(), shownYear);
    QCOMPARE(w->MonthView1->monthShown(), shownMonth);
    // The term handed over decides it from then on.
    handOver(*w, QStringLiteral("2008"), even ? QStringLiteral("GANJIL") : QStringLiteral("GENAP"));
    // The semester is swapped against the data row so that year and month both have to move: an
    // even row goes from February 2007 to September 2008, an odd one from September 2006 to
    // February 2009.
    QCOMPARE(w->MonthView1->yearShown(), even ? 2008 : 2009);
    QCOMPARE(w->MonthView1->monthShown(), even ? 9 : 2);
    QCOMPARE(w->MonthView1->minimumDate(), QDate(2008, 1, 1));
    limitCalendarBackTo2006(*w);
    // A date before the term's year cannot be chosen; one of a later year can.
    w->MonthView1->setSelectedDate(QDate(2005, 12, 31));
    // The calendar moves a date below its minimum to the minimum, so the last day of 2005 becomes
    // the first day of 2006.
    QCOMPARE(w->MonthView1->selectedDate(), QDate(2006, 1, 1));
    w->MonthView1->setSelectedDate(QDate(2049, 5, 5));
    QCOMPARE(w->MonthView1->selectedDate(), QDate(2049, 5, 5));
    QVERIFY(w->parentWidget());
    // Inside the main window the parent is the MDI frame, so the size is measured there and not on
    // the form.
    QCOMPARE(w->parentWidget()->size(), QSize(6840 / 15, 5085 / 15));
}

void TestUnavailability::activationShowsChosenLecturersDates()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    auto *w = FormRegistry::open<Frm_Ketersediaan_DN>();
    handOver(*w, QStringLiteral("2006"), QStringLiteral("GANJIL"));
    // Two rows belong to lecturer 11 in different terms and one to lecturer 12. Both dates of 11
    // are expected later, which shows that the list is filtered by lecturer and not by term.
    db.addUnavailable(QStringLiteral("11"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("2004-11-20"));
    db.addUnavailable(QStringLiteral("11"), QStringLiteral("2006"), QStringLiteral("0"), QStringLiteral("2006-04-01"));
    db.addUnavailable(QStringLiteral("12"), QStringLiteral("2006"), QStringLiteral("0"), QStringLiteral("2006-04-02"));

    // A picker above it writes the choice and closes; this window is active again.
    auto *picker = FormRegistry::open<OtherChild>();
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), picker);
    chooseLecturer(*w, QStringLiteral("11"), QStringLiteral("Budi"));
    QCOMPARE(w->MSHFlexGrid1->rowCount(), 0);
    picker->close();
    // Closing the other child hands activation back, and that triggers the load. The retrying
    // comparison leaves time for it to happen.
    QTRY_COMPARE(listed(w->MSHFlexGrid1), (QStringList {"20/11/2004", "01/04/2006"}));
}

void TestUnavailability::refusedRowIsReported()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addUnavailable(QStringLiteral("11"), QStringLiteral("2006"), QStringLiteral("0"), QStringLiteral("2006-04-01"));
    Frm_Ketersediaan_DN w;
    chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    w.Isi_Grid();
    // No term handed over: the database refuses the row without a year.
    boxes.answerYes();
    w.MonthView1_DateDblClick(QDate(2006, 3, 5));
    // The first box is the question answered with Yes, the second the database error. The error
    // bears the application's title, unlike the window's own messages.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().title, Msg::applicationTitle());
    // A failed insert leaves the earlier date in the list and adds nothing to it.
    QCOMPARE(listed(w.MSHFlexGrid1), QStringList {QStringLiteral("01/04/2006")});
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM JADUAL_DN")).toInt(), 1);
}

void TestUnavailability::markedDateIsDeleted_data()
{
    QTest::addColumn<QString>("how"); // "double-click", "Delete key"
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("goneMeanwhile");
    QTest::addColumn<QStringList>("left");
    // Rows are compared in insertion order, so the 2006 date precedes the 2004 one. The same order
    // makes it row 0 of the grid, the row the test acts on.
    const QStringList both {QStringLiteral("11|2006|0|2006-04-01|0"), QStringLiteral("11|2004|0|2004-11-20|0")};
    const QStringList one {QStringLiteral("11|2004|0|2004-11-20|0")};
    QTest::newRow("double-click, Yes") << "double-click" << true << false << one;
    QTest::newRow("Delete key, Yes") << "Delete key" << true << false << one;
    QTest::newRow("double-click, No") << "double-click" << false << false << both;
    QTest::newRow("row deleted by someone else meanwhile") << "double-click" << true << true << one;
}

void TestUnavailability::markedDateIsDeleted()
{
    QFETCH(QString, how);
    QFETCH(bool, yes);
    QFETCH(bool, goneMeanwhile);
    QFETCH(QStringList, left);
    ScriptedMessages boxes;
    TempDatabase db;
    db.addUnavailable(QStringLiteral("11"), QStringLiteral("2006"), QStringLiteral("0"), QStringLiteral("2006-04-01"));
    db.addUnavailable(QStringLiteral("11"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-11-20"));
    // Same date and term as the row to be deleted, differing in the lecturer alone, so a delete
    // that matched on the date would be caught.
    db.addUnavailable(QStringLiteral("12"), QStringLiteral("2006"), QStringLiteral("0"), QStringLiteral("2006-04-01"));
    Frm_Ketersediaan_DN w;
    handOver(w, QStringLiteral("2006"), QStringLiteral("GANJIL"));
    chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    w.show();
    // The cell position and the simulated mouse events below need a window that is laid out and on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Isi_Grid();
    QCOMPARE(w.MSHFlexGrid1->toolTip(), QStringLiteral("Doubel Klik untuk MENGHAPUS"));
    // Runs after the grid was loaded, so row 0 still shows a date whose record is gone.
    if (goneMeanwhile)
        db.exec(QStringLiteral("DELETE FROM JADUAL_DN WHERE KODE_DN = '11' AND TANGGAL_OFF = '2006-04-01'"));
    boxes.answer(yes);
    // Column 3 is the visible one; a hidden column would give no rectangle to click in.
    const QPoint cell = w.MSHFlexGrid1->visualRect(w.MSHFlexGrid1->model()->index(0, 3)).center();
    // The single click makes the cell current, which gives the Delete key a row to work on.
    QTest::mouseClick(w.MSHFlexGrid1->viewport(), Qt::LeftButton, {}, cell);
    if (how == QLatin1String("Delete key"))
        QTest::keyClick(w.MSHFlexGrid1, Qt::Key_Delete);
    else
        QTest::mouseDClick(w.MSHFlexGrid1->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(boxes.boxes().first().text, QStringLiteral("Hapus tanggal 1 Apr 2006 dari jadwal ketersediaan?"));
    QCOMPARE(boxes.boxes().first().title, QStringLiteral("Ketersediaan Dosen"));
    QVERIFY(boxes.boxes().first().question);
    // A vanished row is noticed after the question is answered, which adds a second box.
    QCOMPARE(boxes.count(), goneMeanwhile ? 2 : 1);
    if (goneMeanwhile)
        QCOMPARE(boxes.last().text, QStringLiteral(" Data sudah dihapus oleh orang lain...\r\n"));
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM JADUAL_DN WHERE KODE_DN = '11' ORDER BY rowid")), left);
    // Another lecturer's row on the same date is never touched.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM JADUAL_DN WHERE KODE_DN = '12'")).toInt(), 1);
    // The grid must shrink in the vanished case too, so it is reloaded even though this window
    // deleted nothing.
    QCOMPARE(listed(w.MSHFlexGrid1).size(), left.size());
}

void TestUnavailability::dateMarkedAlreadyIsNotStoredAgain()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // Marked in an earlier term, and for another lecturer.
    db.addUnavailable(QStringLiteral("11"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("2006-03-05"));
    db.addUnavailable(QStringLiteral("12"), QStringLiteral("2006"), QStringLiteral("0"), QStringLiteral("2006-03-12"));
    Frm_Ketersediaan_DN w;
    handOver(w, QStringLiteral("2006"), QStringLiteral("GANJIL"));
    chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    // The date is held under 2004 and digit 1 while the window has 2006 and digit 0. It still
    // counts as marked, because lecturer and date decide and the term does not.
    w.MonthView1_DateDblClick(QDate(2006, 3, 5));
    QCOMPARE(
        boxes.texts(), QStringList {QStringLiteral("Tanggal 5 Mar 2006 sudah tercatat berhalangan untuk Dosen Budi.")});
    QCOMPARE(boxes.last().title, QStringLiteral("Ketersediaan Dosen"));
    QVERIFY(!boxes.last().question);
    boxes.answerYes();
    // The first call asks and stores, as the same date held by lecturer 12 does not count. The
    // second finds the new row and gives a notice, so the total is 1 + 1 + 1 = 3 boxes.
    w.MonthView1_DateDblClick(QDate(2006, 3, 12));
    w.MonthView1_DateDblClick(QDate(2006, 3, 12));
    QCOMPARE(boxes.count(), 3);
    QCOMPARE(boxes.last().text, QStringLiteral("Tanggal 12 Mar 2006 sudah tercatat berhalangan untuk Dosen Budi."));
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM JADUAL_DN WHERE KODE_DN = '11' ORDER BY rowid")),
        (QStringList {QStringLiteral("11|2004|1|2006-03-05|0"), QStringLiteral("11|2006|0|2006-03-12|0")}));
}

void TestUnavailability::pickerBoxAndClosing()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // The window deletes itself on closing, so it lives on the heap, and the guarded pointer turns
    // null when it is gone.
    QPointer<Frm_Ketersediaan_DN> w = new Frm_Ketersediaan_DN;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QTest::keyClicks(w->txt_DN, QStringLiteral("Budi"));
    // Typed characters must not arrive, since a name entered by hand would have no matching code
    // in Lbl_KodeDN.
    QCOMPARE(w->txt_DN->text(), QString());
    QVERIFY(w->txt_tahun->isReadOnly());
    QCOMPARE(w->txt_DN->toolTip(), QStringLiteral("Doubel KLIK untuk mengisi"));
    QTest::mouseDClick(w->txt_DN, Qt::LeftButton);
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Ketersediaan"));
    // Closing leaves the mode to the picker.
    w->cmd_batal->click();
    // Deletion on close is deferred to the event loop, which the retrying check keeps running.
    QTRY_VERIFY(w.isNull());
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Ketersediaan"));
}

void TestUnavailability::realPickerChoosesTermLecturer()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    db.addLecturer(QStringLiteral("11"), QStringLiteral("Budi"));
    db.addLecturer(QStringLiteral("12"), QStringLiteral("Sri"));
    // Lecturer 12 alone has an offer in 2006 with digit 1, the term handed over below as GENAP.
    // The picker should therefore list one of the two lecturers.
    db.addOffer(QStringLiteral("203"), QStringLiteral("2006"), QStringLiteral("1"), QStringLiteral("12"));
    db.addUnavailable(QStringLiteral("12"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-11-20"));
    auto *w = FormRegistry::open<Frm_Ketersediaan_DN>();
    handOver(*w, QStringLiteral("2006"), QStringLiteral("GENAP"));
    QTest::mouseDClick(w->txt_DN, Qt::LeftButton);
    QPointer<Frm_Browse_DN> picker = FormRegistry::find<Frm_Browse_DN>();
    QVERIFY(picker);
    QCOMPARE(picker->Adodc_ku->rowCount(), 1);
    picker->DataGrid1->selectRow(0);
    // Calls the picker's double-click handler on the selected row; it writes code and name into
    // the waiting window and closes the picker.
    picker->DataGrid1_DblClick();
    QTRY_VERIFY(picker.isNull());
    QCOMPARE(w->Lbl_KodeDN->text(), QStringLiteral("12"));
    QCOMPARE(w->txt_DN->text(), QStringLiteral("Sri"));
    // The listed date was stored under 2004, outside the chosen term, and appears once the window
    // is active again.
    QTRY_COMPARE(listed(w->MSHFlexGrid1), QStringList {QStringLiteral("20/11/2004")});
    QCOMPARE(boxes.count(), 0);
}

void TestUnavailability::goingOnLocksTermInGeneration_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("GANJIL") << QStringLiteral("GANJIL");
    QTest::newRow("GENAP") << QStringLiteral("GENAP");
}

void TestUnavailability::goingOnLocksTermInGeneration()
{
    QFETCH(QString, word);
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    QPointer<Frm_Ketersediaan_DN> w = FormRegistry::open<Frm_Ketersediaan_DN>();
    // 2007 differs from the year of the session date, so finding it in the next window shows that
    // it came from here.
    handOver(*w, QStringLiteral("2007"), word);
    // Fetched before the click, because the window may be gone afterwards and could no longer be
    // asked for its parent.
    QPointer<QWidget> frame = w->parentWidget();
    w->cmd_Lanjut->click();
    // No empty frame is left behind while the generation window greets the user.
    QVERIFY(frame && !frame->isVisible());
    QTRY_VERIFY(w.isNull());
    auto *next = FormRegistry::find<Frm_Proses>();
    QVERIFY(next);
    // The year is shown with a leading space, the same form calendarBounds writes into the
    // offered-courses window.
    QCOMPARE(next->lblYear->text(), QStringLiteral(" 2007"));
    QCOMPARE(next->Opt_Genap->isChecked(), word == QLatin1String("GENAP"));
    QCOMPARE(next->Opt_Ganjil->isChecked(), word == QLatin1String("GANJIL"));
    // The term is settled by now, so the year and both semester choices must be disabled as well
    // as filled in.
    QVERIFY(!next->updYear->isEnabled());
    QVERIFY(!next->Opt_Ganjil->isEnabled());
    QVERIFY(!next->Opt_Genap->isEnabled());
    // Both date pickers start at 1 January of the term's year, the same lower limit the calendar
    // here uses.
    QCOMPARE(next->DTPicker1->minimumDate(), QDate(2007, 1, 1));
    QCOMPARE(next->DTPicker2->minimumDate(), QDate(2007, 1, 1));
}

// Supplies a main function with the application object that widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUnavailability)
#include "test_unavailability.moc"
