/*
 * Drives the check window Frm_Periksa against a temporary database holding a small timetable with
 * three planted findings: a clash within a semester, a lecturer who is away and a missing meeting.
 * Some tests call checkTerm() on a window of their own; others go through the main menu and pick
 * up the window it opened with findOpen(). Texts are read through the grid's model, so the order
 * they come in is the order after sorting. ScriptedMessages stands in for the message boxes, and
 * its count shows whether a step spoke to the user.
 */
#include "generate/frm_periksa.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "timetable_fixture.h"
#include "views/frm_report.h"
#include "views/frozen_grid_view.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace rostela;

namespace {

// A timetable an earlier version stored: Basis Data on Aljabar's pair on the
// 13th, Ekonomi's lecturer off on the 7th, and Ekonomi a meeting short.
void addOldTimetable(const TempDatabase &db, bool withRun)
{
    // Budi teaches both Basis Data and Ekonomi, so all three findings carry his name although they
    // concern two courses.
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Aljabar"), QStringLiteral("1"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Basis Data"), QStringLiteral("1"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("103"), QStringLiteral("Ekonomi"), QStringLiteral("1"), QStringLiteral("2"));
    // The offer is keyed by course code, year and semester digit run together: 101, 2004 and 0
    // give the 10120040 that the meetings below refer to.
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    for (int k = 1; k <= 4; ++k) {
        // k = 1 to 4 gives 6, 13, 20 and 27 March. The Sundays for Ekonomi are one day later, so
        // its first meeting falls on the 7th, the day its lecturer is marked unavailable below.
        const QDate saturday = QDate(2004, 3, 6).addDays(7 * (k - 1));
        addMeeting(db, QStringLiteral("10120040"), saturday.toString(Qt::ISODate), 4, k);
        // Aljabar and Basis Data share semester 1, so they may not overlap. Basis Data keeps clear
        // at session 6 and moves onto session 4 for k = 2, which makes exactly one clash, on 13
        // March.
        addMeeting(db, QStringLiteral("10220040"), saturday.toString(Qt::ISODate), k == 2 ? 4 : 6, k);
        // Ekonomi gets three meetings where the other one-unit courses get four; that gap is the
        // finding about the number of meetings.
        if (k < 4)
            addMeeting(db, QStringLiteral("10320040"), saturday.addDays(1).toString(Qt::ISODate), 1, k);
    }
    db.addUnavailable(QStringLiteral("2"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-03-07"));
    if (withRun)
        db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL VALUES ('2004', '0', '2004-03-06', '2004-06-19', "
                               "'2004-03-01 09:00:00')"));
}

// Reads what the view's model shows, row by row, so after a header click the list comes back in
// the sorted order.
QStringList column(const QTableView *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// The open check windows: at most one.
Frm_Periksa *findOpen()
{
    // Closed windows may still exist until their deferred deletion runs, so hidden ones are passed
    // over and do not count as a second window.
    Frm_Periksa *found = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *w = qobject_cast<Frm_Periksa *>(top); w && w->isVisible()) {
            // qFail() marks the test as failed but does not leave the function. QVERIFY cannot be
            // used here because it expands to a plain return, which a function returning a pointer
            // does not allow.
            if (found)
                QTest::qFail("two check windows", __FILE__, __LINE__);
            found = w;
        }
    }
    return found;
}

// Clicks the middle of the section, since a press near its edge would start a column resize
// instead of a sort. The position is taken in viewport coordinates, which allow for horizontal
// scrolling, and the click must therefore go to the header's viewport.
void clickHeader(QTableView *grid, int c)
{
    QHeaderView *header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Each test builds its own database and windows as locals, so the tests do not depend on each
// other's order. The locals are destroyed in reverse: windows first, then the database, then the
// message script.
class TestFrmPeriksa : public QObject {
    Q_OBJECT
private slots:
    void listsEveryFindingSortably();
    void termWithoutItsRun();
    void opensBesideAnotherWindow();
    void menuChecksTheStoredTerm();
    void findingLeadsToItsCell();
};

void TestFrmPeriksa::listsEveryFindingSortably()
{
    ScriptedMessages boxes;
    TempDatabase db;
    addOldTimetable(db, true);
    Frm_Periksa w;
    QVERIFY(w.checkTerm(QStringLiteral("2004"), QStringLiteral("0")));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Periksa Jadwal"));
    QCOMPARE(w.lblTerm->text(), QStringLiteral("Tahun 2004, Semester GANJIL, perkuliahan 06/03/2004 s.d. 19/06/2004"));
    // The total and the counts per kind have to agree with the three rows in the grid: one finding
    // of each kind.
    QCOMPARE(w.lblJumlah->text(),
        QStringLiteral("3 temuan. Bentrok semester: 1; Dosen berhalangan: 1; Jumlah pertemuan: 1"));
    QStringList headers;
    for (int c = 0; c < Frm_Periksa::ColumnCount; ++c)
        headers << w.grdTemuan->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList {"Jenis", "Mata Kuliah", "Dosen", "Hari, Tanggal", "Sesi", "Keterangan"}));
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::Jenis),
        (QStringList {"Bentrok semester", "Dosen berhalangan", "Jumlah pertemuan"}));
    // The third finding concerns the course as a whole, so it has neither a day nor sessions and
    // both cells stay empty.
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::Tanggal), (QStringList {"Sabtu, 13/03/2004", "Minggu, 07/03/2004", ""}));
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::Dosen), (QStringList {"Budi", "Budi", "Budi"}));
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::Sesi), (QStringList {"4-5", "1-2", ""}));
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::Keterangan).at(0),
        QStringLiteral("Bentrok dengan Aljabar dari semester yang sama pada sesi 4-5."));

    // By date, earliest first (no date last), then the other way round.
    clickHeader(w.grdTemuan, Frm_Periksa::Tanggal);
    // The row without a date comes first on the first click and last on the second; between the
    // dated rows the 7th and the 13th change places.
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::Tanggal), (QStringList {"", "Minggu, 07/03/2004", "Sabtu, 13/03/2004"}));
    clickHeader(w.grdTemuan, Frm_Periksa::Tanggal);
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::Tanggal), (QStringList {"Sabtu, 13/03/2004", "Minggu, 07/03/2004", ""}));
    clickHeader(w.grdTemuan, Frm_Periksa::MataKuliah);
    QCOMPARE(column(w.grdTemuan, Frm_Periksa::MataKuliah), (QStringList {"Basis Data", "Ekonomi", "Ekonomi"}));
    QCOMPARE(boxes.count(), 0);

    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Alt+T presses a button through its mnemonic, which reaches the window only while it is
    // active; hence the wait before it.
    QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(!w.isVisible()); // the button's click follows a moment later
}

// A timetable stored before runs were kept is judged all the same, without the
// first and last day.
void TestFrmPeriksa::termWithoutItsRun()
{
    ScriptedMessages boxes;
    TempDatabase db;
    addOldTimetable(db, false);
    Frm_Periksa w;
    QVERIFY(w.checkTerm(QStringLiteral("2004"), QStringLiteral("0")));
    QCOMPARE(
        w.lblTerm->text(), QStringLiteral("Tahun 2004, Semester GANJIL (awal dan akhir perkuliahan tidak tersimpan)"));
    // The count is the same as with the run stored, because none of the planted findings depends
    // on the first or last day.
    QCOMPARE(w.grdTemuan->model()->rowCount(), 3);
}

void TestFrmPeriksa::opensBesideAnotherWindow()
{
    QWidget other;
    other.setGeometry(40, 50, 200, 150);
    other.show();
    Frm_Periksa w;
    w.resize(300, 200);
    w.show();
    w.placeBeside(&other);
    // right() is the last pixel column inside the frame, so the neighbour starts one further on:
    // without a frame, 40 + 200 - 1 = 239 and the check window begins at 240.
    QCOMPARE(w.frameGeometry().left(), other.frameGeometry().right() + 1);
    QCOMPARE(w.frameGeometry().top(), other.frameGeometry().top());
}

// Jadwal > Periksa Jadwal: the term of the latest run, else the term of the stored rows.
void TestFrmPeriksa::menuChecksTheStoredTerm()
{
    ScriptedMessages boxes;
    TempDatabase db;
    MDIfrmMainMenu main;
    main.show();
    // With an empty database the menu answers with a message and opens no window.
    main.mnuPeriksa->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Belum ada jadwal yang tersimpan untuk diperiksa."));
    QCOMPARE(boxes.last().title, QStringLiteral("Periksa Jadwal"));
    QVERIFY(!findOpen());

    addOldTimetable(db, false);
    main.mnuPeriksa->trigger();
    // Held in a QPointer because the window deletes itself on closing, which the end of this test
    // checks.
    QPointer<Frm_Periksa> w = findOpen();
    QVERIFY(w);
    QCOMPARE(
        w->lblTerm->text(), QStringLiteral("Tahun 2004, Semester GANJIL (awal dan akhir perkuliahan tidak tersimpan)"));
    QCOMPARE(w->grdTemuan->model()->rowCount(), 3);

    // The latest run's term; the open window shows it instead of opening a second one.
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL VALUES ('2004', '0', '2004-03-06', '2004-03-20', "
                           "'2004-03-01 09:00:00')"));
    main.mnuPeriksa->trigger();
    QCOMPARE(findOpen(), w.data());
    QCOMPARE(w->lblTerm->text(), QStringLiteral("Tahun 2004, Semester GANJIL, perkuliahan 06/03/2004 s.d. 20/03/2004"));
    // The run now ends on 20 March, and each course has one meeting beyond it: Aljabar and Basis
    // Data on the 27th, Ekonomi on the 21st. That makes three findings of this kind.
    QCOMPARE(column(w->grdTemuan, Frm_Periksa::Jenis).count(QStringLiteral("Setelah akhir kuliah")), 3);
    QCOMPARE(boxes.count(), 1);
    w->close();
    // Deferred deletion is normally left to the event loop, which is not running here, so the
    // pending delete is delivered by hand before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

// A chosen finding opens the course view of its term at its cell; the view marks
// every finding's cells; the chooser checks another term.
void TestFrmPeriksa::findingLeadsToItsCell()
{
    ScriptedMessages boxes;
    TempDatabase db;
    addOldTimetable(db, true);
    // A single meeting in the other semester of 2004 is enough to give the chooser a second term.
    // It has no stored run, so the menu still starts with semester 0.
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("1"));
    addMeeting(db, QStringLiteral("10120041"), QStringLiteral("2004-09-04"), 4, 1);
    MDIfrmMainMenu main;
    main.show();
    main.mnuPeriksa->trigger();
    QPointer<Frm_Periksa> w = findOpen();
    QVERIFY(w);
    QStringList terms;
    for (int i = 0; i < w->cboTerm->count(); ++i)
        terms << w->cboTerm->itemText(i);
    QCOMPARE(terms, (QStringList {QStringLiteral("2004 GANJIL"), QStringLiteral("2004 GENAP")}));
    QCOMPARE(w->cboTerm->currentText(), QStringLiteral("2004 GANJIL"));

    // The clash on the 13th, chosen with the keyboard.
    const int row
        = int(column(w->grdTemuan, Frm_Periksa::Tanggal).indexOf(QRegularExpression(QStringLiteral(".*13/03/2004"))));
    // The row is searched for rather than assumed, so the test does not rely on the grid's initial
    // order. indexOf() needs the expression to match the whole text, hence the leading wildcard
    // for the day name.
    QVERIFY(row >= 0);
    const std::optional<Finding> finding = w->findingAt(row);
    QVERIFY(finding && finding->tanggal == QDate(2004, 3, 13));
    w->grdTemuan->setFocus();
    // Any column of the row will do: the key acts on the finding, not on the cell that happens to
    // be current.
    w->grdTemuan->setCurrentIndex(w->grdTemuan->model()->index(row, Frm_Periksa::Keterangan));
    QTest::keyClick(w->grdTemuan, Qt::Key_Return);
    Frm_Report *view = main.findChild<Frm_Report *>();
    // The view must not be modal, as the check window is used again below while the view is still
    // open.
    QVERIFY(view && view->isVisible() && !view->isModal());
    QCOMPARE(view->shownTerm(), std::optional<Term>(Term {QStringLiteral("2004"), QStringLiteral("0")}));
    const QModelIndex cell = view->MSFlexGrid1->currentIndex();
    QCOMPARE(view->MSFlexGrid1->grid().text(cell.row(), 1), finding->namaMk);
    QCOMPARE(view->MSFlexGrid1->grid().columnDate(cell.column()), QDate(2004, 3, 13));
    // Marked: coloured, the finding in its tip.
    QVERIFY(view->MSFlexGrid1->mark(cell.row(), cell.column()).contains(finding->text));
    QVERIFY(cell.data(Qt::BackgroundRole).value<QColor>().isValid());
    QVERIFY(cell.data(Qt::ToolTipRole).toString().contains(finding->text));
    // A cell without a finding is not.
    const int otherDay = view->MSFlexGrid1->grid().columnOfDate(QDate(2004, 3, 20));
    // Same row, one week later: Basis Data meets on 20 March too, but at session 6 and without a
    // clash, so a mark here would mean that whole rows are being marked.
    QVERIFY(view->MSFlexGrid1->mark(cell.row(), otherDay).isEmpty());
    QVERIFY(!view->MSFlexGrid1->model()->index(cell.row(), otherDay).data(Qt::BackgroundRole).isValid());

    // The other term, chosen in the check window.
    w->cboTerm->setFocus();
    QTest::keyClick(w->cboTerm, Qt::Key_Down);
    // Only the beginning is compared, because this term has no stored run and the label goes on
    // with a remark about its missing days.
    QVERIFY(w->lblTerm->text().startsWith(QStringLiteral("Tahun 2004, Semester GENAP")));
    QCOMPARE(w->cboTerm->currentText(), QStringLiteral("2004 GENAP"));
    QCOMPARE(boxes.count(), 0);
    view->close();
    w->close();
}

// QTEST_MAIN supplies the application object and runs the slots in the order they are declared.
// The moc include after it is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestFrmPeriksa)
#include "test_frm_periksa.moc"
