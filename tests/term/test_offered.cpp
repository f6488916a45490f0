/*
 * Exercises Frm_Ditawar_MK, where courses are offered for a year and semester, together with
 * addOfferedCourse and copyOfferedCourses beneath it. The usual path is to set the term, fill in
 * course, lecturer and student count, press Add, and then compare the rows of DITAWAR_MK with the
 * grid and the message boxes. The session is prepared so that a window opens at 2004 GANJIL unless
 * a test says otherwise; in the database GANJIL is the digit 0 and GENAP the digit 1. The first
 * row stored or copied fixes the window's term, so a test that needs another term afterwards
 * builds a new window. Tests that open pickers or go on to the next window and look it up through
 * FormRegistry run inside the main menu window.
 */
#include "data/session.h"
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

#include "term/frm_salin_mk.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace rostela;

namespace {

// What the two pickers write when the user chooses.
void chooseCourse(Frm_Ditawar_MK &w, const QString &code, const QString &name)
{
    // The code goes to a label and the name to a box that refuses typing; setText gets past that
    // refusal, so no picker has to be opened.
    w.lbl_Kode_MK->setText(code);
    w.txt_MK->setText(name);
}
void chooseLecturer(Frm_Ditawar_MK &w, const QString &code, const QString &name)
{
    w.lbl_Kode_DN->setText(code);
    w.txt_DN->setText(name);
}

QStringList listed(const FlexGrid *grid, int column)
{
    // Collects the displayed text of one column, top row first; an empty grid gives an empty list.
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->shown(r, column);
    return out;
}

// Presses "Salin dari..." and lets `use` work the chooser it opens; false when none opened.
bool withCopyChooser(Frm_Ditawar_MK &w, const std::function<void(Frm_Salin_MK *)> &use)
{
    bool opened = false;
    // Goes with this call when no chooser opens.
    QTimer timer;
    // One attempt is enough: the timer fires in the first event loop that runs, which is the
    // chooser's own when it opens.
    timer.setSingleShot(true);
    // Capturing by reference is sound here, as the timer is a local and cannot fire once this
    // function has returned.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Any other modal widget, or none, fails the cast and leaves the result false.
        if (auto *chooser = qobject_cast<Frm_Salin_MK *>(QApplication::activeModalWidget())) {
            opened = true;
            use(chooser);
            // A chooser still open would keep the click below from returning, so one that `use`
            // left open is cancelled.
            if (chooser->isVisible())
                chooser->reject();
        }
    });
    // Started before the click because the click does not return while the modal chooser is open;
    // the timer then fires inside the chooser's event loop.
    timer.start(0);
    QTest::mouseClick(w.cmd_Salin, Qt::LeftButton);
    return opened;
}

QStringList comboEntries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Offers of earlier terms: 2004 GANJIL offers 203 twice, 204 and 301; 2003 GENAP and 2004 GENAP offer 204.
void offerEarlierTerms(const TempDatabase &db)
{
    // The order of these rows matters to the copy tests: 203 with lecturer 11 and 40 students
    // comes before 203 with lecturer 12 and 35, and the first one is the one copied. The helper
    // accepts the repeated 203 that the window itself would refuse.
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 40);
    db.addOffer(QStringLiteral("204"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("12"), 25);
    db.addOffer(QStringLiteral("301"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 10);
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("12"), 35);
    db.addOffer(QStringLiteral("204"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("11"), 5);
    db.addOffer(QStringLiteral("204"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("11"), 6);
}

void fillMasters(const TempDatabase &db)
{
    // The last two values are credit units and curriculum semester. 301 has the most units but the
    // latest semester, which lets the ordering test tell the first sort key from the second.
    db.addCourse(QStringLiteral("203"), QStringLiteral("Algoritma"), QStringLiteral("3"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("204"), QStringLiteral("Basis Data"), QStringLiteral("2"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("301"), QStringLiteral("Jaringan"), QStringLiteral("4"), QStringLiteral("3"));
    db.addLecturer(QStringLiteral("11"), QStringLiteral("Budi"));
    db.addLecturer(QStringLiteral("12"), QStringLiteral("Sri"));
}

} // namespace

// Each slot runs between init and cleanup, once for every row of its _data function where it has
// one. No test relies on rows or windows left by another.
class TestOffered : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The date matters only where a test clears the latest run, because the run's term goes
        // before the date.
        rostela::session().today = QDate(2006, 6, 15);
        // The window opens at the latest run's term.
        rostela::session().lastRun = rostela::Term {QStringLiteral("2004"), QStringLiteral("0")};
    }
    void parallelClassesOfOneCourse();
    void longNamedClassesStayApart();
    void codesOfClasses_data();
    void codesOfClasses();
    void copyKeepsTheClasses();
    void cleanup()
    {
        // Pickers opened by a test go with it.
        FormRegistry::closeAll();
        // A window that deletes itself on closing does so through a deferred event, and no event
        // loop runs here to deliver it. Sending the events now removes those windows before the
        // session is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rostela::resetSession();
    }

    void opensOnTheTermBeingWorkedOn_data();
    void opensOnTheTermBeingWorkedOn();
    void addEnabledExactlyWhenAllThreeFilled_data();
    void addEnabledExactlyWhenAllThreeFilled();
    void studentCountTakesThreeDigits_data();
    void studentCountTakesThreeDigits();
    void addStoresRowAndFixesTerm();
    void failedAddKeepsBoxesAndTerm();
    void secondOfferingInTheTermRefused();
    void termsListedApartAndOrdered();
    void deletion();
    void failedDeletionIsReported();
    void messagesOfTheBoxes();
    void pickerBoxesSetBrowseMode();
    void goingOnHandsTermOver();
    void lockedTermResetsOnReopening();
    void pickersWriteBack();
    void copyFromAnEarlierTerm();
    void failedCopyStoresNothing();
    void copyWithoutAnotherTermOrCancelled();
};

// Without a latest run, the date decides: January to June give GANJIL and July to December GENAP,
// both of the same calendar year. June 30 and July 1 stand on either side of the change.
void TestOffered::opensOnTheTermBeingWorkedOn_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("lastRun"); // "year digit", or empty for none
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("genap");
    QTest::newRow("June") << QDate(2010, 6, 30) << "" << 2010 << false;
    QTest::newRow("July") << QDate(2010, 7, 1) << "" << 2010 << true;
    QTest::newRow("December") << QDate(2010, 12, 1) << "" << 2010 << true;
    QTest::newRow("January") << QDate(2010, 1, 31) << "" << 2010 << false;
    // January 2010 alone would give 2010 GANJIL; the run's 2008 GENAP replaces both the year and
    // the semester.
    QTest::newRow("the latest run's term") << QDate(2010, 1, 31) << "2008 1" << 2008 << true;
    // The year stops at 2050, the top of the arrows, while the semester still follows the month.
    QTest::newRow("a year past the arrows") << QDate(2061, 1, 31) << "" << 2050 << false;
}

void TestOffered::opensOnTheTermBeingWorkedOn()
{
    QFETCH(QDate, today);
    QFETCH(QString, lastRun);
    QFETCH(int, year);
    QFETCH(bool, genap);
    rostela::session().today = today;
    // Clears the term that init has put there; otherwise the rows without a run would all open at
    // 2004.
    rostela::session().lastRun.reset();
    // Splits at the blank: "2008 1" gives the year 2008 and the digit 1, which is GENAP. This has
    // to happen before the window is built.
    if (!lastRun.isEmpty())
        rostela::session().lastRun = rostela::Term {lastRun.section(QLatin1Char(' '), 0, 0), lastRun.section(QLatin1Char(' '), 1)};
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Ditawar_MK w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Mata Kuliah Ditawarkan"));
    QCOMPARE(w.updYear->value(), year);
    QCOMPARE(w.lblYear->text(), QStringLiteral(" %1").arg(year));
    QCOMPARE(w.Opt_Genap->isChecked(), genap);
    QCOMPARE(w.Opt_Ganjil->isChecked(), !genap);
    QVERIFY(!w.cmdAddMK->isEnabled());
    QCOMPARE(boxes.count(), 0);
}

// One row with everything, one for each single gap, and one with nothing, so a condition that
// overlooks any of the three boxes fails.
void TestOffered::addEnabledExactlyWhenAllThreeFilled_data()
{
    QTest::addColumn<bool>("course");
    QTest::addColumn<bool>("lecturer");
    QTest::addColumn<bool>("count");
    QTest::newRow("all three") << true << true << true;
    QTest::newRow("no course") << false << true << true;
    QTest::newRow("no lecturer") << true << false << true;
    QTest::newRow("no student count") << true << true << false;
    QTest::newRow("nothing") << false << false << false;
}

void TestOffered::addEnabledExactlyWhenAllThreeFilled()
{
    QFETCH(bool, course);
    QFETCH(bool, lecturer);
    QFETCH(bool, count);
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Ditawar_MK w;
    w.show();
    if (course)
        chooseCourse(w, QStringLiteral("203"), QStringLiteral("Algoritma"));
    if (lecturer)
        chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    // Typed and not set, so the box's own filter takes part.
    if (count)
        QTest::keyClicks(w.txt_jumMHS, QStringLiteral("40"));
    QCOMPARE(w.cmdAddMK->isEnabled(), course && lecturer && count);
    if (course && lecturer && count) {
        // Emptying the count must disable the button again: its state follows every change and not
        // only the filling in.
        w.txt_jumMHS->clear();
        QVERIFY(!w.cmdAddMK->isEnabled());
    }
}

// Characters the box refuses are dropped one by one and the rest still arrive, so 1a2b ends as 12
// and 1.5 as 15.
void TestOffered::studentCountTakesThreeDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letters") << QStringLiteral("1a2b") << QStringLiteral("12");
    QTest::newRow("blank and sign") << QStringLiteral(" -5+") << QStringLiteral("5");
    QTest::newRow("decimal point") << QStringLiteral("1.5") << QStringLiteral("15");
    QTest::newRow("fourth digit") << QStringLiteral("1234") << QStringLiteral("123");
}

void TestOffered::studentCountTakesThreeDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Ditawar_MK w;
    w.show();
    QTest::keyClicks(w.txt_jumMHS, typed);
    QCOMPARE(w.txt_jumMHS->text(), shown);
    QTest::keyClick(w.txt_jumMHS, Qt::Key_Backspace);
    // Backspace must pass the filter: 123 becomes 12, and a single 5 becomes empty.
    QCOMPARE(w.txt_jumMHS->text(), shown.left(shown.size() - 1));
    // The picker boxes refuse typing altogether.
    QTest::keyClicks(w.txt_MK, QStringLiteral("abc"));
    QCOMPARE(w.txt_MK->text(), QString());
}

void TestOffered::addStoresRowAndFixesTerm()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    Frm_Ditawar_MK w;
    w.show();
    // Moves off the opening GANJIL, so the digit 1 in the stored row can only come from this
    // choice.
    w.Opt_Genap->click();
    chooseCourse(w, QStringLiteral("203"), QStringLiteral("Algoritma"));
    chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    QTest::keyClicks(w.txt_jumMHS, QStringLiteral("40"));
    QTest::mouseClick(w.cmdAddMK, Qt::LeftButton);
    // The offer code is course, year and semester digit run together: 203, 2004 and 1 give
    // 20320041.
    QCOMPARE(
        db.rows(QStringLiteral("SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS FROM DITAWAR_MK")),
        QStringList {QStringLiteral("20320041|2004|1|203|11|40")});
    // The count comes from a text box but must be stored as a number. typeOf supplies the SQL
    // expression for the column's stored type, so the same check serves each kind of database.
    QCOMPARE(db.scalar(QStringLiteral("SELECT ") + db.typeOf(QStringLiteral("JUMLAH_MHS"))
                   + QStringLiteral(" FROM DITAWAR_MK"))
                 .toString(),
        QStringLiteral("integer"));
    // Columns 4, 6 and 8 hold the course name, the lecturer's name and the student count; the list
    // must show them without a reload by the test.
    QCOMPARE(listed(w.MSHFlexGrid1, 4), QStringList {QStringLiteral("Algoritma")});
    QCOMPARE(listed(w.MSHFlexGrid1, 6), QStringList {QStringLiteral("Budi")});
    QCOMPARE(listed(w.MSHFlexGrid1, 8), QStringList {QStringLiteral("40")});
    QCOMPARE(w.txt_MK->text(), QString());
    QCOMPARE(w.txt_DN->text(), QString());
    QCOMPARE(w.txt_jumMHS->text(), QString());
    // Add has emptied the three boxes, so it is disabled again until the next offer is complete.
    QVERIFY(!w.cmdAddMK->isEnabled());
    // From the first stored row on, year and semester can no longer be changed, so all rows added
    // in this window belong to one term.
    QVERIFY(!w.frame_tahun->isEnabled());
    QVERIFY(!w.updYear->isEnabled());
    QVERIFY(!w.Opt_Ganjil->isEnabled());
    // Deleting every row leaves the term fixed.
    boxes.answerYes();
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(w.MSHFlexGrid1->rowCount(), 0);
    QVERIFY(!w.frame_tahun->isEnabled());
    QCOMPARE(boxes.count(), 1);
}

void TestOffered::failedAddKeepsBoxesAndTerm()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // Only INSERT is refused, so building the window and reading its empty list still work.
    db.refuseWrites(
        QStringLiteral("no_offers"), QStringLiteral("INSERT"), QStringLiteral("DITAWAR_MK"), QStringLiteral("locked"));
    Frm_Ditawar_MK w;
    chooseCourse(w, QStringLiteral("203"), QStringLiteral("Algoritma"));
    chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    w.txt_jumMHS->setText(QStringLiteral("40"));
    w.cmdAddMK->click();
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("locked")));
    // A database failure carries the application's title, whereas the window's own notices carry
    // "Mata Kuliah Ditawarkan".
    QCOMPARE(boxes.last().title, Msg::applicationTitle());
    // The input stays, so the user can press Add again without choosing everything anew.
    QCOMPARE(w.txt_MK->text(), QStringLiteral("Algoritma"));
    QCOMPARE(w.txt_jumMHS->text(), QStringLiteral("40"));
    // Only a row really stored fixes the term; after a failure the year and semester can still be
    // changed.
    QVERIFY(w.frame_tahun->isEnabled());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DITAWAR_MK")).toInt(), 0);
}

// A second row under one offer code could not be told apart in the timetable.
void TestOffered::secondOfferingInTheTermRefused()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    Frm_Ditawar_MK w;
    w.show();
    w.Opt_Ganjil->click();
    chooseCourse(w, QStringLiteral("203"), QStringLiteral("Algoritma"));
    chooseLecturer(w, QStringLiteral("11"), QStringLiteral("Budi"));
    QTest::keyClicks(w.txt_jumMHS, QStringLiteral("40"));
    QTest::mouseClick(w.cmdAddMK, Qt::LeftButton);
    QCOMPARE(boxes.count(), 0);

    chooseCourse(w, QStringLiteral("203"), QStringLiteral("Algoritma"));
    // Another lecturer and another count do not make it another offer: course, term and class
    // decide, and no class is given here.
    chooseLecturer(w, QStringLiteral("12"), QStringLiteral("Sri"));
    QTest::keyClicks(w.txt_jumMHS, QStringLiteral("25"));
    QTest::mouseClick(w.cmdAddMK, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    // The hint about Kelas appears because the class was left empty. parallelClassesOfOneCourse
    // expects the first sentence alone when a class was given.
    QCOMPARE(boxes.last().text,
        QStringLiteral("Mata kuliah ini sudah ditawarkan pada tahun dan semester ini.\r\n"
                       "Untuk beberapa kelas paralel, isi Kelas (A, B, ...) pada setiap tawaran."));
    QCOMPARE(boxes.last().title, QStringLiteral("Mata Kuliah Ditawarkan"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);
    QCOMPARE(
        db.rows(QStringLiteral("SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS FROM DITAWAR_MK")),
        QStringList {QStringLiteral("20320040|2004|0|203|11|40")});
    QCOMPARE(listed(w.MSHFlexGrid1, 6), QStringList {QStringLiteral("Budi")});
    // A refused offer keeps its boxes filled, as a failed one does, so a class can be added and
    // the offer sent again.
    QCOMPARE(w.txt_DN->text(), QStringLiteral("Sri"));

    // The same course in the other semester of the year is another offer.
    Frm_Ditawar_MK other;
    // A second window is needed because the first one's term is fixed by its stored row.
    other.Opt_Genap->click();
    chooseCourse(other, QStringLiteral("203"), QStringLiteral("Algoritma"));
    chooseLecturer(other, QStringLiteral("12"), QStringLiteral("Sri"));
    other.txt_jumMHS->setText(QStringLiteral("25"));
    other.cmdAddMK->click();
    // Still the one box from the refusal above, so this offer went through silently.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DITAWAR_MK")).toInt(), 2);
}

void TestOffered::termsListedApartAndOrdered()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    // The rows go in out of their expected order, so the order checked below has to come from the
    // list's own sorting.
    db.addOffer(QStringLiteral("204"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("12"), 20);
    db.addOffer(QStringLiteral("301"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 50);
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 30);
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("12"), 45);
    // Neither course 999 nor lecturer 77 exists in the masters; the offer must be listed all the
    // same and not vanish in a join.
    db.addOffer(QStringLiteral("999"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("77"), 10);
    db.addOffer(QStringLiteral("204"), QStringLiteral("2005"), QStringLiteral("0"), QStringLiteral("12"), 10);
    Frm_Ditawar_MK w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Opt_Ganjil->isChecked());
    // Every visible column whole, headings included: the list never scrolls sideways.
    QVERIFY(w.MSHFlexGrid1->viewport()->width() >= w.MSHFlexGrid1->horizontalHeader()->length());
    // Curriculum semester, then credit units (most first), then students (most first).
    QCOMPARE(listed(w.MSHFlexGrid1, 8), (QStringList {"45", "30", "20", "50"}));
    // Both rows of 203 lead with semester 1 and 3 units, 45 students before 30. Then comes 204
    // with 2 units, and 301 is last for its semester 3 despite its 4 units and 50 students.
    QCOMPARE(listed(w.MSHFlexGrid1, 4), (QStringList {"Algoritma", "Algoritma", "Basis Data", "Jaringan"}));
    QStringList headers;
    for (int c = 0; c < w.MSHFlexGrid1->columnCount(); ++c)
        headers << w.MSHFlexGrid1->horizontalHeaderItem(c)->text();
    QCOMPARE(headers.join(QLatin1Char('|')),
        QStringLiteral(" Ko_TWR | THN | Kode MK | SEMS | Mata Kuliah | SKS | Dosen | Kode DN | Jumlah MHS "));
    // A width of 0 means a hidden column. The others are divided by 15 to get pixels, so 800
    // becomes 53 and 3000 becomes 200, unless the heading needs more.
    const QList<int> widths {0, 0, 800, 0, 3000, 0, 3000, 0, 1000};
    for (int c = 0; c < widths.size(); ++c) {
        QCOMPARE(w.MSHFlexGrid1->isColumnHidden(c), widths.at(c) == 0);
        if (widths.at(c))
            QCOMPARE(w.MSHFlexGrid1->columnWidth(c),
                qMax(widths.at(c) / 15, w.MSHFlexGrid1->horizontalHeader()->sectionSizeHint(c)));
    }

    // GENAP of the same year: only its own row; a missing course and lecturer show empty.
    w.Opt_Genap->click();
    QCOMPARE(listed(w.MSHFlexGrid1, 2), QStringList {QStringLiteral("999")});
    QCOMPARE(listed(w.MSHFlexGrid1, 4), QStringList {QString()});
    QCOMPARE(listed(w.MSHFlexGrid1, 6), QStringList {QString()});
    w.Opt_Ganjil->click();
    // Four of the six seeded rows: the one in GENAP and the one in 2005 stay out.
    QCOMPARE(w.MSHFlexGrid1->rowCount(), 4);
    // A change of year reloads the list just as a change of semester does.
    w.updYear->stepUp();
    QCOMPARE(w.lblYear->text(), QStringLiteral(" 2005"));
    QCOMPARE(listed(w.MSHFlexGrid1, 2), QStringList {QStringLiteral("204")});
}

void TestOffered::deletion()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    Frm_Ditawar_MK w;
    w.Opt_Ganjil->click();
    // Only the header: nothing asked.
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(boxes.count(), 0);

    // The same course offered twice shares one offer code; each Yes removes one row.
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 30);
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("12"), 20);
    // The rows were written directly to the database, so the window has to read them before one
    // can be double-clicked.
    w.Isi_Grid();
    boxes.answerNo();
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(boxes.last().text, QStringLiteral("HAPUS : Algoritma\r\nDARI DAFTAR YANG DITAWARKAN ?"));
    QCOMPARE(boxes.last().title, QStringLiteral("Mata Kuliah Ditawarkan"));
    QVERIFY(boxes.last().question);
    // After No, both the table and the list keep their two rows.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DITAWAR_MK")).toInt(), 2);
    QCOMPARE(w.MSHFlexGrid1->rowCount(), 2);

    boxes.answerYes();
    w.MSHFlexGrid1_DblClick();
    // The first row, with 30 students and lecturer 11, is the one removed. Since both rows share
    // the code 20320040, the deletion has to go by more than the code to leave lecturer 12 in
    // place.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_TAWAR, KODE_DN FROM DITAWAR_MK")),
        QStringList {QStringLiteral("20320040|12")});
    QCOMPARE(listed(w.MSHFlexGrid1, 6), QStringList {QStringLiteral("Sri")});

    // "&Hapus" only explains.
    w.cmd_hapus->click();
    QCOMPARE(boxes.last().text,
        QStringLiteral("Untuk menghapus, doubel klik pada mata kuliah yang ingin dihapus pada tabel"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DITAWAR_MK")).toInt(), 1);
}

// Covers the two ways a confirmed deletion can fail: the database refuses it, or the row is
// already gone. In both cases the list must end up showing what the table really holds.
void TestOffered::failedDeletionIsReported()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 30);
    db.addOffer(QStringLiteral("204"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 30);
    Frm_Ditawar_MK w;
    w.Opt_Ganjil->click();

    // Refused by the database: reported, the list reloaded.
    db.refuseWrites(QStringLiteral("keep_offers"), QStringLiteral("DELETE"), QStringLiteral("DITAWAR_MK"),
        QStringLiteral("locked"));
    // Changed behind the window's back, which is possible because only DELETE is refused. The list
    // still holds 30 at this point, so the 31 expected below proves that it was read again.
    db.exec(QStringLiteral("UPDATE DITAWAR_MK SET JUMLAH_MHS = 31 WHERE KODE_MK = '203'"));
    boxes.answerYes();
    w.MSHFlexGrid1_DblClick();
    // The question, then the report of the refusal.
    QCOMPARE(boxes.count(), 2);
    QVERIFY(boxes.last().text.contains(QStringLiteral("locked")));
    QCOMPARE(listed(w.MSHFlexGrid1, 8), (QStringList {"31", "30"}));
    // Has to be lifted before the test's own DELETE below, which would be refused as well.
    db.allowWrites(QStringLiteral("keep_offers"), QStringLiteral("DITAWAR_MK"));

    // Already gone: said so, and the list shows what is left.
    db.exec(QStringLiteral("DELETE FROM DITAWAR_MK WHERE KODE_MK = '203'"));
    boxes.answerYes();
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(boxes.last().text, QStringLiteral(" Data sudah dihapus oleh orang lain...\r\n"));
    QCOMPARE(listed(w.MSHFlexGrid1, 2), QStringList {QStringLiteral("204")});
}

void TestOffered::messagesOfTheBoxes()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Ditawar_MK w;
    w.show();
    // A right click gets an explanation, while a double click on these two boxes opens a picker;
    // the count box takes typing and explains itself on a double click.
    QTest::mouseClick(w.txt_MK, Qt::RightButton);
    QTest::mouseClick(w.txt_DN, Qt::RightButton);
    QTest::mouseDClick(w.txt_jumMHS, Qt::LeftButton);
    QCOMPARE(boxes.texts(),
        (QStringList {QStringLiteral("Double KLIK jika ingin mengisi DATA"),
            QStringLiteral("Double KLIK jika ingin mengisi DATA"),
            QStringLiteral("Langsung Masukan Jumlah Mahasiswa\r\npada kotak isian.")}));
    // All three notices share the window's title and the information icon, so they are checked
    // together.
    for (const Msg::Box &b : boxes.boxes()) {
        QCOMPARE(b.title, QStringLiteral("Mata Kuliah Ditawarkan"));
        QCOMPARE(b.icon, Msg::Icon::Information);
    }
    QCOMPARE(w.txt_MK->toolTip(), QStringLiteral("Doubel KLIK untuk mengisi"));
    QCOMPARE(w.txt_jumMHS->toolTip(), QStringLiteral("Masukkan Jumlah Mahasiswanya"));
}

void TestOffered::pickerBoxesSetBrowseMode()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // Allocated on the heap because the window deletes itself on closing; the QPointer turns null
    // when that has happened.
    QPointer<Frm_Ditawar_MK> w = new Frm_Ditawar_MK;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QTest::mouseDClick(w->txt_MK, Qt::LeftButton);
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Tawarkan MK"));
    // Cleared between the two, so the second check proves that the lecturer box sets the mode
    // itself and does not inherit it from the course box.
    rostela::session().Browse_Mode = rostela::BrowseMode::None;
    QTest::mouseDClick(w->txt_DN, Qt::LeftButton);
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QStringLiteral("Tawarkan MK"));
    w->cmd_batal->click();
    // The deletion is deferred to the event loop, so this waits for it.
    QTRY_VERIFY(w.isNull());
    // Closing the window clears the browse mode, and the text for no mode is empty.
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
}

void TestOffered::goingOnHandsTermOver()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    main.mnuBaru->trigger();
    QPointer<Frm_Ditawar_MK> w = FormRegistry::find<Frm_Ditawar_MK>();
    QVERIFY(w);
    // The term has no offers yet, so going on is refused with a notice and the next window must
    // not open.
    w->cmd_Lanjut->click();
    QCOMPARE(boxes.last().text, QStringLiteral("Isikan mata kuliah yang\r\nditawarkan terlebih dahulu."));
    QVERIFY(!FormRegistry::find<Frm_Ketersediaan_DN>());

    // Written for 2007 GENAP, the term chosen next, so going on now finds an offer there.
    db.addOffer(QStringLiteral("203"), QStringLiteral("2007"), QStringLiteral("1"), QStringLiteral("11"));
    w->updYear->setValue(2007);
    w->Opt_Genap->click();
    w->cmd_Lanjut->click();
    // Going on closes this window; its successor is looked up only after it is gone.
    QTRY_VERIFY(w.isNull());
    auto *next = FormRegistry::find<Frm_Ketersediaan_DN>();
    QVERIFY(next);
    // The chosen term arrives in three forms: the year, the semester as a word, and the semester
    // as its digit for 2007 GENAP. The calendar starts on the first day of that year.
    QCOMPARE(next->txt_tahun->text(), QStringLiteral("2007"));
    QCOMPARE(next->txt_semester->text(), QStringLiteral("GENAP"));
    QCOMPARE(next->Lbl_Sems->text(), QStringLiteral("1"));
    QCOMPARE(next->MonthView1->minimumDate(), QDate(2007, 1, 1));
    // Only the earlier notice: the successful step raises no box.
    QCOMPARE(boxes.count(), 1);
}

void TestOffered::lockedTermResetsOnReopening()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    main.Toolbar1_ButtonClick(1);
    // The second click must bring back the window already open and not add another.
    main.Toolbar1_ButtonClick(1);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QPointer<Frm_Ditawar_MK> w = FormRegistry::find<Frm_Ditawar_MK>();
    // Different from the opening 2004, so the check after reopening can tell a fresh start from a
    // remembered year.
    w->updYear->setValue(2009);
    chooseCourse(*w, QStringLiteral("203"), QStringLiteral("Algoritma"));
    chooseLecturer(*w, QStringLiteral("11"), QStringLiteral("Budi"));
    w->txt_jumMHS->setText(QStringLiteral("40"));
    w->cmdAddMK->click();
    QVERIFY(!w->frame_tahun->isEnabled());
    w->close();
    QTRY_VERIFY(w.isNull());
    main.mnuBaru->trigger();
    // A new object, since the first has been destroyed; the same pointer is used again.
    w = FormRegistry::find<Frm_Ditawar_MK>();
    QVERIFY(w->frame_tahun->isEnabled());
    // The year comes from the latest run once more. Neither 2009 nor the lock is carried over from
    // the closed window.
    QCOMPARE(w->updYear->value(), 2004);
    QCOMPARE(w->lblYear->text(), QStringLiteral(" 2004"));
    QCOMPARE(boxes.count(), 0);
}

void TestOffered::pickersWriteBack()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    // The masters are filled before the pickers open, as these are what the pickers list.
    fillMasters(db);
    main.mnuBaru->trigger();
    auto *w = FormRegistry::find<Frm_Ditawar_MK>();
    QTest::mouseDClick(w->txt_MK, Qt::LeftButton);
    QPointer<Frm_Browse_MK> courses = FormRegistry::find<Frm_Browse_MK>();
    QVERIFY(courses);
    // Rows count from 0, so this is the second course, 204 Basis Data.
    courses->DataGrid1->selectRow(1);
    courses->DataGrid1_DblClick();
    QTRY_VERIFY(courses.isNull());
    QCOMPARE(w->lbl_Kode_MK->text(), QStringLiteral("204"));
    QCOMPARE(w->txt_MK->text(), QStringLiteral("Basis Data"));
    // The course alone is not enough: lecturer and count are still missing.
    QVERIFY(!w->cmdAddMK->isEnabled());

    QTest::mouseDClick(w->txt_DN, Qt::LeftButton);
    QPointer<Frm_Browse_DN> lecturers = FormRegistry::find<Frm_Browse_DN>();
    QVERIFY(lecturers);
    lecturers->DataGrid1->selectRow(1);
    lecturers->DataGrid1_DblClick();
    QTRY_VERIFY(lecturers.isNull());
    QCOMPARE(w->lbl_Kode_DN->text(), QStringLiteral("12"));
    QCOMPARE(w->txt_DN->text(), QStringLiteral("Sri"));
    // The mode set by the double click is cleared once a choice has been handed back.
    QCOMPARE(rostela::browseModeText(rostela::session().Browse_Mode), QString());
    w->txt_jumMHS->setText(QStringLiteral("25"));
    QVERIFY(w->cmdAddMK->isEnabled());
    w->cmdAddMK->click();
    // Ties the picked codes to the stored row: 204, 2004 and 0 make 20420040, with 12 as the
    // lecturer.
    QCOMPARE(
        db.rows(QStringLiteral("SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS FROM DITAWAR_MK")),
        QStringList {QStringLiteral("20420040|2004|0|204|12|25")});
    QCOMPARE(boxes.count(), 0);
}

// The term at hand already offers 204; 203 comes twice from the earlier term.
void TestOffered::copyFromAnEarlierTerm()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    offerEarlierTerms(db);
    db.addOffer(QStringLiteral("204"), QStringLiteral("2005"), QStringLiteral("0"), QStringLiteral("11"), 99);
    Frm_Ditawar_MK w;
    w.show();
    // Moves to the term to copy into before the chooser opens, because the chooser leaves out the
    // term at hand and preselects by it.
    w.updYear->setValue(2005);
    w.Opt_Ganjil->click();

    // Gathered in the callback but compared after the chooser has closed: a failing check inside
    // the lambda would leave only the lambda, not the test.
    QStringList entries;
    QString preselected;
    QVERIFY(withCopyChooser(w, [&](Frm_Salin_MK *chooser) {
        entries = comboEntries(chooser->cboTerm);
        preselected = chooser->cboTerm->currentText();
        // Key presses need the chooser to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(chooser));
        // Chosen with the keyboard: down to 2004 GENAP and back up to 2004 GANJIL.
        QTest::keyClick(chooser->cboTerm, Qt::Key_Down);
        QTest::keyClick(chooser->cboTerm, Qt::Key_Up);
        QTest::keyClick(chooser, Qt::Key_S, Qt::AltModifier); // the button's click follows a moment later
        QTRY_VERIFY(!chooser->isVisible());
    }));
    // The terms come in order of time, without 2005 GANJIL itself. The number counts offers and
    // not distinct courses, so the repeated 203 makes it 4 for 2004 GANJIL.
    QCOMPARE(entries,
        (QStringList {QStringLiteral("2003 GENAP (1 mata kuliah)"), QStringLiteral("2004 GANJIL (4 mata kuliah)"),
            QStringLiteral("2004 GENAP (1 mata kuliah)")}));
    // Last year's GANJIL rather than the GENAP between.
    QCOMPARE(preselected, QStringLiteral("2004 GANJIL (4 mata kuliah)"));
    QCOMPARE(boxes.count(), 1);
    // Of the four offers, 203 with lecturer 11 and 301 are copied. 204 was there before, and the
    // second 203 finds the copy just made of the first, so both count as present.
    QCOMPARE(boxes.last().text, QStringLiteral("2 mata kuliah disalin, 2 sudah ada."));
    QCOMPARE(boxes.last().title, QStringLiteral("Mata Kuliah Ditawarkan"));
    // The row that was there keeps its lecturer 11 and 99 students, and the copies carry new codes
    // ending in the new term: 203 becomes 20320050.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS FROM DITAWAR_MK "
                                    "WHERE TAHUN = '2005' ORDER BY rowid")),
        (QStringList {QStringLiteral("20420050|2005|0|204|11|99"), QStringLiteral("20320050|2005|0|203|11|40"),
            QStringLiteral("30120050|2005|0|301|11|10")}));
    // The six offers of earlier terms are untouched, as copying only adds rows.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DITAWAR_MK WHERE TAHUN <> '2005'")).toInt(), 6);
    QCOMPARE(listed(w.MSHFlexGrid1, 4),
        (QStringList {QStringLiteral("Algoritma"), QStringLiteral("Basis Data"), QStringLiteral("Jaringan")}));
    // A copy that stored rows fixes the term just as Add does.
    QVERIFY(!w.frame_tahun->isEnabled());

    // Copying again finds everything there.
    QVERIFY(withCopyChooser(w, [&](Frm_Salin_MK *chooser) { chooser->buttons->buttons().first()->click(); }));
    // Nothing is left to copy, and all four offers of the source term count as present.
    QCOMPARE(boxes.last().text, QStringLiteral("0 mata kuliah disalin, 4 sudah ada."));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DITAWAR_MK WHERE TAHUN = '2005'")).toInt(), 3);

    // "Batalkan" leaves the copy where it is, and says so.
    w.cmd_batal->click();
    // The figure is the 2 rows the first copy stored; the second copy added none. Leaving the
    // window does not take them back, which is why the notice names the term they are in.
    QCOMPARE(boxes.last().text,
        QStringLiteral("2 mata kuliah yang disalin tetap tersimpan pada 2005 GANJIL. Hapus yang tidak jadi ditawarkan "
                       "dengan tombol \"Hapus\"."));
    QVERIFY(!w.isVisible());
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DITAWAR_MK WHERE TAHUN = '2005'")).toInt(), 3);
}

void TestOffered::failedCopyStoresNothing()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    offerEarlierTerms(db);
    // Both branches set up the same failure, an insert refused only for course 301. PostgreSQL
    // needs a trigger function for it, while SQLite takes the condition and the error within the
    // trigger.
    if (db.isServer()) {
        db.exec(QStringLiteral("CREATE FUNCTION full_disk() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF NEW.KODE_MK = '301' THEN RAISE EXCEPTION 'database or disk is full'; END IF; "
                               "RETURN NEW; END $$"));
        db.exec(QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON DITAWAR_MK FOR EACH ROW "
                               "EXECUTE FUNCTION full_disk()"));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON DITAWAR_MK WHEN NEW.KODE_MK = '301'"
                               " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }
    Frm_Ditawar_MK w;
    w.updYear->setValue(2005);
    w.Opt_Ganjil->click();
    // Accepting at once takes the preselected term, 2004 GANJIL, the one that contains 301.
    QVERIFY(withCopyChooser(w, [&](Frm_Salin_MK *chooser) { chooser->accept(); }));
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("database or disk is full")), qPrintable(boxes.last().text));
    // 203 is copied ahead of 301, as copyFromAnEarlierTerm shows, so an empty 2005 means that rows
    // already inserted were undone with the failed one.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DITAWAR_MK WHERE TAHUN = '2005'")).toInt(), 0);
    QCOMPARE(w.MSHFlexGrid1->rowCount(), 0);
    // No row was kept, so the term stays open to change.
    QVERIFY(w.frame_tahun->isEnabled());
}

void TestOffered::copyWithoutAnotherTermOrCancelled()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    db.addOffer(QStringLiteral("203"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 40);
    Frm_Ditawar_MK w;
    w.Opt_Ganjil->click();
    // Only the term at hand has offers: nothing to copy from.
    QVERIFY(!withCopyChooser(w, [](Frm_Salin_MK *) {}));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Belum ada mata kuliah yang ditawarkan pada tahun dan semester lain."));

    // From GENAP, 2004 GANJIL counts as another term, so this time the chooser does open.
    w.Opt_Genap->click();
    QVERIFY(withCopyChooser(w, [](Frm_Salin_MK *chooser) { QTest::keyClick(chooser, Qt::Key_Escape); }));
    // Still the one notice from before: cancelling says nothing, stores nothing and does not fix
    // the term.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DITAWAR_MK")).toInt(), 1);
    QVERIFY(w.frame_tahun->isEnabled());
}

// Two classes of one course, each with its lecturer and count; a third in a class
// the term has is refused, and deleting names the class.
void TestOffered::parallelClassesOfOneCourse()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    Frm_Ditawar_MK w;
    w.show();
    w.Opt_Ganjil->click();
    // Makes one offer the way a user would. A successful Add empties the boxes, so the typed class
    // and count of the next call do not run on from the last.
    const auto offer = [&](const QString &kelas, const QString &kodeDn, const QString &nama, const QString &count) {
        chooseCourse(w, QStringLiteral("203"), QStringLiteral("Algoritma"));
        chooseLecturer(w, kodeDn, nama);
        QTest::keyClicks(w.txt_jumMHS, count);
        QTest::keyClicks(w.txt_Kelas, kelas);
        QTest::mouseClick(w.cmdAddMK, Qt::LeftButton);
    };
    // The small letter is stored as A, which is why the later offer in class A counts as a repeat.
    offer(QStringLiteral("a"), QStringLiteral("11"), QStringLiteral("Budi"), QStringLiteral("40"));
    offer(QStringLiteral("B"), QStringLiteral("12"), QStringLiteral("Sri"), QStringLiteral("25"));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.txt_Kelas->text(), QString());
    offer(QStringLiteral("A"), QStringLiteral("12"), QStringLiteral("Sri"), QStringLiteral("10"));
    QCOMPARE(boxes.count(), 1);
    // A class was given, so the notice comes without the hint to fill in Kelas.
    QCOMPARE(boxes.last().text, QStringLiteral("Mata kuliah ini sudah ditawarkan pada tahun dan semester ini."));
    // A class puts two digits between course and term: A is 01 and B is 02, so 203 in class A of
    // 2004 GANJIL has the code 2030120040.
    QCOMPARE(db.rows(QStringLiteral(
                 "SELECT KODE_TAWAR, KODE_MK, KODE_DN, JUMLAH_MHS, KELAS FROM DITAWAR_MK ORDER BY rowid")),
        (QStringList {QStringLiteral("2030120040|203|11|40|A"), QStringLiteral("2030220040|203|12|25|B")}));
    QCOMPARE(listed(w.MSHFlexGrid1, 4), (QStringList {"Algoritma (A)", "Algoritma (B)"}));
    QCOMPARE(listed(w.MSHFlexGrid1, 6), (QStringList {"Budi", "Sri"}));

    boxes.answerNo();
    // Picks the second row, class B, so the question has to take its class from the current row
    // and not from the first.
    w.MSHFlexGrid1->setCurrentCell(1, 2);
    w.MSHFlexGrid1_DblClick();
    QCOMPARE(boxes.last().text, QStringLiteral("HAPUS : Algoritma (B)\r\nDARI DAFTAR YANG DITAWARKAN ?"));
}

// The name column is narrow: a long name is cut in its middle, so that the class at its
// end stays in sight, and the whole name is in the tip.
void TestOffered::longNamedClassesStayApart()
{
    ScriptedMessages boxes;
    TempDatabase db;
    fillMasters(db);
    db.addCourse(QStringLiteral("101"), QStringLiteral("Pengantar Teknologi Informasi dan Komunikasi"),
        QStringLiteral("3"), QStringLiteral("1"));
    // Goes straight to the store function, as only the look of the list is under test.
    for (const char *kelas : {"A", "B"})
        addOfferedCourse(db.db(), NewOffer {"101", "11", "2004", "0", "30", QLatin1String(kelas)});
    Frm_Ditawar_MK w;
    w.show();
    w.Opt_Ganjil->click();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The grid's data hold the whole names; the shortening happens only when a cell is painted.
    QCOMPARE(listed(w.MSHFlexGrid1, 4),
        (QStringList {"Pengantar Teknologi Informasi dan Komunikasi (A)",
            "Pengantar Teknologi Informasi dan Komunikasi (B)"}));
    const QModelIndex a = w.MSHFlexGrid1->model()->index(0, 4), b = w.MSHFlexGrid1->model()->index(1, 4);
    w.MSHFlexGrid1->setCurrentCell(0, 0); // the same look for both rows, but for the selection
    w.MSHFlexGrid1->clearSelection();
    const QRect cell = w.MSHFlexGrid1->visualRect(a);
    // Guards the test itself: if the name fitted its cell, the images below would differ without
    // any shortening.
    QVERIFY(w.MSHFlexGrid1->fontMetrics().horizontalAdvance(a.data().toString()) > cell.width());
    // Compares what is really painted. A name cut at its end would lose the class, and the two
    // rows would look the same.
    const QImage shownA = w.MSHFlexGrid1->viewport()->grab(cell).toImage();
    const QImage shownB = w.MSHFlexGrid1->viewport()->grab(w.MSHFlexGrid1->visualRect(b)).toImage();
    QVERIFY(shownA != shownB);
    QCOMPARE(a.data(Qt::ToolTipRole).toString(), QStringLiteral("Pengantar Teknologi Informasi dan Komunikasi (A)"));
    QCOMPARE(w.MSHFlexGrid1->model()->index(0, 6).data(Qt::ToolTipRole).toString(), QString()); // "Budi" fits
}

void TestOffered::codesOfClasses_data()
{
    QTest::addColumn<QStringList>("before"); // statements run first
    QTest::addColumn<QString>("kodeMk");
    QTest::addColumn<QString>("kelas");
    QTest::addColumn<QString>("code");
    // %1 is the offer code, %2 the course and %3 the class. The class has no quotes in the
    // template, so a row can pass either NULL or a quoted letter.
    const QString offered = QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN,"
                                           " JUMLAH_MHS, KELAS) VALUES ('%1', '2004', '0', '%2', '11', 30, %3)");
    QTest::newRow("offered once: the code it always had") << QStringList() << "203"
                                                          << ""
                                                          << "20320040";
    QTest::newRow("class A") << QStringList() << "203"
                             << "A"
                             << "2030120040";
    // The letter's place in the alphabet fills the two digits: Z is 26, so 203, 26 and 20040 make
    // 2032620040.
    QTest::newRow("class Z") << QStringList() << "203"
                             << "Z"
                             << "2032620040";
    // Course, class and term would run to 13 characters here. A free code is used instead, made of
    // 999999 and the term's 20040, which is 11.
    QTest::newRow("class of a six-digit course: a free code") << QStringList() << "123456"
                                                              << "A"
                                                              << "99999920040";
    // Course 20301 without a class has the code 20301 and 20040, the very same digits as 203, 01
    // and 20040 for class A of 203. The newcomer gets the free code.
    QTest::newRow("the class's code held by another course")
        << QStringList {offered.arg("2030120040", "20301", "NULL")} << "203"
        << "A"
        << "99999920040";
    // The same clash the other way round: this time the class was there first, and the plain
    // course has to give way.
    QTest::newRow("the course's code held by another course's class")
        << QStringList {offered.arg("2030120040", "203", "'A'")} << "20301"
        << ""
        << "99999920040";
    // Free codes count down: with 999999 taken for this term, the next one is 999998.
    QTest::newRow("free codes taken in turn") << QStringList {offered.arg("99999920040", "123456", "'A'")} << "123456"
                                              << "B"
                                              << "99999820040";
    // No offer has this code any more, but a row in JADUAL_MK still does. Giving it out again
    // would attach that old row to the new offer.
    QTest::newRow("rows of a removed offer keep their code")
        << QStringList {"INSERT INTO JADUAL_MK VALUES ('2030120040', '2004-09-04', '4', 1)"} << "203"
        << "A"
        << "99999920040";
}

// Every code ends with the term and fits the column, so a term finds its rows.
void TestOffered::codesOfClasses()
{
    QFETCH(QStringList, before);
    QFETCH(QString, kodeMk);
    QFETCH(QString, kelas);
    QFETCH(QString, code);
    TempDatabase db;
    fillMasters(db);
    for (const QString &sql : before)
        db.exec(sql);
    // The returned code is the one stored, which the query below confirms by finding the row under
    // it.
    const QString made = addOfferedCourse(
        db.db(), NewOffer {kodeMk, QStringLiteral("11"), QStringLiteral("2004"), QStringLiteral("0"), "30", kelas});
    QCOMPARE(made, code);
    // An offer without a class must store NULL, which COALESCE turns into a dash. An empty string
    // would come out as nothing after the bar and fail the comparison.
    QCOMPARE(
        db.rows(QStringLiteral("SELECT KODE_MK, COALESCE(KELAS, '-') FROM DITAWAR_MK WHERE KODE_TAWAR = ?"), {code}),
        QStringList {kodeMk + QLatin1Char('|') + (kelas.isEmpty() ? QStringLiteral("-") : kelas)});
}

void TestOffered::copyKeepsTheClasses()
{
    TempDatabase db;
    fillMasters(db);
    for (const char *kelas : {"A", "B"})
        addOfferedCourse(db.db(), NewOffer {"203", "11", "2004", "0", "30", QLatin1String(kelas)});
    addOfferedCourse(db.db(), NewOffer {"204", "12", "2004", "0", "20", ""});
    // Class B of 203 is in the target term already, with another lecturer and count, so it alone
    // must be passed over.
    addOfferedCourse(db.db(), NewOffer {"203", "12", "2005", "0", "20", "B"});
    const CopiedOffers outcome = copyOfferedCourses(db.db(), "2004", "0", "2005", "0");
    // Class A of 203 and the plain 204 are copied; class B is counted as present. Had the classes
    // been ignored, A would have been taken for a repeat of B.
    QCOMPARE(outcome.copied, 2);
    QCOMPARE(outcome.alreadyOffered, 1);
    // The codes are made anew for 2005 and keep the class digits: 2030120040 becomes 2030120050.
    // The row that was there comes first by insertion order.
    QCOMPARE(db.rows(QStringLiteral("SELECT KODE_TAWAR, KODE_MK, COALESCE(KELAS, '-') FROM DITAWAR_MK"
                                    " WHERE TAHUN = '2005' ORDER BY rowid")),
        (QStringList {"2030220050|203|B", "2030120050|203|A", "20420050|204|-"}));
}

QTEST_MAIN(TestOffered)
#include "test_offered.moc"
