// "Perbaiki Jadwal" from the check window: the preview grouped by lecturer,
// Batal storing nothing, Simpan storing the repair as one step to undo.
#include "data/database.h"
#include "edit/edit_history.h"
#include "edit_fixture.h"
#include "generate/frm_periksa.h"
#include "generate/timetable_check.h"
#include "scripted_messages.h"
#include "temp_database.h"
#include "edit/timetable_versions.h"
#include "views/frm_perbaiki.h"
#include "views/frm_perubahan.h"
#include "views/output_toolbar.h"

#include <QLabel>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

using namespace rostela;

// Drives the repair preview and the list of changes since a version as a user would, by clicks and
// keys, and compares the widgets' texts with database rows, an exported PDF, calendar files and
// the command-line tool's output. Each test starts from a freshly filled database. Most then
// declare Saturday 20 March 2004 a holiday, which hits two of Ani's meetings and gives the repair
// something to move. The stored rows are read before and after a step where it matters whether the
// timetable changed.
class TestRepairWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checkWindowOffersTheRepair();
    void previewThenCancelOrStore();
    void refusalTold();
    void toolListsWhatTheWindowShows();
    void changesSinceAVersion();
    void anotherTermsVersionsAtHand();

private:
    // Equality speaks only for what the kRows query reads. Works only between init and cleanup,
    // since m_db is null outside them.
    QStringList storedRows() const { return m_db->rows(QString::fromLatin1(kRows)); }
    std::unique_ptr<TempDatabase> m_db;
};

void TestRepairWindow::init()
{
    m_db = std::make_unique<TempDatabase>();
    fillEditTerm(*m_db);
    // The history is one instance for the whole process and outlives the database; a step left by
    // an earlier test would make canUndo true without anything being stored.
    EditHistory::instance().forgetAll();
}

void TestRepairWindow::cleanup()
{
    m_db.reset();
}

void TestRepairWindow::checkWindowOffersTheRepair()
{
    Frm_Periksa w;
    // True for a timetable with no findings as well as for the one with a holiday below, so the
    // return value does not tell the two apart; the button does.
    QVERIFY(w.checkTerm(kTerm.year, kTerm.semester));
    QVERIFY(!w.cmd_Perbaiki->isEnabled()); // nothing to repair
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    QVERIFY(w.checkTerm(kTerm.year, kTerm.semester));
    QVERIFY(w.cmd_Perbaiki->isEnabled());
    // Each signal adds one entry, so the comparison at the end also fails if one click asks twice.
    // Year 2004 and semester digit 0 give "2004/0".
    QStringList asked;
    connect(&w, &Frm_Periksa::repairRequested, this,
        [&](const QString &year, const QString &digit) { asked << year + QLatin1Char('/') + digit; });
    QTest::mouseClick(w.cmd_Perbaiki, Qt::LeftButton);
    QCOMPARE(asked, QStringList {QStringLiteral("2004/0")});
}

void TestRepairWindow::previewThenCancelOrStore()
{
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    const QStringList before = storedRows();
    {
        // The first window lives in a block of its own, so it is gone before the rows are
        // compared; anything written while closing would show as well.
        Frm_Perbaiki w;
        QVERIFY(w.planTerm(kTerm));
        // Ani's two meetings of Saturday 20 March, under her name.
        QCOMPARE(w.lstPindah->topLevelItemCount(), 1);
        const QTreeWidgetItem *ani = w.lstPindah->topLevelItem(0);
        QCOMPARE(ani->text(0), QStringLiteral("Ani"));
        QCOMPARE(ani->childCount(), 2);
        QCOMPARE(ani->child(0)->text(Frm_Perbaiki::MataKuliah), QStringLiteral("Aljabar"));
        QCOMPARE(ani->child(0)->text(Frm_Perbaiki::JadwalLama), QStringLiteral("Sabtu, 20 Maret 2004, sesi 4-5"));
        QCOMPARE(ani->child(1)->text(Frm_Perbaiki::MataKuliah), QStringLiteral("Basis Data"));
        QVERIFY(w.lblJumlah->text().startsWith(QStringLiteral("2 pertemuan dipindah, 1 dosen terdampak.")));
        w.show();
        QTest::mouseClick(w.cmd_Batal, Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
    QCOMPARE(storedRows(), before);

    Frm_Perbaiki w;
    // The holiday is still there and Batal changed no rows, so the same repair is planned again,
    // this time to be stored.
    QVERIFY(w.planTerm(kTerm));
    QList<Term> repaired;
    connect(&w, &Frm_Perbaiki::repaired, this, [&](const Term &t) { repaired << t; });
    w.show();
    QTest::mouseClick(w.cmd_Simpan, Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(repaired.size(), 1);
    QVERIFY(storedRows() != before);
    // Changed rows alone would not prove a repair; the full check run on what is now stored must
    // also come back empty.
    QVERIFY(checkTimetable(loadCheckInput(m_db->db(), kTerm.year, kTerm.semester)).isEmpty());
    // init emptied the history, so this step can only come from Simpan.
    QVERIFY(EditHistory::instance().canUndo(kTerm));
}

void TestRepairWindow::refusalTold()
{
    // Records the message boxes for count and last. It must exist before planTerm, because the
    // refusal is told during that call.
    ScriptedMessages boxes;
    // Meeting 3 of Aljabar is the one on 20 March, so the holiday hits a meeting that is pinned
    // and the plan has no way to move it.
    m_db->exec(QStringLiteral("INSERT INTO JADUAL_KUNCI (KODE_TAWAR, PERTEMUAN_KE) VALUES (?, 3)"), {kA});
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    const QStringList before = storedRows();
    Frm_Perbaiki w;
    QVERIFY(!w.planTerm(kTerm));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Perbaiki Jadwal"));
    QVERIFY2(boxes.last().text.contains(QStringLiteral("Pertemuan 3 Aljabar (Ani) dikunci")), qPrintable(boxes.last().text));
    QCOMPARE(storedRows(), before);
}

void TestRepairWindow::toolListsWhatTheWindowShows()
{
    // Meetings of both lecturers move: Ani's of the new holiday, Budi's of his new day off.
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    m_db->exec(QStringLiteral("INSERT INTO JADUAL_DN VALUES ('2', '2004', '0', '2004-04-03', '0')"));
    Frm_Perbaiki w;
    QVERIFY(w.planTerm(kTerm));
    QStringList shown;
    // Rebuilds the tool's layout from the tree: the lecturer's name on one line, then each meeting
    // indented by two spaces and ended at the colon.
    for (int i = 0; i < w.lstPindah->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *lecturer = w.lstPindah->topLevelItem(i);
        shown << lecturer->text(0);
        for (int j = 0; j < lecturer->childCount(); ++j)
            shown << QStringLiteral("  %1 pertemuan %2:")
                         .arg(lecturer->child(j)->text(Frm_Perbaiki::MataKuliah),
                             lecturer->child(j)->text(Frm_Perbaiki::Pertemuan));
    }
    shown << w.lblJumlah->text();
    // The trailing space in the filter matters: it matches "Aljabar pertemuan 3:" and the closing
    // "3 pertemuan dipindah", but not the lecturers' names. Ani's two meetings, Budi's one and the
    // closing line make 4.
    QCOMPARE(shown.filter(QStringLiteral("pertemuan ")).size(), 4); // three meetings and the closing count

    QProcess tool;
    // The tool is a process of its own and reads the same database. The window has stored nothing,
    // so both plan from the same rows.
    tool.start(
        QStringLiteral(ROSTELA_DB_TOOL), {QStringLiteral("repair"), m_db->target(), QStringLiteral("--dry-run")});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QStringList printed = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Taken off the list because the window has no such line; what remains must match it line for
    // line.
    QCOMPARE(printed.takeLast(), QStringLiteral("Tidak disimpan (--dry-run)."));
    for (QString &line : printed) {
        // Meeting lines are cut after their first colon, so the text the tool prints behind it is
        // not compared.
        if (line.startsWith(QStringLiteral("  ")))
            line = line.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':');
    }
    QCOMPARE(printed, shown);
}

void TestRepairWindow::changesSinceAVersion()
{
    ScriptedMessages boxes;
    {
        Frm_Perubahan w;
        // No term has a version yet. With one from another term at hand showTerm succeeds, as
        // anotherTermsVersionsAtHand shows.
        QVERIFY(!w.showTerm(kTerm)); // nothing published yet
        QCOMPARE(boxes.last().text, QString::fromUtf8(kMsgNoVersion));
    }
    // Version 1 must be published before the repair and version 2 after it: the stored timetable
    // then equals version 2 and differs from version 1 by the repair alone.
    publishVersion(m_db->db(), kTerm, QStringLiteral("dikirim ke dosen"));
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    QVERIFY(storeRepair(m_db->db(), planRepair(m_db->db(), kTerm)).done);
    publishVersion(m_db->db(), kTerm, QStringLiteral("perbaikan"));

    Frm_Perubahan w;
    QVERIFY(w.showTerm(kTerm));
    // Against the latest version nothing has changed; against the first, Ani's two meetings.
    QCOMPARE(w.lstUbah->topLevelItemCount(), 0);
    QVERIFY(!w.cmd_Pdf->isEnabled());
    QCOMPARE(w.cboVersi->count(), 2);
    // The argument is the version's number, not its place in the list.
    QVERIFY(w.showSince(1));
    QCOMPARE(w.lstUbah->topLevelItemCount(), 1);
    QCOMPARE(w.lstUbah->topLevelItem(0)->text(0), QStringLiteral("Ani"));
    QCOMPARE(w.lstUbah->topLevelItem(0)->childCount(), 2);
    QVERIFY(w.lstUbah->topLevelItem(0)->child(0)->text(Frm_Perubahan::JadwalLama).startsWith(
        QStringLiteral("Sabtu, 20 Maret 2004, sesi 4-5")));
    QCOMPARE(w.lblJumlah->text(), QStringLiteral("2 pertemuan berubah, 1 dosen terdampak."));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("perubahan.pdf"));
    OutputDialogs::setSaveName([&](QWidget *, const QString &, const QString &, const QString &) { return pdf; });
    QTest::mouseClick(w.cmd_Pdf, Qt::LeftButton);
    // The function refers to the local pdf name, so it must not stay set after this test returns.
    OutputDialogs::setSaveName({});
    QProcess text;
    // The "-" sends the text to standard output. Where pdftotext is not installed the wait returns
    // false and the test fails.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("Perubahan Jadwal")) && content.contains(QStringLiteral("Ani"))
            && content.contains(QStringLiteral("Sabtu, 20 Maret 2004")),
        qPrintable(content));

    // The calendar update: Ani's file only, her moved meetings in it.
    const QString folder = dir.filePath(QStringLiteral("kalender"));
    QVERIFY(QDir().mkpath(folder));
    OutputDialogs::setFolderName([&](QWidget *, const QString &, const QString &) { return folder; });
    QTest::mouseClick(w.cmd_Kalender, Qt::LeftButton);
    OutputDialogs::setFolderName({});
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files), QStringList {QStringLiteral("1-Ani.ics")});
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Kalender pembaruan untuk 1 dosen disimpan di")),
        qPrintable(boxes.last().text));
    QFile ics(folder + QStringLiteral("/1-Ani.ics"));
    QVERIFY(ics.open(QIODevice::ReadOnly));
    const QByteArray calendar = ics.readAll();
    // In iCalendar the UID ties an entry to one already imported, and a higher SEQUENCE marks it
    // as a revision; an entry without one counts as 0.
    QVERIFY(calendar.contains("UID:") && calendar.contains("SEQUENCE:1"));
    // Against the latest version no calendar changed.
    QVERIFY(w.showSince(2));
    QTest::mouseClick(w.cmd_Kalender, Qt::LeftButton);
    QCOMPARE(boxes.last().text, QStringLiteral("Tidak ada kalender dosen yang berubah sejak versi 2."));
}

void TestRepairWindow::anotherTermsVersionsAtHand()
{
    ScriptedMessages boxes;
    const Term older {QStringLiteral("2003"), QStringLiteral("1")};
    // The order decides the fallback below: 2004 is published last, so its version is the one
    // shown. Numbers count per term, so both are version 1.
    publishVersion(m_db->db(), older, QStringLiteral("dikirim"));
    publishVersion(m_db->db(), kTerm, QStringLiteral("dikirim ke dosen"));
    m_db->exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES ('2004', '2004-03-20')"));
    QVERIFY(storeRepair(m_db->db(), planRepair(m_db->db(), kTerm)).done);

    // A term never sent (as when the latest run is of the next term): the version sent last.
    Frm_Perubahan w;
    QVERIFY(w.showTerm(Term {QStringLiteral("2005"), QStringLiteral("0")}));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.lblTerm->text(), QStringLiteral("Tahun 2004 Semester GANJIL"));
    // The list holds the versions of both terms, one each, and not only those of the term shown.
    QCOMPARE(w.cboVersi->count(), 2);
    QVERIFY2(w.cboVersi->currentText().startsWith(QStringLiteral("2004 GANJIL, Versi 1")),
        qPrintable(w.cboVersi->currentText()));
    QCOMPARE(w.lstUbah->topLevelItemCount(), 1); // Ani's two meetings
    // The other term's version, chosen in the list: its term, and nothing changed there.
    w.show();
    QTest::keyClick(w.cboVersi, Qt::Key_Up);
    QVERIFY(w.cboVersi->currentText().startsWith(QStringLiteral("2003 GENAP, Versi 1")));
    QCOMPARE(w.lblTerm->text(), QStringLiteral("Tahun 2003 Semester GENAP"));
    // The holiday and the repair touched 2004 only, so 2003 still equals its version.
    QCOMPARE(w.lstUbah->topLevelItemCount(), 0);
    QCOMPARE(w.lblJumlah->text(), QStringLiteral("Tidak ada pertemuan yang berubah."));
}

QTEST_MAIN(TestRepairWindow)
#include "test_repair_window.moc"
