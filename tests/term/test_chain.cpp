// From an empty term to both timetable views, as a user goes through the windows.
#include "checks.h"
#include "data/date_text.h"
#include "data/session.h"
#include "generate/frm_proses.h"
#include "master/frm_browse_dn.h"
#include "master/frm_browse_mk.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "term/flex_grid.h"
#include "term/frm_ditawar_mk.h"
#include "term/frm_ketersediaan_dn.h"
#include "term/term_store.h"
#include "term/term_widgets.h"
#include "ui/form_registry.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frozen_grid_view.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace rostela;

namespace {

// Double-clicks the picker's row whose column `column` shows `text`, as the user would.
bool chooseInPicker(QTableView *grid, int column, const QString &text)
{
    // The loop runs on after a hit, so the last of several equal rows wins. A text that is not
    // found leaves row at -1, which the check reports together with the text.
    QAbstractItemModel *model = grid->model();
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString() == text)
            row = r;
    CHECK2(row >= 0, qPrintable(text));
    // A hidden column has no rectangle to click, so the click goes to the first visible one, even
    // when the match was made on a hidden column.
    int visible = 0;
    while (grid->isColumnHidden(visible))
        ++visible;
    // visualRect gives viewport coordinates for the current scroll position. Scroll first, or a
    // row further down gives a point outside the viewport and the click misses it.
    grid->scrollTo(model->index(row, visible));
    const QPoint at = grid->visualRect(model->index(row, visible)).center();
    // The single click selects the row before the double-click acts on it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// Double-clicking the box must register a form of type Picker, which needs a DataGrid1. The
// QPointer turns null once the picker is deleted, so the last check waits until it is really gone
// before the caller goes on.
template <class Picker> bool pick(QLineEdit *box, int column, const QString &text)
{
    QTest::mouseDClick(box, Qt::LeftButton);
    QPointer<Picker> picker = FormRegistry::find<Picker>();
    CHECK(picker);
    CHECK(chooseInPicker(picker->DataGrid1, column, text));
    CHECK_TRY(picker.isNull());
    return true;
}

// A course entry carries its meeting number, as in " 1- 09:00-10:20"; a lecturer entry is the bare
// "09:00-10:20". Both patterns are anchored at both ends, so neither matches the other's cells.
const QRegularExpression kCourseEntry(QStringLiteral("^ ?\\d+- \\d\\d:\\d\\d-\\d\\d:\\d\\d$"));
const QRegularExpression kLecturerEntry(QStringLiteral("^\\d\\d:\\d\\d-\\d\\d:\\d\\d$"));

// The entries of the course view in the two rows of `course`.
QStringList courseEntries(const FrozenGridView *grid, const QString &course)
{
    // The name stands in column 1 of the first of the two rows, and entries start at column 2. The
    // bound on rr covers a course in the last row. Entries come out row by row, not sorted by
    // date, and an unknown course gives an empty list.
    const QAbstractItemModel *model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (grid->cellText(r, 1) != course)
            continue;
        QStringList out;
        for (int rr = r; rr < r + 2 && rr < model->rowCount(); ++rr)
            for (int c = 2; c < model->columnCount(); ++c)
                if (kCourseEntry.match(grid->cellText(rr, c)).hasMatch())
                    out << grid->cellText(rr, c);
        return out;
    }
    return {};
}

int countCells(const FrozenGridView *grid, const QRegularExpression &pattern)
{
    // Counts in the model rather than on the screen, so cells scrolled out of sight are included.
    int n = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            n += pattern.match(grid->model()->index(r, c).data().toString()).hasMatch() ? 1 : 0;
    return n;
}

bool gridShows(const FrozenGridView *grid, const QString &text)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->index(r, c).data().toString() == text)
                return true;
    return false;
}

} // namespace

class TestChain : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, also after a failed one, so the fixed date set
    // below does not leak into a later test.
    void cleanup() { rostela::resetSession(); }
    void emptyTermToBothViews();
};

void TestChain::emptyTermToBothViews()
{
    // Fixes the date before a window is built; the checks below expect the term 2004 GANJIL
    // whatever the real date is.
    rostela::session().today = QDate(2004, 6, 15);
    ScriptedMessages boxes;
    // Declared before the main window, so the window is destroyed first, while the database still
    // exists.
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    db.addCourse(QStringLiteral("203"), QStringLiteral("Algoritma"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("204"), QStringLiteral("Basis Data"), QStringLiteral("2"), QStringLiteral("3"));
    db.addLecturer(QStringLiteral("11"), QStringLiteral("Budi"));
    db.addLecturer(QStringLiteral("12"), QStringLiteral("Sri"));
    // 1 September 2004 is a Wednesday, so start becomes Saturday 4 September and off the Saturday
    // after it, 11 September.
    QDate start(2004, 9, 1);
    while (start.dayOfWeek() != Qt::Saturday)
        start = start.addDays(1);
    const QDate off = start.addDays(7);

    // 1. The offered courses of 2004 GANJIL, chosen through the pickers.
    main.mnuBaru->trigger();
    auto *offers = FormRegistry::find<Frm_Ditawar_MK>();
    QVERIFY(offers);
    QVERIFY(offers->Opt_Ganjil->isChecked());
    QVERIFY(pick<Frm_Browse_MK>(offers->txt_MK, 0, QStringLiteral("203")));
    QVERIFY(pick<Frm_Browse_DN>(offers->txt_DN, 0, QStringLiteral("11")));
    QTest::keyClicks(offers->txt_jumMHS, QStringLiteral("40"));
    QTest::mouseClick(offers->cmdAddMK, Qt::LeftButton);
    QVERIFY(pick<Frm_Browse_MK>(offers->txt_MK, 0, QStringLiteral("204")));
    QVERIFY(pick<Frm_Browse_DN>(offers->txt_DN, 0, QStringLiteral("12")));
    // Typed keys add to what the box holds. The 35 stored below, rather than 4035, also shows that
    // the first course's 40 was not left in front of it.
    QTest::keyClicks(offers->txt_jumMHS, QStringLiteral("35"));
    QTest::mouseClick(offers->cmdAddMK, Qt::LeftButton);
    // The offer code is course code, year and semester joined: 203, 2004 and 0 give 20320040. The
    // semester is stored as 0 with Opt_Ganjil checked.
    QCOMPARE(db.rows(QStringLiteral(
                 "SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS FROM DITAWAR_MK ORDER BY KODE_MK")),
        (QStringList {"20320040|2004|0|203|11|40", "20420040|2004|0|204|12|35"}));
    QCOMPARE(offers->MSHFlexGrid1->rowCount(), 2);
    // The form is deleted once it closes, so offers must not be used after this step; the guard
    // tells when that has happened.
    QPointer<Frm_Ditawar_MK> offersGuard(offers);
    QTest::mouseClick(offers->cmd_Lanjut, Qt::LeftButton);
    QTRY_VERIFY(offersGuard.isNull());

    // 2. An unavailable date for the lecturer of 203.
    auto *avail = FormRegistry::find<Frm_Ketersediaan_DN>();
    QVERIFY(avail);
    QCOMPARE(avail->txt_tahun->text(), QStringLiteral("2004"));
    QCOMPARE(avail->MonthView1->minimumDate(), QDate(2004, 1, 1));
    QVERIFY(pick<Frm_Browse_DN>(avail->txt_DN, 0, QStringLiteral("11")));
    QCOMPARE(avail->txt_DN->text(), QStringLiteral("Budi"));
    avail->MonthView1->setSelectedDate(off);
    // The key has to reach the table inside QCalendarWidget, which Qt creates under this object
    // name.
    auto *days = avail->MonthView1->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    // The answer is set up before the key press, because the question comes up while that key is
    // being handled.
    boxes.answerYes();
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM JADUAL_DN")),
        QStringList {QStringLiteral("11|2004|0|%1|0").arg(dateToText(off))});
    QCOMPARE(avail->MSHFlexGrid1->rowCount(), 1);
    QPointer<Frm_Ketersediaan_DN> availGuard(avail);
    QTest::mouseClick(avail->cmd_Lanjut, Qt::LeftButton);
    QTRY_VERIFY(availGuard.isNull());

    // 3. The lecture period, then "&Proses".
    QPointer<Frm_Proses> run = FormRegistry::find<Frm_Proses>();
    QVERIFY(run);
    QCOMPARE(run->lblYear->text(), QStringLiteral(" 2004"));
    QVERIFY(run->Opt_Ganjil->isChecked());
    run->DTPicker1->setDate(start);
    // 16 * 7 + 1 = 113 days after 4 September is Sunday 26 December, so the period holds 17
    // Saturdays and 17 Sundays, and the unavailable date lies inside it.
    run->DTPicker2->setDate(start.addDays(16 * 7 + 1));
    QTest::mouseClick(run->cmd_Proses, Qt::LeftButton);
    QTRY_VERIFY(run.isNull());
    // 8 sessions for each unit of addCourse's third argument: 3 * 8 = 24 rows, or 12 meetings of
    // two sessions, and 2 * 8 = 16 rows, or 8 meetings.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK WHERE KODE_TAWAR = '20320040'")).toInt(), 24);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK WHERE KODE_TAWAR = '20420040'")).toInt(), 16);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM JADUAL_MK WHERE KODE_TAWAR = '20320040' AND TANGGAL = ?"),
                   {dateToText(off)})
                 .toInt(),
        0);

    // 4. The course view the run opened.
    Frm_Report *courseView = main.findChild<Frm_Report *>();
    QVERIFY(courseView);
    QTRY_VERIFY(courseView->isVisible());
    const QStringList algoritma = courseEntries(courseView->MSFlexGrid1, QStringLiteral("Algoritma"));
    const QStringList basisData = courseEntries(courseView->MSFlexGrid1, QStringLiteral("Basis Data"));
    // One cell for each stored row. These sizes are checked before first() is called, which needs
    // a list that is not empty.
    QCOMPARE(algoritma.size(), 24);
    QCOMPARE(basisData.size(), 16);
    QVERIFY2(algoritma.first().startsWith(QStringLiteral(" 1- ")), qPrintable(algoritma.first()));
    // The last meeting number appears twice, once for each of its sessions: 24 / 2 = 12 here and
    // 16 / 2 = 8 below.
    QVERIFY(algoritma.filter(QRegularExpression(QStringLiteral("^ 12- "))).size() == 2);
    QVERIFY(basisData.filter(QRegularExpression(QStringLiteral("^ 8- "))).size() == 2);
    courseView->close();

    // 5. The lecturer view from the menu, beside the main window: read it, then close it.
    main.mnuCetak->trigger();
    auto *view = main.findChild<Frm_Report_DN *>();
    QVERIFY(view && view->isVisible() && !QApplication::activeModalWidget());
    view->chk_Mata_Kuliah->setChecked(false); // the clock times alone
    const FrozenGridView *grid = view->MSFlexGrid1;
    QVERIFY(gridShows(grid, QStringLiteral("Budi")));
    QVERIFY(gridShows(grid, QStringLiteral("Sri")));
    // The sessions of both lecturers together: 24 for Budi and 16 for Sri.
    QCOMPARE(countCells(grid, kLecturerEntry), 40);
    view->close();
    // Looks back over the messages of the whole test: the run must not have complained that the
    // lecture period is too short.
    QVERIFY(!boxes.texts().contains(QStringLiteral("Jangka Waktu Masa perkuliahan masih tidak mencukupi")));
}

QTEST_MAIN(TestChain)
#include "test_chain.moc"
