// The tool bars of the two timetable windows, driven as a user drives them.
#include "output_fixture.h"
#include "scripted_messages.h"

#include "data/date_text.h"
#include "data/session.h"
#include "edit/edit_history.h"
#include "output/csv_export.h"
#include "output/timetable_document.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frm_report_rg.h"
#include "views/frm_report_smt.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"
#include "ui/status_line.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

using namespace rostela;

namespace {

// Answers the file and folder questions and records what the bar proposed.
struct ScriptedDialogs {
    // Handed back to the file question and the folder question alike. It is read at the moment of
    // the question, so a test can change it between two clicks. Qt's own file dialogs return an
    // empty string on cancel, and a cleared answer plays that part here.
    QString answer;
    // One entry per question in the order asked, so its size tells how often the bar asked and
    // last() is the newest proposal.
    QStringList proposed;
    // The lambdas hold this, so the object must stay where it is and outlive the windows that ask.
    // The tests declare it before their window, which is therefore destroyed first.
    ScriptedDialogs()
    {
        OutputDialogs::setSaveName([this](QWidget *, const QString &, const QString &p, const QString &) {
            proposed << p;
            return answer;
        });
        OutputDialogs::setFolderName([this](QWidget *, const QString &, const QString &p) {
            proposed << p;
            return answer;
        });
    }
    // The hooks are shared by the whole program, so they are emptied here or the next test would
    // call into a dead object. The preview hook is emptied too, although the constructor does not
    // set it: a test may install one that refers to its own locals.
    ~ScriptedDialogs()
    {
        OutputDialogs::setSaveName({});
        OutputDialogs::setFolderName({});
        OutputDialogs::setPreview({});
    }
};

// Turns an action of the bar into the button that shows it, so tests can click it or compare focus
// with it. The result is null when the action has no tool button in this bar.
QToolButton *buttonFor(OutputToolBar *bar, QAction *action)
{
    return qobject_cast<QToolButton *>(bar->widgetForAction(action));
}

// Reads the captions of the buttons the user can see. The window must be shown first, because
// isVisible() is false for children of a hidden window, and a button pushed into the overflow is
// left out for the same reason.
QStringList buttonTexts(OutputToolBar *bar)
{
    QStringList texts;
    for (QToolButton *b : bar->findChildren<QToolButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

// Sets the term of the last run in the shared session. An empty tahun clears it, which stands for
// a session without a run, and semester is then ignored.
void setTerm(const QString &tahun, const QString &semester)
{
    if (tahun.isEmpty())
        session().lastRun.reset();
    else
        session().lastRun = Term {tahun, semester};
}

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase() once, then init() before
// each test. Every test builds its own database and window, so only the session, the dialog hooks
// and other program-wide state could pass from one test to the next.
class TestOutputWindows : public QObject {
    Q_OBJECT
private slots:
    // The windows format with the default locale, which the program sets at start.
    void initTestCase() { QLocale::setDefault(rostela::programLocale(QLocale::system())); }
    // Sets the term again for each test, because the session outlives a test and one of them
    // clears it. The pair 2024 and 0 appears in the proposed file names as 2024-ganjil.
    void init() { setTerm(QStringLiteral("2024"), QStringLiteral("0")); }
    void toolBarsOfBothWindows();
    void keyboardSavesCsv();
    void failedSaveIsReportedAndLeavesNothing();
    void printPreviewPaintsThePages();
    void lecturerViewGivesTeachingListsAndCalendars();
    void workbookFromTheLecturerView();
    void emptyTimetableSavesNothing();
    void semesterViewSavesItsSemesterAndTheWebSite();
    void roomViewSavesItsGridAndLoadsAfterAChange();
};

void TestOutputWindows::toolBarsOfBothWindows()
{
    // Declared before the windows, so it is in place while they are built and still there when
    // they are destroyed. The count at the end shows that no message came up.
    ScriptedMessages boxes;
    TempDatabase db;
    twoLecturers(db, 2);
    Frm_Report course;
    course.show();
    QVERIFY(QTest::qWaitForWindowExposed(&course));
    // The whole list is compared, so an additional button fails as surely as a missing one. This
    // bar has no teaching list, calendar or course name button; the lecturer bar below has all
    // three.
    QCOMPARE(buttonTexts(course.Output_Bar),
        (QStringList {QStringLiteral("Cetak..."), QStringLiteral("Simpan PDF..."), QStringLiteral("Simpan Excel..."),
            QStringLiteral("Simpan CSV..."), QStringLiteral("Simpan Web..."), QStringLiteral("Jadwal per Semester")}));
    Frm_Report_DN lecturer;
    lecturer.resize(1200, 400); // as wide as a screen: no button in the overflow
    lecturer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lecturer));
    QCOMPARE(buttonTexts(lecturer.Output_Bar),
        (QStringList {QStringLiteral("Cetak..."), QStringLiteral("Simpan PDF..."), QStringLiteral("Simpan Excel..."),
            QStringLiteral("Simpan CSV..."), QStringLiteral("Simpan Web..."), QStringLiteral("Daftar Mengajar..."),
            QStringLiteral("Simpan Kalender..."), QStringLiteral("Tampilkan mata kuliah"),
            QStringLiteral("Jadwal per Semester")}));
    // The entries under Daftar Mengajar carry the same captions as two buttons of the bar. A
    // caption therefore does not identify a command, and the tests go by the action instead.
    QCOMPARE(lecturer.Output_Bar->cmd_Daftar_Cetak->text(), QStringLiteral("Cetak..."));
    QCOMPARE(lecturer.Output_Bar->cmd_Daftar_Pdf->text(), QStringLiteral("Simpan PDF..."));
    QCOMPARE(boxes.count(), 0);
}

void TestOutputWindows::keyboardSavesCsv()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    twoLecturers(db, 2);
    QTemporaryDir dir;
    dialogs.answer = dir.filePath(QStringLiteral("jadwal")); // the suffix is added

    Frm_Report w;
    w.show();
    // Keyboard focus exists only in the active window. Without this, focusWidget() could be null
    // and the key clicks below would have no target.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // From the grid, Tab reaches the bar's buttons in their order.
    w.MSFlexGrid1->setFocus();
    QToolButton *csv = buttonFor(w.Output_Bar, w.Output_Bar->cmd_Csv);
    QStringList reached;
    // Four presses are enough when the order is right: print, PDF, Excel, CSV. The limit of 8 ends
    // the loop if the CSV button cannot be reached, and the comparison after it then fails.
    for (int i = 0; i < 8 && QApplication::focusWidget() != csv; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Other widgets on the way take the focus too, but only tool buttons are recorded.
        if (auto *b = qobject_cast<QToolButton *>(QApplication::focusWidget()))
            reached << b->text();
    }
    QCOMPARE(QApplication::focusWidget(), csv);
    QCOMPARE(reached,
        (QStringList {QStringLiteral("Cetak..."), QStringLiteral("Simpan PDF..."), QStringLiteral("Simpan Excel..."),
            QStringLiteral("Simpan CSV...")}));
    // Space presses the focused button, so the save runs without the mouse. The click returns
    // after the file is written, and the checks can follow directly.
    QTest::keyClick(csv, Qt::Key_Space);

    QCOMPARE(dialogs.proposed.size(), 1);
    // Only the name is compared, since the folder first proposed is not fixed by this test. The
    // term in it comes from init().
    QCOMPARE(QFileInfo(dialogs.proposed.first()).fileName(), QStringLiteral("jadwal-kuliah-2024-ganjil.csv"));
    // The answer was jadwal without a suffix, so opening jadwal.csv succeeds only if the bar
    // completed the name.
    QFile file(dir.filePath(QStringLiteral("jadwal.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The cells the window shows.
    QCOMPARE(QString::fromUtf8(file.readAll()), gridToCsv(w.MSFlexGrid1->grid()));
    QCOMPARE(boxes.count(), 0);
    // The status line says what was written, and the next save starts in that folder.
    QCOMPARE(StatusLine::text(), QStringLiteral("Tersimpan: ") + QDir::toNativeSeparators(file.fileName()));
    // The second question is answered with an empty name. Only the folder it proposes matters
    // here, and that must be the one of the file just saved.
    dialogs.answer.clear();
    QTest::keyClick(csv, Qt::Key_Space);
    QCOMPARE(dialogs.proposed.size(), 2);
    QCOMPARE(QFileInfo(dialogs.proposed.last()).absolutePath(), QFileInfo(file.fileName()).absolutePath());
}

void TestOutputWindows::failedSaveIsReportedAndLeavesNothing()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    twoLecturers(db, 2);
    QTemporaryDir dir;
    // A folder that cannot be made: its parent is a file.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    // The file has to exist before the save. A path that runs through a plain file cannot be
    // created, which makes the failure independent of access rights.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs.answer = dir.filePath(QStringLiteral("file/jadwal.pdf"));

    Frm_Report w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Pdf), Qt::LeftButton);
    // One message for one failed save. The next checks tie it to the window's title, the warning
    // icon and the path that was answered, in the platform's notation.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("View Jadwal"));
    QCOMPARE(boxes.last().icon, Msg::Icon::Warning);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("File tidak dapat disimpan:\r\n")));
    QVERIFY(boxes.last().text.contains(QDir::toNativeSeparators(dialogs.answer)));
    // Hidden entries are listed as well, so a temporary file with a leading dot would show up.
    // Only the blocking file may remain.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("file")});
}

void TestOutputWindows::printPreviewPaintsThePages()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    // The number counts the meetings of each lecturer: 20 for each of the two gives the 40 dates
    // that the page check below relies on.
    twoLecturers(db, 20);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    QPageLayout offered;
    // Takes the place of the preview window. It notes the page layout the bar chose before
    // changing anything, turns the printer into a PDF writer and calls paint once, as a preview
    // does to obtain its pages. The captured locals must live until the click is over.
    OutputDialogs::setPreview([&](QWidget *, QPrinter &printer, const std::function<void(QPrinter *)> &paint) {
        offered = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        paint(&printer);
    });

    // Fixes the date printed on the pages, which would otherwise change from day to day. It must
    // be set before the click, because painting happens within it.
    session().today = QDate(2024, 8, 17);
    Frm_Report w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Cetak), Qt::LeftButton);
    // Cleared before the checks that follow, because a failing QCOMPARE leaves the function at
    // once and the fixed date would stay in the session for later tests.
    session().today = QDate();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(offered.orientation(), QPageLayout::Landscape);
    QCOMPARE(offered.pageSize().id(), QPageSize::A4);
    const QStringList pages = pdfPages(pdf);
    QVERIFY(pages.size() >= 2); // 40 dates do not fit across one page
    QVERIFY(pages.first().contains(QStringLiteral("Jadwal Kuliah")));
    // arg() replaces both places with the same number, so for three pages the last one must read
    // Halaman 3 dari 3. This shows that the total is known while the pages are painted.
    QVERIFY(pages.last().contains(QStringLiteral("Halaman %1 dari %1").arg(pages.size())));
    QVERIFY(pages.first().contains(QStringLiteral("Dicetak 17 Agustus 2024")));
}

void TestOutputWindows::lecturerViewGivesTeachingListsAndCalendars()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    twoLecturers(db, 2);
    QTemporaryDir dir;

    Frm_Report_DN w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    dialogs.answer = dir.filePath(QStringLiteral("kalender"));
    // A folder question is answered with a folder that exists, so the test makes it first.
    QVERIFY(QDir().mkpath(dialogs.answer));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Kalender), Qt::LeftButton);
    // entryList() sorts by name, so the order is fixed. There is one file per lecturer, named by
    // code and name.
    QCOMPARE(QDir(dialogs.answer).entryList(QDir::Files),
        (QStringList {QStringLiteral("1-Ani.ics"), QStringLiteral("2-Budi.ics")}));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text,
        QStringLiteral("2 file kalender disimpan di\r\n%1").arg(QDir::toNativeSeparators(dialogs.answer)));
    QFile ics(QDir(dialogs.answer).filePath(QStringLiteral("2-Budi.ics")));
    QVERIFY(ics.open(QIODevice::ReadOnly));
    const QByteArray calendar = ics.readAll();
    // twoLecturers() was asked for 2 meetings each, and each meeting is one event. Four events
    // here would mean that the other lecturer's meetings had slipped in.
    QCOMPARE(calendar.count("BEGIN:VEVENT"), 2);
    // The line end belongs to the match: nothing may follow the course name, such as a class or a
    // room.
    QVERIFY(calendar.contains("SUMMARY:Basis Data\r\n"));

    // The teaching lists, from the button's menu.
    dialogs.answer = dir.filePath(QStringLiteral("daftar.pdf"));
    QVERIFY(w.Output_Bar->daftarButton()->menu()->actions().contains(w.Output_Bar->cmd_Daftar_Pdf));
    // The action is triggered directly, because an open menu would run its own event loop and hold
    // up the test.
    w.Output_Bar->cmd_Daftar_Pdf->trigger();
    QCOMPARE(QFileInfo(dialogs.proposed.last()).fileName(), QStringLiteral("daftar-mengajar-2024-ganjil.pdf"));
    const QStringList pages = pdfPages(dialogs.answer);
    // One page per lecturer, in the same order as the calendars. The size is checked first because
    // the next line indexes both pages.
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QStringLiteral("Ani")) && pages[1].contains(QStringLiteral("Budi")));
    // Still the one message from the calendars: saving a single file adds none.
    QCOMPARE(boxes.count(), 1);
}

void TestOutputWindows::workbookFromTheLecturerView()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    twoLecturers(db, 2);
    // Must come after init() has set a term. The proposed name below still holds 2024-ganjil,
    // which can then come only from the stored timetable.
    setTerm(QString(), QString()); // no run in this session: the stored timetable names its term
    QTemporaryDir dir;
    dialogs.answer = dir.filePath(QStringLiteral("jadwal.xlsx"));
    Frm_Report_DN w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Excel), Qt::LeftButton);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(QFileInfo(dialogs.proposed.first()).fileName(), QStringLiteral("jadwal-dosen-2024-ganjil.xlsx"));
    // An xlsx file is a zip archive, and this member lists its sheets. The matches stop after the
    // name because further attributes follow in the same tag.
    const QString workbook = zipMember(dialogs.answer, QStringLiteral("xl/workbook.xml"));
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Jadwal Kuliah\"")));
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Jadwal Dosen\"")));
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Daftar Mengajar\"")));
    // The bracket before and the closing tag after make this the complete text of a cell, not a
    // part of a longer one.
    QVERIFY(workbookTexts(dialogs.answer).contains(QStringLiteral(">Kalkulus</t>")));
}

void TestOutputWindows::emptyTimetableSavesNothing()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    QTemporaryDir dir;
    dialogs.answer = dir.filePath(QStringLiteral("x.pdf"));
    Frm_Report_DN w;
    // The window is never shown, so the notice comes from its constructor. It has to be counted
    // here, since the loop clears the record.
    QCOMPARE(boxes.count(), 1); // the window's own notice
    for (QAction *action : {w.Output_Bar->cmd_Pdf, w.Output_Bar->cmd_Csv, w.Output_Bar->cmd_Excel,
             w.Output_Bar->cmd_Kalender, w.Output_Bar->cmd_Daftar_Pdf}) {
        // Cleared in each round, so the count of 1 belongs to this command alone.
        boxes.clear();
        action->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, kEmptyTimetableText);
    }
    // No question was asked, so the commands stop before choosing a file. An empty folder alone
    // would not show that.
    QVERIFY(dialogs.proposed.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestOutputWindows::semesterViewSavesItsSemesterAndTheWebSite()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    twoLecturers(db, 2);
    QTemporaryDir dir;

    Frm_Report_SMT w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.shownSemester(), QStringLiteral("1"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Jadwal Semester 1 \u2014 2024 GANJIL"));
    // Semester 3 chosen with the keyboard.
    w.cboSemester->setFocus();
    // On a closed combo box the Down key moves to the next entry. That entry is 3, so the list
    // goes from semester 1 straight to 3.
    QTest::keyClick(w.cboSemester, Qt::Key_Down);
    QCOMPARE(w.shownSemester(), QStringLiteral("3"));
    QCOMPARE(w.MSFlexGrid1->cellText(1, 3), QStringLiteral("Basis Data"));

    dialogs.answer = dir.filePath(QStringLiteral("semester-3.pdf"));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Pdf), Qt::LeftButton);
    QCOMPARE(QFileInfo(dialogs.proposed.last()).fileName(), QStringLiteral("jadwal-semester-3-2024-ganjil.pdf"));
    const QStringList pages = pdfPages(dialogs.answer);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("Jadwal Kuliah Semester 3"))
        && pages[0].contains(QStringLiteral("Basis Data")));
    // Kalkulus is in the same database, so its absence shows that the PDF is limited to the chosen
    // semester.
    QVERIFY(!pages[0].contains(QStringLiteral("Kalkulus")));

    dialogs.answer = dir.filePath(QStringLiteral("semester-3.ics"));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Kalender), Qt::LeftButton);
    QFile ics(dialogs.answer);
    QVERIFY(ics.open(QIODevice::ReadOnly));
    // This window writes one calendar file for the semester, while the lecturer window fills a
    // folder. Two events are the two meetings of Basis Data.
    QCOMPARE(ics.readAll().count("SUMMARY:Basis Data\r\n"), 2);

    dialogs.answer = dir.filePath(QStringLiteral("web"));
    QVERIFY(QDir().mkpath(dialogs.answer));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Web), Qt::LeftButton);
    // The site covers the whole term although semester 3 is on show, so the page of semester 1 is
    // expected too. The file name is passed as the failure text, or a failure would not tell which
    // file is absent.
    for (const char *file :
        {"index.html", "semester-1.html", "semester-3.html", "dosen-1.html", "1-Ani.ics", "style.css"})
        QVERIFY2(QFile::exists(QDir(dialogs.answer).filePath(QString::fromUtf8(file))), file);
    // Three saves and one message: the PDF and the calendar were saved without one, and only the
    // web site reports its folder.
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("Halaman web disimpan di\r\n")));
}

void TestOutputWindows::roomViewSavesItsGridAndLoadsAfterAChange()
{
    ScriptedMessages boxes;
    ScriptedDialogs dialogs;
    TempDatabase db;
    twoLecturers(db, 2);
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 60)"));
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R2', 'Lab', 30)"));
    // Places every stored meeting in R1, session by session. R2 stays empty, which is the starting
    // point of the last part of this test.
    db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG SELECT KODE_TAWAR, TANGGAL, SESSION_KE, 'R1' FROM JADUAL_MK"));
    QTemporaryDir dir;

    Frm_Report_RG w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The shortest of the bars: no calendar, no teaching list and no switch to the semester view.
    QCOMPARE(buttonTexts(w.Output_Bar),
        (QStringList {QStringLiteral("Cetak..."), QStringLiteral("Simpan PDF..."), QStringLiteral("Simpan Excel..."),
            QStringLiteral("Simpan CSV..."), QStringLiteral("Simpan Web...")}));
    QCOMPARE(w.MSFlexGrid1->cellText(3, 1), QStringLiteral("R1 Aula (60)"));

    dialogs.answer = dir.filePath(QStringLiteral("ruang.pdf"));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Pdf), Qt::LeftButton);
    QCOMPARE(QFileInfo(dialogs.proposed.last()).fileName(), QStringLiteral("jadwal-ruang-2024-ganjil.pdf"));
    const QStringList pages = pdfPages(dialogs.answer);
    QVERIFY(!pages.isEmpty());
    QVERIFY(pages[0].contains(QStringLiteral("Jadwal Ruang")) && pages[0].contains(QStringLiteral("R1 Aula (60)")));
    QVERIFY(pages[0].contains(QStringLiteral("Kalkulus")) && pages[0].contains(QStringLiteral("Basis Data")));

    dialogs.answer = dir.filePath(QStringLiteral("ruang.xlsx"));
    QTest::mouseClick(buttonFor(w.Output_Bar, w.Output_Bar->cmd_Excel), Qt::LeftButton);
    QCOMPARE(QFileInfo(dialogs.proposed.last()).fileName(), QStringLiteral("jadwal-ruang-2024-ganjil.xlsx"));
    const QString workbook = zipMember(dialogs.answer, QStringLiteral("xl/workbook.xml"));
    // Exactly one sheet, unlike the workbook of the lecturer window, which holds three.
    QCOMPARE(workbook.count(QStringLiteral("<sheet name=")), 1);
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Jadwal Ruang\"")));
    QVERIFY(workbookTexts(dialogs.answer).contains(QStringLiteral(">R1 Aula (60)</t>")));
    QCOMPARE(boxes.count(), 0);

    // The term's meetings change rooms (as a run or a hand change writes them): the window shows it at once.
    const auto inLab = [&w] {
        const TimetableGrid &grid = w.MSFlexGrid1->grid();
        int n = 0;
        grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
            n += grid.columnDate(c).isValid() && grid.text(r, 1).startsWith(QStringLiteral("R2 "))
                && text == QLatin1String("Basis Data");
        });
        return n;
    };
    QCOMPARE(inLab(), 0);
    // Only this one offering moves, so the other course stays in R1. The database alone changes
    // here, and the window has not yet been told.
    db.exec(QStringLiteral("UPDATE JADUAL_RUANG SET KODE_RUANG = 'R2' WHERE KODE_TAWAR = '20120240'"));
    // The count after this call must still be 0: the notice names a different term, so the window
    // keeps its grid even though the table behind it has changed.
    EditHistory::instance().forget(Term {QStringLiteral("2023"), QStringLiteral("1")}); // another term
    QCOMPARE(inLab(), 0);
    EditHistory::instance().forget(Term {QStringLiteral("2024"), QStringLiteral("0")});
    QCOMPARE(inLab(), 4); // two meetings of two sessions
}

// Windows need a full QApplication, which this macro creates. The moc include after it is needed
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestOutputWindows)
#include "test_output_windows.moc"
