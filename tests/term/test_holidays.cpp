/*
 * Drives the holiday window Frm_HariLibur against a temporary database and checks three things
 * after each action: the rows of HARI_LIBUR, the dates the grid shows, and the message boxes
 * raised. Every test starts with the session's date pinned to 15 June 2006, so a freshly built
 * window stands on 2006. Scripted answers must be given before the action that asks, because the
 * box is answered while that action runs. Rows written straight to the database need a reload, by
 * Isi_Grid or a change of year, before the list can be compared.
 */
#include "data/session.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "term/flex_grid.h"
#include "term/frm_harilibur.h"
#include "term/term_store.h"
#include "ui/form_registry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace rostela;

namespace {
// Reads the text as displayed, top row first, so one comparison covers date format, order and row
// count. The heading is not a row: an empty grid gives an empty list.
QStringList shownDates(const FlexGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->shown(r, 1);
    return out;
}
} // namespace

class TestHolidays : public QObject {
    Q_OBJECT
private slots:
    // Must precede the window's construction, which takes its opening year and month from this
    // date.
    void init() { rostela::session().today = QDate(2006, 6, 15); }
    // Qt Test calls this after a failed test too, so the pinned date never reaches the next one.
    void cleanup() { rostela::resetSession(); }

    void opensOnTheCurrentYear();
    void longListShowsItsHeadingWhole();
    void arrowsMoveRangeAndList_data();
    void arrowsMoveRangeAndList();
    void aDateIsStoredOnceAndDeletedOnce();
    void deletionAnsweredNoAndEmptyList();
    void laterYearDateIsFiledUnderShownYear();
    void refusedWriteIsReportedAndListUnchanged();
    void mainWindowOpensOneInstance();
    void typedYear_data();
    void typedYear();
};

void TestHolidays::typedYear_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("year");
    QTest::newRow("a later year") << "2010" << 2010;
    QTest::newRow("an earlier year") << "2001" << 2001;
    // A refused year leaves the starting one, hence 2006 as the expected value.
    QTest::newRow("out of range") << "1999" << 2006;
    // 20, Backspace, then 007: the box goes from 20 to 2 and ends at 2007.
    QTest::newRow("a slip taken back") << QString("20") + QChar(8) + "007" << 2007;
    // Enter ends the typing; the window stays open.
    QTest::newRow("a year, then Enter") << "2010\n" << 2010;
    QTest::newRow("half a year, then Enter") << "20\n" << 2006;
}

// Digits typed on the year's arrows choose the year, as the arrows would.
void TestHolidays::typedYear()
{
    QFETCH(QString, typed);
    QFETCH(int, year);
    ScriptedMessages boxes;
    TempDatabase db;
    // Only 2010 and 2001 have a holiday, so the rows ending at 2007 or 2006 must show an empty
    // list.
    db.addHoliday(QStringLiteral("2010"), QStringLiteral("2010-08-17"));
    db.addHoliday(QStringLiteral("2001"), QStringLiteral("2001-08-17"));
    Frm_HariLibur w;
    w.show();
    // An inactive window has no focus widget, and the lookup below would give null.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.updYear->setFocus();
    // Keys go to whichever widget really received the focus, since setFocus may pass it on to a
    // focus proxy.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    for (const QChar c : typed) {
        if (c == QChar(8))
            QTest::keyClick(focus, Qt::Key_Backspace);
        else if (c == QLatin1Char('\n'))
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClicks(focus, QString(c));
    }
    QVERIFY(w.isVisible());
    QCOMPARE(w.updYear->value(), year);
    QCOMPARE(w.lblYear->text(), QStringLiteral(" %1").arg(year));
    QCOMPARE(w.MonthView1->minimumDate(), QDate(year, 1, 1));
    QCOMPARE(shownDates(w.MSHFlexGrid1),
        year == 2010 || year == 2001 ? QStringList {QStringLiteral("17/08/%1").arg(year)} : QStringList());
    QCOMPARE(boxes.count(), 0);
}

// The window is never shown here: building it must already set the year, the calendar and the
// list.
void TestHolidays::opensOnTheCurrentYear()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addHoliday(QStringLiteral("2006"), QStringLiteral("2006-08-17"));
    db.addHoliday(QStringLiteral("2007"), QStringLiteral("2007-01-01"));
    Frm_HariLibur w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Hari Libur"));
    QCOMPARE(w.lblYear->text(), QStringLiteral(" 2006"));
    QCOMPARE(w.MonthView1->minimumDate(), QDate(2006, 1, 1));
    // On opening the range runs on to the end of 2050; only a change of year narrows it to that
    // year, as arrowsMoveRangeAndList checks.
    QCOMPARE(w.MonthView1->maximumDate(), QDate(2050, 12, 31));
    QCOMPARE(w.MonthView1->monthShown(), 6);
    QCOMPARE(w.MonthView1->yearShown(), 2006);
    QCOMPARE(shownDates(w.MSHFlexGrid1), QStringList {QStringLiteral("17/08/2006")});
    QCOMPARE(w.MSHFlexGrid1->horizontalHeaderItem(1)->text(), QStringLiteral(" TANGGAL LIBUR "));
    QVERIFY(w.MSHFlexGrid1->isColumnHidden(0));
    // 1400 / 15 gives 93 pixels in integer division; the heading's own width wins where it is
    // larger.
    QCOMPARE(w.MSHFlexGrid1->columnWidth(1), qMax(1400 / 15, w.MSHFlexGrid1->horizontalHeader()->sectionSizeHint(1)));
    QCOMPARE(boxes.count(), 0);
}

void TestHolidays::longListShowsItsHeadingWhole()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // Twenty rows are enough to bring up the vertical scroll bar, which takes its width from the
    // viewport.
    for (int day = 1; day <= 20; ++day)
        db.addHoliday(QStringLiteral("2006"), QDate(2006, 3, day).toString(Qt::ISODate));
    Frm_HariLibur w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The bar appears only once the layout has run, so the check is repeated until it holds.
    QTRY_VERIFY(w.MSHFlexGrid1->verticalScrollBar()->isVisible());
    QVERIFY(w.MSHFlexGrid1->viewport()->width() >= w.MSHFlexGrid1->horizontalHeader()->length());
}

void TestHolidays::arrowsMoveRangeAndList_data()
{
    QTest::addColumn<int>("steps"); // positive: up-arrow clicks, negative: down
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("listed");
    QTest::newRow("up to 2007") << 1 << 2007 << QStringLiteral("01/01/2007");
    QTest::newRow("up and back down to 2006") << 0 << 2006 << QStringLiteral("17/08/2006");
    QTest::newRow("down to 2005") << -1 << 2005 << QString();
}

void TestHolidays::arrowsMoveRangeAndList()
{
    QFETCH(int, steps);
    QFETCH(int, year);
    QFETCH(QString, listed);
    ScriptedMessages boxes;
    TempDatabase db;
    db.addHoliday(QStringLiteral("2006"), QStringLiteral("2006-08-17"));
    db.addHoliday(QStringLiteral("2007"), QStringLiteral("2007-01-01"));
    Frm_HariLibur w;
    // Zero steps means one up and one down, proving that the way back restores 2006 as well.
    if (steps == 0) {
        w.updYear->stepUp();
        QCOMPARE(w.MonthView1->minimumDate(), QDate(2007, 1, 1));
        w.updYear->stepDown();
    }
    // At most one of the two loops runs: for -1 the first ends at once and the second steps down
    // once.
    for (int i = 0; i < steps; ++i)
        w.updYear->stepUp();
    for (int i = 0; i > steps; --i)
        w.updYear->stepDown();
    QCOMPARE(w.lblYear->text(), QStringLiteral(" %1").arg(year));
    QCOMPARE(w.MonthView1->minimumDate(), QDate(year, 1, 1));
    QCOMPARE(w.MonthView1->maximumDate(), QDate(year, 12, 31));
    QCOMPARE(shownDates(w.MSHFlexGrid1), listed.isEmpty() ? QStringList() : QStringList {listed});
}

void TestHolidays::aDateIsStoredOnceAndDeletedOnce()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // Year and date are separate columns: this date lies in 2006 but is filed under 2007, so the
    // 2006 list must leave it out.
    db.addHoliday(QStringLiteral("2007"), QStringLiteral("2006-12-31"));
    Frm_HariLibur w;
    boxes.answerYes();
    w.MonthView1_DateDblClick(QDate(2006, 12, 25));
    QCOMPARE(boxes.last().text, QStringLiteral("Masukkan sebagai hari LIBUR tanggal 25 Dec 2006?"));
    QCOMPARE(boxes.last().title, QStringLiteral("Hari Libur"));
    QVERIFY(boxes.last().question);
    // Asked again, and for a date filed under another year: said so, nothing stored.
    w.MonthView1_DateDblClick(QDate(2006, 12, 25));
    w.MonthView1_DateDblClick(QDate(2006, 12, 31));
    // The first text is the question answered above; mid(1) leaves the two notices.
    QCOMPARE(boxes.texts().mid(1),
        (QStringList {QStringLiteral("Tanggal 25 Dec 2006 sudah tercatat sebagai hari LIBUR tahun 2006."),
            QStringLiteral("Tanggal 31 Dec 2006 sudah tercatat sebagai hari LIBUR tahun 2007.")}));
    QVERIFY(!boxes.last().question);
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);
    // Insertion order puts the seeded row first. Two rows in all show that neither repeated
    // attempt stored anything.
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM HARI_LIBUR ORDER BY rowid")),
        (QStringList {QStringLiteral("2007|2006-12-31"), QStringLiteral("2006|2006-12-25")}));
    QCOMPARE(shownDates(w.MSHFlexGrid1), QStringList {QStringLiteral("25/12/2006")});

    // A date stored twice before (by an older version): one deletion removes one of them.
    db.addHoliday(QStringLiteral("2006"), QStringLiteral("2006-12-25"));
    // The second copy was written behind the window's back, so the list is reloaded before the
    // deletion.
    w.Isi_Grid();
    boxes.answerYes();
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(boxes.last().text, QStringLiteral("HAPUS : 25/12/2006\r\nDARI DAFTAR HARI LIBUR ?"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM HARI_LIBUR WHERE TAHUN = '2006'")).toInt(), 1);
    QCOMPARE(shownDates(w.MSHFlexGrid1), QStringList {QStringLiteral("25/12/2006")});
    // Delete on the row does the same.
    boxes.answerYes();
    w.MSHFlexGrid1->setFocus();
    // The key acts on the current row, so one is chosen explicitly after the reload.
    w.MSHFlexGrid1->setCurrentCell(0, 1);
    QTest::keyClick(w.MSHFlexGrid1, Qt::Key_Delete);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM HARI_LIBUR WHERE TAHUN = '2006'")).toInt(), 0);
    QCOMPARE(w.MSHFlexGrid1->rowCount(), 0);

    // Answered No: no row is stored.
    boxes.answerNo();
    w.MonthView1_DateDblClick(QDate(2006, 12, 26));
    // The one row left is the date filed under 2007, which no deletion touched.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM HARI_LIBUR")).toInt(), 1);
}

void TestHolidays::deletionAnsweredNoAndEmptyList()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_HariLibur w;
    w.show();
    // Only the header: no question at all (an unexpected one fails the test).
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(boxes.count(), 0);

    db.addHoliday(QStringLiteral("2006"), QStringLiteral("2006-05-01"));
    w.Isi_Grid();
    boxes.answerNo();
    // visualRect gives viewport coordinates, so the mouse events below are sent to the viewport
    // and not to the grid.
    const QPoint cell = w.MSHFlexGrid1->visualRect(w.MSHFlexGrid1->model()->index(0, 1)).center();
    QTest::mouseClick(w.MSHFlexGrid1->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(w.MSHFlexGrid1->viewport(), Qt::LeftButton, {}, cell);
    // One question for the whole gesture: the single click before the double click asks nothing.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM HARI_LIBUR")), QStringList {QStringLiteral("2006|2006-05-01")});
    QCOMPARE(shownDates(w.MSHFlexGrid1), QStringList {QStringLiteral("01/05/2006")});
}

void TestHolidays::laterYearDateIsFiledUnderShownYear()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_HariLibur w;
    boxes.answerYes();
    w.MonthView1_DateDblClick(QDate(2008, 3, 5));
    // The year column takes the year shown, 2006, and not the date's own 2008; the list for 2006
    // therefore shows the date.
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM HARI_LIBUR")), QStringList {QStringLiteral("2006|2008-03-05")});
    QCOMPARE(shownDates(w.MSHFlexGrid1), QStringList {QStringLiteral("05/03/2008")});
}

void TestHolidays::refusedWriteIsReportedAndListUnchanged()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addHoliday(QStringLiteral("2006"), QStringLiteral("2006-05-01"));
    // Set after the seed row, which is itself an INSERT and would be refused.
    db.refuseWrites(QStringLiteral("no_holidays"), QStringLiteral("INSERT"), QStringLiteral("HARI_LIBUR"),
        QStringLiteral("read only"));
    Frm_HariLibur w;
    boxes.answerYes();
    w.MonthView1_DateDblClick(QDate(2006, 12, 25));
    // The question comes first, then the report of the refusal.
    QCOMPARE(boxes.count(), 2);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("read only")), qPrintable(boxes.last().text));
    QCOMPARE(shownDates(w.MSHFlexGrid1), QStringList {QStringLiteral("01/05/2006")});

    // A deletion that finds its row already gone says so.
    db.exec(QStringLiteral("DELETE FROM HARI_LIBUR"));
    boxes.answerYes();
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(boxes.last().text, QStringLiteral(" Data sudah dihapus oleh orang lain...\r\n"));
    QCOMPARE(w.MSHFlexGrid1->rowCount(), 0);

    // A list that cannot be read is reported and left as it was.
    db.allowWrites(QStringLiteral("no_holidays"), QStringLiteral("HARI_LIBUR"));
    // Possible only because inserts have just been allowed again.
    db.addHoliday(QStringLiteral("2006"), QStringLiteral("2006-05-02"));
    w.Isi_Grid();
    db.exec(QStringLiteral("ALTER TABLE HARI_LIBUR RENAME TO HARI_LIBUR_OLD"));
    // The count is taken here so that the next check covers only the box raised by the failed
    // read.
    const int before = boxes.count();
    w.updYear->stepUp();
    QCOMPARE(boxes.count(), before + 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("HARI_LIBUR")), qPrintable(boxes.last().text));
    // The year has moved to 2007, yet the date of 2006 stays listed because the new list could not
    // be read.
    QCOMPARE(shownDates(w.MSHFlexGrid1), QStringList {QStringLiteral("02/05/2006")});
}

void TestHolidays::mainWindowOpensOneInstance()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    main.mnuLibur->trigger();
    main.Toolbar1_ButtonClick(6);
    // The menu entry and the toolbar button lead to the same window, so the second call must not
    // add another subwindow.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(FormRegistry::find<Frm_HariLibur>() != nullptr);
}

// The moc file is included below because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestHolidays)
#include "test_holidays.moc"
