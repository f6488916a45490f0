/*
 * Runs the generation window Frm_Proses inside a real main window, with a temporary database and
 * scripted message boxes. A test fills the database first, since the main window reads the stored
 * term at its start, then opens the window, locks a term, sets both days and starts a run. Each
 * run is judged by the messages shown, the rows in JADUAL_MK, the term kept in the session and the
 * windows left open. Sequential runs finish within the click, while fitting runs work on another
 * thread and are waited for. Session and main window are renewed around each test; the settings
 * folder is shared by them all.
 */
#include "data/session.h"
#include "generate/frm_periksa.h"
#include "generate/frm_proses.h"
#include "generate/generation_run.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "ui/form_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace rostela;

namespace {

// Shown whenever the window becomes active, so it is the first box in nearly every test. The tests
// wait for it before pressing a button; otherwise it could arrive later and upset the counts.
const QString kActivation = QStringLiteral("Tentukan AWAL dan AKHIR perkuliahan.");
// The first Saturday of the term. Adding 105 days gives Saturday 19 June, which makes 16 Saturdays
// counting both ends; 98 days gives 12 June and 15 of them.
const QDate kSaturday(2004, 3, 6);

// Finds windows by object name, so a test can look for a view it has no pointer to. Hidden windows
// are skipped, because a closed one can linger among the top-level widgets.
QWidget *openTopLevel(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name && top->isVisible())
            return top;
    }
    return nullptr;
}

// A plain second window to take activation away from Frm_Proses, so that coming back to it counts
// as a new activation.
class OtherChild : public QWidget {
    Q_OBJECT
public:
    OtherChild() { setObjectName(QStringLiteral("OtherChild")); }
};

// Gives all courses to one lecturer and puts each in a semester of its own, so they compete for
// the lecturer's time but never within a semester. A count of 0 adds the lecturer alone, which is
// how the case without offers is made.
void addCourses(const TempDatabase &db, int count)
{
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    for (int i = 1; i <= count; ++i) {
        db.addCourse(QString::number(100 + i), QStringLiteral("K%1").arg(i), QStringLiteral("3"), QString::number(i));
        db.addOffer(QString::number(100 + i), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    }
}

} // namespace

// Test Qt calls init() before and cleanup() after every test and every data row. A failed check
// returns from the test early, so whatever must be undone belongs in cleanup().
class TestFrmProses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lockTermSetsAndLocks_data();
    void lockTermSetsAndLocks();
    void activationMessageEveryTime();
    void clickedSectionTakesTypedDigits_data();
    void clickedSectionTakesTypedDigits();
    void refusalsKeepTheWindow_data();
    void refusalsKeepTheWindow();
    void successfulRunClosesAndOpensTheView();
    void runWithFindingsIsStoredAndListed();
    void failedWriteIsReported();
    void fitRunStoresAndOpensTheView();
    void sequentialSpillFitsAtOnce();
    void fitRefusalKeepsTheWindow();
    void fitSettingsAndAnotherTry();
    void fitCancelledOrClosedKeepsTheTimetable_data();
    void fitCancelledOrClosedKeepsTheTimetable();
    void preferSameRoomKeptForTheNextSession();

private:
    // Lives as long as the test object, so a setting changed in one test is still there in the
    // next.
    QTemporaryDir m_userFolder; // the user's settings, away from the real ones
    // Expects the TempDatabase, with its stored rows, to exist already.
    Frm_Proses *openWindow();
    MDIfrmMainMenu *m_main = nullptr;
};

void TestFrmProses::initTestCase()
{
    // setPath() affects only QSettings objects created afterwards, so it has to run before the
    // first window is built.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_userFolder.path());
}

void TestFrmProses::init()
{
    // The session is shared by the whole process. Without the reset, the term and the fitting
    // seeds of one test would carry over into the next.
    rostela::resetSession();
}

void TestFrmProses::cleanup()
{
    // Also called by hand in the middle of a test to imitate a restart. Clearing the pointer keeps
    // the regular call after the test from deleting the same window twice.
    delete m_main;
    m_main = nullptr;
}

Frm_Proses *TestFrmProses::openWindow()
{
    m_main = new MDIfrmMainMenu;
    m_main->show();
    Frm_Proses *w = FormRegistry::open<Frm_Proses>();
    // Lets the events posted while opening run, so that the window is laid out and active before
    // the test touches it.
    QCoreApplication::processEvents();
    return w;
}

void TestFrmProses::lockTermSetsAndLocks_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QDate>("opening"); // where the first day's picker opens
    QTest::addColumn<QDate>("last");    // and the last day's
    // GENAP belongs to the academic year that began the autumn before, so for 2004 the pickers
    // open on 1 February 2005. GANJIL opens on 1 September of the year itself.
    QTest::newRow("2004 GENAP") << 2004 << "GENAP" << QDate(2005, 2, 1) << QDate(2005, 2, 1);
    QTest::newRow("2010 GANJIL") << 2010 << "GANJIL" << QDate(2010, 9, 1) << QDate(2010, 9, 1);
    QTest::newRow("the lowest year") << 2000 << "GENAP" << QDate(2001, 2, 1) << QDate(2001, 2, 1);
    // A term run before (the fixture stores 2003 GENAP) offers its own days again.
    QTest::newRow("a term run before") << 2003 << "GENAP" << QDate(2004, 2, 7) << QDate(2004, 6, 19);
}

void TestFrmProses::lockTermSetsAndLocks()
{
    QFETCH(int, year);
    QFETCH(QString, word);
    QFETCH(QDate, opening);
    QFETCH(QDate, last);
    ScriptedMessages boxes;
    TempDatabase db;
    // Stored for every data row, but it fits only the one for 2003 GENAP. In the others it checks
    // that the days of a different term are not offered.
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL VALUES ('2003', '1', '2004-02-07', '2004-06-19', "
                           "'2004-01-20 10:00:00')"));
    Frm_Proses *w = openWindow();
    // The label is empty until a year is set; the refusal for a missing year further down rests on
    // the same state.
    QCOMPARE(w->lblYear->text(), QString());
    w->lockTerm(year, word);

    auto *form = FormRegistry::findByName(QStringLiteral("Frm_Proses"));
    QCOMPARE(form, w);
    QCOMPARE(w->updYear->value(), year);
    QCOMPARE(w->lblYear->text(), QStringLiteral(" %1").arg(year));
    QCOMPARE(w->Opt_Genap->isChecked(), word == QLatin1String("GENAP"));
    QCOMPARE(w->Opt_Ganjil->isChecked(), word == QLatin1String("GANJIL"));
    QVERIFY(!w->updYear->isEnabled());
    QVERIFY(!w->Opt_Ganjil->isEnabled());
    QVERIFY(!w->Opt_Genap->isEnabled());
    // The lower limit is 1 January of the term's year even for GENAP, whose lectures start in the
    // year after.
    QCOMPARE(w->DTPicker1->minimumDate(), QDate(year, 1, 1));
    QCOMPARE(w->DTPicker2->minimumDate(), QDate(year, 1, 1));
    QCOMPARE(w->DTPicker1->date(), opening);
    QCOMPARE(w->DTPicker2->date(), last);
    QVERIFY(w->DTPicker1->isEnabled() && w->DTPicker2->isEnabled() && w->cmd_Proses->isEnabled());
    QCOMPARE(w->DTPicker1->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Proses "));
    // Locking the term leaves this pair of buttons as it is: one disabled, the other chosen.
    QVERIFY(!w->Opt_Reguler->isEnabled() && w->Opt_Tembra->isChecked());
}

void TestFrmProses::clickedSectionTakesTypedDigits_data()
{
    QTest::addColumn<int>("position"); // a character of "dd/MM/yyyy" that the click lands on
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    // Positions count within 01/02/2005, the day a locked 2004 GENAP opens on: 0 and 1 are the
    // day, 3 and 4 the month, 6 to 9 the year. The expected dates change just the typed sections
    // of that day.
    QTest::newRow("day") << 1 << "05" << QDate(2005, 2, 5);
    // Eight digits typed without separators: each full section has to pass the cursor on to the
    // next, giving 19, 03 and 2005.
    QTest::newRow("day, then month and year") << 0 << "19032005" << QDate(2005, 3, 19);
    QTest::newRow("month") << 4 << "04" << QDate(2005, 4, 1);
    QTest::newRow("year") << 8 << "2006" << QDate(2006, 2, 1);
}

// A click into the picker that already has the focus (the first one has it when the
// window opens) must not leave typed digits with nowhere to go.
void TestFrmProses::clickedSectionTakesTypedDigits()
{
    QFETCH(int, position);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Proses *w = openWindow();
    w->lockTerm(2004, QStringLiteral("GENAP"));
    QApplication::setActiveWindow(m_main);
    w->DTPicker1->setFocus();
    // The picker must have the focus before the click. Otherwise the click itself would bring it,
    // and the case under test would not arise.
    QTRY_VERIFY(w->DTPicker1->hasFocus());
    // The click has to land on the line edit inside the picker, as that is the widget that
    // receives the mouse there.
    auto *edit = w->DTPicker1->findChild<QLineEdit *>();
    QVERIFY(edit);
    const QString text = edit->text();
    const QFontMetrics metrics(edit->font());
    // Aims at the middle of the chosen character: the text's left edge with a small margin, the
    // width of the characters before it, then half its own width.
    const QPoint at(edit->contentsRect().left() + 2 + metrics.horizontalAdvance(text.left(position))
            + metrics.horizontalAdvance(text.at(position)) / 2,
        edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, at);
    QTest::keyClicks(w->DTPicker1, typed);
    QCOMPARE(w->DTPicker1->date(), expected);
}

void TestFrmProses::activationMessageEveryTime()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Proses *w = openWindow();
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, kActivation);
    QCOMPARE(boxes.last().title, QStringLiteral("Persiapan Proses"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);

    FormRegistry::open<OtherChild>();
    QCoreApplication::processEvents();
    // Activating some other window must not bring up the notice.
    QCOMPARE(boxes.count(), 1);
    FormRegistry::open<Frm_Proses>();
    QTRY_COMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, kActivation);

    // Through the MDI area as a click on its frame would do.
    FormRegistry::open<OtherChild>();
    // The MDI area knows the frame around the form, not the form itself, so the parent is what
    // gets activated.
    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    QTRY_COMPARE(boxes.count(), 3);
    QCOMPARE(boxes.texts(), QStringList(3, kActivation));
}

void TestFrmProses::refusalsKeepTheWindow_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("courses");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("barMaximum");
    // The first two refusals find the bar's maximum at 100. The third comes after the run has set
    // it to 2 and moved it to 1, so the bar shows how far the run got.
    QTest::newRow("year never set") << false << 2 << 105 << kMsgNoYear << 100;
    QTest::newRow("no offered course") << true << 0 << 105 << kMsgNoOffers << 100;
    QTest::newRow("term too short, one course")
        << true << 1 << 98
        << QString::fromUtf8(kMsgTermTooShort)
            + "\nPerlu 16 minggu kuliah; dari 06/03/2004 sampai 12/06/2004 hanya ada 15 minggu kuliah."
        << 2;
}

void TestFrmProses::refusalsKeepTheWindow()
{
    QFETCH(bool, lock);
    QFETCH(int, courses);
    QFETCH(int, days);
    QFETCH(QString, message);
    QFETCH(int, barMaximum);
    ScriptedMessages boxes;
    TempDatabase db;
    addCourses(db, courses);
    // The offer key ends in year and semester: 777, 2003, 1. The main window takes the term 2003/1
    // from it at its start, so the row has to be stored before the window is opened.
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
    // A QPointer turns null if the window deletes itself, so the check for a window still open
    // cannot touch freed memory.
    QPointer<Frm_Proses> w = openWindow();
    if (lock)
        w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(kSaturday);
    w->DTPicker2->setDate(kSaturday.addDays(days));
    // The activation notice is box 1, so the refusal must be box 2.
    QTRY_COMPARE(boxes.count(), 1);

    QTest::mouseClick(w->cmd_Proses, Qt::LeftButton);
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, message);
    QCOMPARE(boxes.last().title, QStringLiteral("Persiapan Proses"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Information);
    // Gives a close or delete that was merely posted the chance to happen, so that a window about
    // to vanish is not taken for one that stays.
    QCoreApplication::processEvents();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->DTPicker2->date(), kSaturday.addDays(days));
    QCOMPARE(w->ProgressBar1->maximum(), barMaximum);
    if (barMaximum == 2)
        QCOMPARE(w->ProgressBar1->value(), 1);
    QCOMPARE(
        db.rows(QStringLiteral("SELECT * FROM JADUAL_MK")), QStringList {QStringLiteral("77720031|2003-09-06|4|1")});
    // The term stays the stored timetable's, as the main window found it at its start.
    QCOMPARE(rostela::session().Gen_Tahun(), QStringLiteral("2003"));
    QCOMPARE(rostela::session().Gen_Semester(), QStringLiteral("1"));
}

// The skipped-course notice comes after the run, before the window closes and the view opens.
void TestFrmProses::successfulRunClosesAndOpensTheView()
{
    ScriptedMessages boxes;
    TempDatabase db;
    addCourses(db, 3);
    // A course of 0 units is left out and named in the notice, while the other three are still
    // scheduled.
    db.addCourse(QStringLiteral("999"), QStringLiteral("Skripsi"), QStringLiteral("0"), QStringLiteral("8"));
    db.addOffer(QStringLiteral("999"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    QPointer<Frm_Proses> w = openWindow();
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(kSaturday);
    w->DTPicker2->setDate(kSaturday.addDays(105));
    QTRY_COMPARE(boxes.count(), 1);

    // The shortcut works only in the active window; without the wait the key press could be lost.
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    QTest::keyClick(w, Qt::Key_P, Qt::AltModifier); // the button's click follows a moment later
    QTRY_COMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text,
        QStringLiteral("Mata kuliah berikut tidak dijadwalkan karena SKS-nya 0 atau datanya tidak ada:\r\n"
                       "99920040 Skripsi (SKS 0 atau kosong)"));
    QCOMPARE(boxes.last().title, QStringLiteral("Persiapan Proses"));
    QTRY_VERIFY(w.isNull());
    // Three courses, twelve meetings each for 3 units, and two rows per meeting, one for each
    // session of its pair: 72 rows. The skipped course adds none.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 3 * 12 * 2);
    QCOMPARE(rostela::session().Gen_Tahun(), QStringLiteral("2004"));
    QCOMPARE(rostela::session().Gen_Semester(), QStringLiteral("0"));
    QWidget *view = openTopLevel(QStringLiteral("Frm_Report"));
    QVERIFY(view);
    view->close();
    QVERIFY(!openTopLevel(QStringLiteral("Frm_Periksa")));
}

// The timetable is stored; the user is told what the check found and sees it listed.
void TestFrmProses::runWithFindingsIsStoredAndListed()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    // Four units make 16 meetings, one for each Saturday from 6 March to 19 June. Nothing is left
    // over, so a single holiday pushes the last meeting to 26 June.
    db.addCourse(QStringLiteral("101"), QStringLiteral("Aljabar"), QStringLiteral("4"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addHoliday(QStringLiteral("2004"), QStringLiteral("2004-03-20")); // the sixteenth Saturday moves past the end
    QPointer<Frm_Proses> w = openWindow();
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(kSaturday);
    w->DTPicker2->setDate(kSaturday.addDays(105));
    QTRY_COMPARE(boxes.count(), 1);

    // The answer has to be prepared before the click, because the question is asked and answered
    // while click() is still running.
    boxes.answerNo(); // the notice offers the fitting method; without it the run stands
    w->cmd_Proses->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text,
        QStringLiteral("Jadwal sudah disimpan, tetapi pemeriksaan jadwal menemukan:\r\n"
                       "Setelah akhir kuliah: 1\r\n"
                       "Rinciannya ada di jendela Periksa Jadwal.\r\n\r\n")
            + QString::fromUtf8(kMsgOfferFit));
    QCOMPARE(boxes.last().title, QStringLiteral("Persiapan Proses"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Question);
    QTRY_VERIFY(w.isNull());
    // All 16 meetings are stored at two rows each, including the one after the last day: the
    // sequential method reports the overrun but keeps the timetable.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 32);
    QCOMPARE(db.scalar(QStringLiteral("SELECT max(TANGGAL) FROM JADUAL_MK")).toString(), QStringLiteral("2004-06-26"));
    QCOMPARE(db.rows(QStringLiteral("SELECT TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH FROM PROSES_JADUAL")),
        QStringList {QStringLiteral("2004|0|2004-03-06|2004-06-19")});
    QCOMPARE(rostela::session().Gen_Tahun(), QStringLiteral("2004"));

    QWidget *view = openTopLevel(QStringLiteral("Frm_Report"));
    auto *check = qobject_cast<Frm_Periksa *>(openTopLevel(QStringLiteral("Frm_Periksa")));
    QVERIFY(view);
    QVERIFY(check);
    // A single meeting falls outside the term, hence one row, and its text gives both the last day
    // and the date that passes it.
    QCOMPARE(check->grdTemuan->model()->rowCount(), 1);
    QCOMPARE(check->grdTemuan->model()->index(0, Frm_Periksa::Keterangan).data().toString(),
        QStringLiteral("1 pertemuan jatuh setelah akhir perkuliahan 19/06/2004; pertemuan terakhir 26/06/2004."));
    QCOMPARE(
        check->lblTerm->text(), QStringLiteral("Tahun 2004, Semester GANJIL, perkuliahan 06/03/2004 s.d. 19/06/2004"));
    check->close();
    view->close();
}

void TestFrmProses::failedWriteIsReported()
{
    ScriptedMessages boxes;
    TempDatabase db;
    addCourses(db, 2);
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
    // Refuses only rows of the fifth meeting, so other rows can be written. The comparison at the
    // end then shows that a run failing partway leaves the old timetable as it was.
    db.refuseWrites(QStringLiteral("disk_full"), QStringLiteral("INSERT"), QStringLiteral("JADUAL_MK"),
        QStringLiteral("database or disk is full"), QStringLiteral("NEW.PERTEMUAN_KE = 5"));
    QPointer<Frm_Proses> w = openWindow();
    w->lockTerm(2004, QStringLiteral("GENAP"));
    // Locking disables the buttons for the user, but setChecked() still works from code. The
    // offers are stored under semester 0, so without this the run would find no courses.
    w->Opt_Ganjil->setChecked(true); // the term of the offers
    w->DTPicker1->setDate(kSaturday);
    w->DTPicker2->setDate(kSaturday.addDays(105));
    QTRY_COMPARE(boxes.count(), 1);

    w->cmd_Proses->click();
    QCOMPARE(boxes.count(), 2);
    QVERIFY2(boxes.last().text.contains(QLatin1String("database or disk is full")), qPrintable(boxes.last().text));
    // A database error carries the application's title, unlike the refusals and notices of the
    // run, which use the window's own.
    QCOMPARE(boxes.last().title, Msg::applicationTitle());
    QCoreApplication::processEvents();
    QVERIFY(w && w->isVisible());
    QCOMPARE(
        db.rows(QStringLiteral("SELECT * FROM JADUAL_MK")), QStringList {QStringLiteral("77720031|2003-09-06|4|1")});
    // The term stays the stored timetable's, as the main window found it at its start.
    QCOMPARE(rostela::session().Gen_Tahun(), QStringLiteral("2003"));
    QCOMPARE(rostela::session().Gen_Semester(), QStringLiteral("1"));
}

// "Muat dalam masa kuliah": every meeting inside the term, none on the holiday.
void TestFrmProses::fitRunStoresAndOpensTheView()
{
    ScriptedMessages boxes;
    TempDatabase db;
    addCourses(db, 3);
    // 13 March is a Saturday in the second week, so the solver has to move around it and still
    // stay inside the term.
    db.addHoliday(QStringLiteral("2004"), QStringLiteral("2004-03-13"));
    QPointer<Frm_Proses> w = openWindow();
    QVERIFY(w->Opt_Berurutan->isChecked() && !w->Opt_Muat->isChecked());
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(kSaturday);
    // Ends on a Sunday, so the last weekend is complete and the term has 16 full weekends.
    w->DTPicker2->setDate(QDate(2004, 6, 20));
    QTRY_COMPARE(boxes.count(), 1);

    QTest::mouseClick(w->Opt_Muat, Qt::LeftButton);
    QVERIFY(w->Opt_Muat->isChecked());
    QTest::mouseClick(w->cmd_Proses, Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    // Still the activation notice alone: when everything fits, the run ends without a message.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 3 * 12 * 2);
    // Dates are stored as year-month-day text, so comparing them as text puts them in calendar
    // order.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE TANGGAL > '2004-06-20' "
                                      "OR TANGGAL = '2004-03-13'"))
                 .toInt(),
        0);
    QCOMPARE(rostela::session().Gen_Tahun(), QStringLiteral("2004"));
    QWidget *view = openTopLevel(QStringLiteral("Frm_Report"));
    QVERIFY(view);
    view->close();
    QVERIFY(!openTopLevel(QStringLiteral("Frm_Periksa")));
}

// The same term as above, the offer taken: the fitting run replaces the sequential
// timetable at once, every meeting inside the term and none on the holiday.
void TestFrmProses::sequentialSpillFitsAtOnce()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Aljabar"), QStringLiteral("4"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addHoliday(QStringLiteral("2004"), QStringLiteral("2004-03-20"));
    QPointer<Frm_Proses> w = openWindow();
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(kSaturday);
    w->DTPicker2->setDate(kSaturday.addDays(105));
    QTRY_COMPARE(boxes.count(), 1);

    // With yes to the offer, the same click goes on to a fitting run. That one ends later, which
    // is why the test waits for the window to go.
    boxes.answerYes();
    w->cmd_Proses->click();
    QTRY_VERIFY(w.isNull());
    // The activation notice and the offer; the fitting run that follows adds no box of its own.
    QCOMPARE(boxes.count(), 2);
    QVERIFY(boxes.last().text.endsWith(QString::fromUtf8(kMsgOfferFit)));
    // 32 rows, not 64: the second run has replaced the rows of the first. The single row in
    // PROSES_JADUAL checked below shows the same for the record of the run.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK")).toInt(), 32);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM JADUAL_MK WHERE TANGGAL > '2004-06-19' "
                                      "OR TANGGAL = '2004-03-20'"))
                 .toInt(),
        0);
    QCOMPARE(db.rows(QStringLiteral("SELECT TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH FROM PROSES_JADUAL")),
        QStringList {QStringLiteral("2004|0|2004-03-06|2004-06-19")});
    QWidget *view = openTopLevel(QStringLiteral("Frm_Report"));
    QVERIFY(view);
    view->close();
    QVERIFY(!openTopLevel(QStringLiteral("Frm_Periksa")));
}

void TestFrmProses::fitRefusalKeepsTheWindow()
{
    ScriptedMessages boxes;
    TempDatabase db;
    for (int i = 1; i <= 3; ++i) { // three courses of 9 units in semester 1, three lecturers
        db.addLecturer(QString::number(i), QStringLiteral("D%1").arg(i));
        // Nine units make 36 meetings, so the semester needs 3 x 36 = 108, but 16 weekends with
        // five pairs each hold 80: 28 too many. Each lecturer has just 36 of them, so the semester
        // is the limit that refuses the run.
        db.addCourse(QString::number(200 + i), QStringLiteral("L%1").arg(i), QStringLiteral("9"), QStringLiteral("1"));
        db.addOffer(QString::number(200 + i), QStringLiteral("2004"), QStringLiteral("0"), QString::number(i));
    }
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
    QPointer<Frm_Proses> w = openWindow();
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(kSaturday);
    w->DTPicker2->setDate(QDate(2004, 6, 20));
    w->Opt_Muat->setChecked(true);
    QTRY_COMPARE(boxes.count(), 1);

    w->cmd_Proses->click();
    QTRY_COMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text,
        QStringLiteral("Tidak semua pertemuan muat dalam masa kuliah 06/03/2004 s.d. 20/06/2004.\n"
                       "Semester 1 perlu 108 pertemuan, tetapi dalam masa kuliah hanya ada 80 pasang sesi: "
                       "kurang 28 pertemuan.\nJadwal yang tersimpan tidak diubah."));
    QCOMPARE(boxes.last().title, QStringLiteral("Persiapan Proses"));
    // The start button is enabled again, so the user can change the days or the method and retry
    // in the same window.
    QVERIFY(w && w->isVisible() && w->cmd_Proses->isEnabled());
    QCOMPARE(
        db.rows(QStringLiteral("SELECT * FROM JADUAL_MK")), QStringList {QStringLiteral("77720031|2003-09-06|4|1")});
    // The term stays the stored timetable's, as the main window found it at its start.
    QCOMPARE(rostela::session().lastRun,
        std::optional<rostela::Term>(rostela::Term {QStringLiteral("2003"), QStringLiteral("1")}));
}

void TestFrmProses::fitCancelledOrClosedKeepsTheTimetable_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("Batal") << false;
    QTest::newRow("window closed") << true;
}

// The solver is held at its first progress report, so that the user's action
// comes while it runs; either way nothing is stored.
void TestFrmProses::fitCancelledOrClosedKeepsTheTimetable()
{
    QFETCH(bool, closeWindow);
    ScriptedMessages boxes;
    TempDatabase db;
    addCourses(db, 3);
    db.exec(QStringLiteral("INSERT INTO JADUAL_MK VALUES ('77720031', '2003-09-06', '4', 1)"));
    QPointer<Frm_Proses> w = openWindow();
    w->lockTerm(2004, QStringLiteral("GANJIL"));
    w->DTPicker1->setDate(kSaturday);
    w->DTPicker2->setDate(QDate(2004, 6, 20));
    w->Opt_Muat->setChecked(true);
    QTRY_COMPARE(boxes.count(), 1);

    // Shared between the solver's thread and the test's, hence atomic. One reports that the solver
    // has arrived, the other lets it go on.
    std::atomic_bool held {false};
    std::atomic_bool release {false};
    // The direct connection runs the lambda in the thread that emits the signal, so it stops the
    // solver and not the window. A queued one would run in the window's thread and block the test
    // itself.
    connect(
        w, &Frm_Proses::fitProgress, w,
        [&](int, int) {
            held = true;
            while (!release)
                QThread::msleep(5);
        },
        Qt::DirectConnection);
    QTest::mouseClick(w->cmd_Proses, Qt::LeftButton);
    QTRY_VERIFY(held);
    QVERIFY(w->isSolving());
    // While the solver runs, everything that could change its input or start a second run is
    // locked, and the cancel button is the one left to use.
    QVERIFY(!w->cmd_Proses->isEnabled() && !w->DTPicker1->isEnabled() && !w->Opt_Berurutan->isEnabled());
    QVERIFY(w->cmd_Batal->isEnabled());

    if (closeWindow) {
        // Released before closing: should close() wait for the solver, it must not wait for a
        // lambda that nobody lets go.
        release = true;
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(w.isNull() || !w->isVisible());
        // Closing the window gives up the run silently, whereas the cancel button is answered with
        // a message.
        QCOMPARE(boxes.count(), 1);
    } else {
        // Cancelled while the solver is still held, so it cannot finish first and store a
        // timetable; it meets the request once it is released.
        QTest::mouseClick(w->cmd_Batal, Qt::LeftButton);
        release = true;
        QTRY_COMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("Proses dibatalkan.\nJadwal yang tersimpan tidak diubah."));
        QVERIFY(w && w->isVisible() && !w->isSolving());
        QVERIFY(w->cmd_Proses->isEnabled() && w->DTPicker1->isEnabled() && !w->cmd_Batal->isEnabled());
    }
    QCOMPARE(
        db.rows(QStringLiteral("SELECT * FROM JADUAL_MK")), QStringList {QStringLiteral("77720031|2003-09-06|4|1")});
    // The term stays the stored timetable's, as the main window found it at its start.
    QCOMPARE(rostela::session().lastRun,
        std::optional<rostela::Term>(rostela::Term {QStringLiteral("2003"), QStringLiteral("1")}));
}

// The spread and the time limit belong to the fitting method; "Sedini mungkin" puts the
// meetings early in the term, and every "Coba lagi" stores another valid timetable, the
// same the tool stores with that seed.
void TestFrmProses::fitSettingsAndAnotherTry()
{
    ScriptedMessages boxes;
    TempDatabase db;
    addCourses(db, 3);
    // Ordered by all its columns, so two timetables compare equal whenever they hold the same
    // meetings, in whatever order they were written.
    const QString stored = QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE FROM JADUAL_MK ORDER BY 1, 2, 3");
    // Each finished run closes its window, so every further run needs a new one with the term and
    // the days set again.
    auto open = [&] {
        QPointer<Frm_Proses> w = openWindow();
        w->lockTerm(2004, QStringLiteral("GANJIL"));
        w->DTPicker1->setDate(kSaturday);
        w->DTPicker2->setDate(QDate(2004, 6, 20));
        return w;
    };

    QPointer<Frm_Proses> w = open();
    // The sequential method is chosen at first, so the settings of the fitting method stay
    // disabled until it is selected.
    QVERIFY(!w->cbo_Sebaran->isEnabled() && !w->spn_BatasWaktu->isEnabled() && !w->cmd_CobaLagi->isEnabled());
    QVERIFY(!w->cmd_SimpanSebagian->isEnabled());
    QTest::mouseClick(w->Opt_Muat, Qt::LeftButton);
    QVERIFY(w->cbo_Sebaran->isEnabled() && w->spn_BatasWaktu->isEnabled() && w->cmd_CobaLagi->isEnabled());
    QCOMPARE(w->cbo_Sebaran->currentText(), QStringLiteral("Merata"));
    QCOMPARE(w->spn_BatasWaktu->value(), 10);
    w->cbo_Sebaran->setCurrentIndex(1);
    QCOMPARE(w->cbo_Sebaran->currentText(), QStringLiteral("Sedini mungkin"));
    QTest::mouseClick(w->cmd_Proses, Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    // 36 meetings of one lecturer, five pairs a weekend: done by the eighth weekend.
    QVERIFY(db.scalar(QStringLiteral("SELECT max(TANGGAL) FROM JADUAL_MK")).toString() < QLatin1String("2004-05-01"));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Frm_Report"))
            top->close();

    // A fresh window starts with its default settings, so the early spread chosen above does not
    // reach these two runs.
    QStringList tries;
    for (int i = 0; i < 2; ++i) {
        w = open();
        QTest::mouseClick(w->Opt_Muat, Qt::LeftButton);
        QTest::mouseClick(w->cmd_CobaLagi, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
        QVERIFY(!openTopLevel(QStringLiteral("Frm_Periksa"))); // the check found nothing
        tries << db.rows(stored).join(QLatin1Char(' '));
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Frm_Report"))
                top->close();
    }
    // Only the two presses of the retry button count; the ordinary run before them does not. The
    // count lives in the session under year and semester, so it outlasts the window that closes
    // after each run.
    QCOMPARE(rostela::session().fitSeeds.value(QStringLiteral("20040")), 2u);
    // A different seed must lead to a different timetable, or trying again would be pointless.
    QVERIFY(tries.at(0) != tries.at(1));
    FitOptions options;
    // The first retry used seed 1. Running the generator directly with that seed and otherwise
    // default options has to store the same meetings, which holds only while the window's defaults
    // and those of FitOptions agree.
    options.seed = 1;
    QVERIFY(runFitGeneration(db.db(), {QStringLiteral(" 2004"), QStringLiteral("0"), kSaturday, QDate(2004, 6, 20)},
        options)
                .run.done);
    QCOMPARE(db.rows(stored).join(QLatin1Char(' ')), tries.at(0));
    QCOMPARE(boxes.count(), 3); // the activation notices only
}

void TestFrmProses::preferSameRoomKeptForTheNextSession()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Proses *w = openWindow();
    // Relies on no earlier test having switched the box off, since they all share one settings
    // folder.
    QVERIFY(w->chk_RuangSama->isChecked()); // on for a user who never chose
    QTest::mouseClick(w->chk_RuangSama, Qt::LeftButton);
    QVERIFY(!w->chk_RuangSama->isChecked());
    // The program closed and started again: the window shows the choice.
    cleanup();
    w = openWindow();
    QVERIFY(!w->chk_RuangSama->isChecked());
    // Switches the box on again, which checks that this choice is kept as well and leaves the
    // shared folder at its starting value.
    QTest::mouseClick(w->chk_RuangSama, Qt::LeftButton);
    cleanup();
    w = openWindow();
    QVERIFY(w->chk_RuangSama->isChecked());
}

// Two classes here carry Q_OBJECT, the test and the small helper window; the moc include below
// serves both.
QTEST_MAIN(TestFrmProses)
#include "test_frm_proses.moc"
