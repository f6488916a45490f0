/*
 * Drives the definitions window through its widgets and compares the result with what the database
 * holds afterwards. The two text boxes go to the single row of DEFINISI_UMUM when OK is pressed,
 * while the grid writes a row of SESSION_KULIAH when the user leaves it or closes the window. Each
 * test builds its own database and message recorder before the window, since the window reads its
 * rows on opening and may report errors at any later step. Grid tests type through a shared helper
 * that leaves the cell editor open, so the test's next action decides how the value is handed
 * over.
 */
#include "checks.h"
#include "scripted_messages.h"
#include "shell/mdi_main_menu.h"
#include "temp_database.h"
#include "term/frm_definisi.h"
#include "ui/form_registry.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QApplication>

class TestDefinitions : public QObject {
    Q_OBJECT
private slots:
    void opensWithFirstRowAndSessions();
    void enterWritesUnchangedRowAndCloses();
    void boxesTakeTwoCharacters();
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs that test once
    // for each row it adds.
    void refusedBoxIsReportedAndWindowStays_data();
    void refusedBoxIsReportedAndWindowStays();
    void missingRowIsInsertedByOk();
    void sessionTimeStoredWhenRowIsLeft();
    void closeBoxKeepsBoxesButWritesGridRow();
    void mainWindowOpensIt();
    void impossibleTimesAreRefusedUnstored_data();
    void impossibleTimesAreRefusedUnstored();

private:
    // These helpers stand outside the private slots section, so Qt Test does not run them as
    // tests.
    static bool editTime(QTableView *grid, int row, int column, const QTime &time);
    static bool typeTime(QTableView *grid, int row, int column, const QString &typed);
};

bool TestDefinitions::editTime(QTableView *grid, int row, int column, const QTime &time)
{
    return typeTime(grid, row, column, time.toString(QStringLiteral("HH:mm")));
}

bool TestDefinitions::typeTime(QTableView *grid, int row, int column, const QString &typed)
{
    // Making the cell current comes first: if the grid was on another row with a pending change,
    // this step already writes that row.
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    QLineEdit *editor = nullptr;
    // An editor closed earlier can linger as a hidden child until its deferred deletion, so only a
    // visible one counts.
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    CHECK(editor);
    // The editor must open with the text the cell shows, so a wrong conversion between cell and
    // editor is caught before typing.
    CHECK_COMPARE(editor->text(), index.data().toString());
    // With everything selected, the typed text replaces the old time instead of being added to it.
    // The editor then stays open and nothing is committed yet; the caller does that by moving to
    // another cell, pressing Enter or closing the window.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    return true;
}

void TestDefinitions::opensWithFirstRowAndSessions()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // A second row with other values; the boxes must still show 8 and 2 from the first one.
    db.exec(QStringLiteral("INSERT INTO DEFINISI_UMUM VALUES (5, 5)"));
    Frm_Definisi w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Definsi Umum"));
    QCOMPARE(w.txt_session->text(), QStringLiteral("8"));
    QCOMPARE(w.txt_pertemuan->text(), QStringLiteral("2"));
    QCOMPARE(w.Adodc1->rowCount(), 7);
    // With OnRowChange the model keeps edits until another row becomes current, which the tests of
    // the grid below depend on.
    QCOMPARE(w.Adodc1->editStrategy(), QSqlTableModel::OnRowChange);
    QStringList headers;
    for (int c = 0; c < w.Adodc1->columnCount(); ++c)
        headers << w.Adodc1->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList {"SESSION_KE", "MULAI", "SELESAI"}));
    // 1080 / 15 = 72 and 1740 / 15 = 116 pixels are minimum widths; a header that needs more room
    // widens its column.
    QCOMPARE(w.DataGrid1->columnWidth(0), qMax(1080 / 15, w.DataGrid1->horizontalHeader()->sectionSizeHint(0)));
    QCOMPARE(w.DataGrid1->columnWidth(1), qMax(1740 / 15, w.DataGrid1->horizontalHeader()->sectionSizeHint(1)));
    // Asks the column's delegate directly, so the check does not depend on painting: a stored
    // "09:00" must be shown unchanged.
    QCOMPARE(static_cast<QStyledItemDelegate *>(w.DataGrid1->itemDelegateForColumn(1))
                 ->displayText(QStringLiteral("09:00"), QLocale()),
        QStringLiteral("09:00"));
    QCOMPARE(boxes.count(), 0);
}

void TestDefinitions::enterWritesUnchangedRowAndCloses()
{
    ScriptedMessages boxes;
    TempDatabase db;
    // WA_DeleteOnClose makes the window delete itself, so it must live on the heap; the QPointer
    // turns null when that happens and shows that Enter closed it.
    QPointer<Frm_Definisi> w = new Frm_Definisi;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QTest::keyClick(w->txt_session, Qt::Key_Return);
    QTRY_VERIFY(w.isNull());
    // One row in the list also shows that saving unchanged values did not add a second row.
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM DEFINISI_UMUM")), QStringList {QStringLiteral("8|2")});
    QCOMPARE(boxes.count(), 0);
}

void TestDefinitions::boxesTakeTwoCharacters()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Definisi w;
    w.show();
    // Emptied first, because typed keys are added to the text already there. Of "123" the third
    // key is dropped, and 12 is what OK stores.
    w.txt_session->clear();
    QTest::keyClicks(w.txt_session, QStringLiteral("123"));
    QCOMPARE(w.txt_session->text(), QStringLiteral("12"));
    w.txt_pertemuan->clear();
    QTest::keyClicks(w.txt_pertemuan, QStringLiteral("3"));
    w.cmd_OK->click();
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM DEFINISI_UMUM")), QStringList {QStringLiteral("12|3")});
}

void TestDefinitions::refusedBoxIsReportedAndWindowStays_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("pertemuan");
    QTest::addColumn<QString>("text");
    // Each expected text names the box at fault. Both allow 1 to 99, so 0 is refused although it
    // is a number, and "-1" is refused although it fits into two characters.
    const QString perCredit = QStringLiteral("Isi \"1 SKS\" dengan jumlah sesi, bilangan bulat 1 sampai 99.");
    const QString perMeeting = QStringLiteral("Isi \"1 PERTEMUAN\" dengan jumlah sesi, bilangan bulat 1 sampai 99.");
    QTest::newRow("letters") << QStringLiteral("ab") << QStringLiteral("2") << perCredit;
    QTest::newRow("empty") << QStringLiteral("8") << QString() << perMeeting;
    QTest::newRow("1 SKS = 0 sessions") << QStringLiteral("0") << QStringLiteral("2") << perCredit;
    QTest::newRow("a meeting of no session") << QStringLiteral("8") << QStringLiteral("0") << perMeeting;
    QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("2") << perCredit;
}

void TestDefinitions::refusedBoxIsReportedAndWindowStays()
{
    QFETCH(QString, session);
    QFETCH(QString, pertemuan);
    QFETCH(QString, text);
    ScriptedMessages boxes;
    TempDatabase db;
    QPointer<Frm_Definisi> w = new Frm_Definisi;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->txt_session->setText(session);
    w->txt_pertemuan->setText(pertemuan);
    w->cmd_OK->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, text);
    // Only the message about the first box contains "SKS", so the text tells which box must have
    // the focus for correction.
    QCOMPARE(w->focusWidget(), text.contains(QLatin1String("SKS")) ? w->txt_session : w->txt_pertemuan);
    // Lets queued events run first, so a close that was merely posted would show in the checks
    // that follow.
    QCoreApplication::processEvents();
    QVERIFY(!w.isNull());
    QVERIFY(w->isVisible());
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM DEFINISI_UMUM")), QStringList {QStringLiteral("8|2")});
    // The window never closed, so it did not delete itself, and a QPointer does not own what it
    // points to. It is deleted here while the database still exists.
    delete w.data();
}

void TestDefinitions::missingRowIsInsertedByOk()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.exec(QStringLiteral("DELETE FROM DEFINISI_UMUM"));
    Frm_Definisi w;
    // Without a row the boxes stay empty instead of showing made-up defaults. OK then has to
    // insert, since an update would find no row to change.
    QCOMPARE(w.txt_session->text(), QString());
    QCOMPARE(w.txt_pertemuan->text(), QString());
    w.txt_session->setText(QStringLiteral("8"));
    w.txt_pertemuan->setText(QStringLiteral("2"));
    w.cmd_OK->click();
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM DEFINISI_UMUM")), QStringList {QStringLiteral("8|2")});
    QCOMPARE(boxes.count(), 0);
}

void TestDefinitions::sessionTimeStoredWhenRowIsLeft()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Definisi w;
    w.show();
    // Row 0, column 2 is the end of session 1, stored as 10:20. The new 10:25 may reach the table
    // only when the current row changes, not when the column does.
    QVERIFY(editTime(w.DataGrid1, 0, 2, QTime(10, 25)));
    // Another column of the same row: nothing written yet.
    w.DataGrid1->setCurrentIndex(w.Adodc1->index(0, 1));
    QCOMPARE(db.scalar(QStringLiteral("SELECT SELESAI FROM SESSION_KULIAH WHERE SESSION_KE = '1'")).toString(),
        QStringLiteral("10:20"));
    w.DataGrid1->setCurrentIndex(w.Adodc1->index(1, 1));
    QCOMPARE(db.scalar(QStringLiteral("SELECT SELESAI FROM SESSION_KULIAH WHERE SESSION_KE = '1'")).toString(),
        QStringLiteral("10:25"));

    // A time the table refuses is reported and the stored rows show again.
    db.refuseWrites(QStringLiteral("no_sessions"), QStringLiteral("UPDATE"), QStringLiteral("SESSION_KULIAH"),
        QStringLiteral("locked"));
    // Row 2 is session 3. Its new time is only pending here; moving to row 3 starts the write that
    // the database refuses.
    QVERIFY(editTime(w.DataGrid1, 2, 1, QTime(8, 0)));
    w.DataGrid1->setCurrentIndex(w.Adodc1->index(3, 1));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("locked")));
    QCOMPARE(w.Adodc1->data(w.Adodc1->index(2, 1)).toString(), QStringLiteral("12:40"));
    // The refused change must be dropped, not kept: a row still dirty would be sent again at the
    // next row change.
    QVERIFY(!w.Adodc1->isDirty());
}

void TestDefinitions::closeBoxKeepsBoxesButWritesGridRow()
{
    ScriptedMessages boxes;
    TempDatabase db;
    QPointer<Frm_Definisi> w = new Frm_Definisi;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->txt_session->setText(QStringLiteral("6"));
    // The editor is still open when the window closes, so closing has to commit the typed time as
    // well as write the pending row. The 6 in the box, in contrast, is given up because OK was not
    // pressed.
    QVERIFY(editTime(w->DataGrid1, 3, 1, QTime(14, 5)));
    w->close();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM DEFINISI_UMUM")), QStringList {QStringLiteral("8|2")});
    QCOMPARE(db.scalar(QStringLiteral("SELECT MULAI FROM SESSION_KULIAH WHERE SESSION_KE = '4'")).toString(),
        QStringLiteral("14:05"));
    QCOMPARE(boxes.count(), 0);

    // A pending row the database refuses is reported and the window stays, showing
    // the stored time; the next close goes through.
    db.refuseWrites(QStringLiteral("no_sessions"), QStringLiteral("UPDATE"), QStringLiteral("SESSION_KULIAH"),
        QStringLiteral("locked"));
    w = new Frm_Definisi;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QVERIFY(editTime(w->DataGrid1, 3, 1, QTime(14, 10)));
    // close() returns false when the window refuses the close event, which is how it stays open
    // after the failed write.
    QVERIFY(!w->close());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("locked")));
    QVERIFY(w->isVisible());
    QCOMPARE(w->Adodc1->data(w->Adodc1->index(3, 1)).toString(), QStringLiteral("14:05"));
    // The refused time was replaced by the stored one, so nothing is pending and this close has no
    // write left to fail, although the database still refuses updates.
    w->close();
    QTRY_VERIFY(w.isNull());
    QCOMPARE(db.scalar(QStringLiteral("SELECT MULAI FROM SESSION_KULIAH WHERE SESSION_KE = '4'")).toString(),
        QStringLiteral("14:05"));
}

void TestDefinitions::mainWindowOpensIt()
{
    ScriptedMessages boxes;
    TempDatabase db(false);
    MDIfrmMainMenu main;
    main.show();
    main.mnuDef_Um->trigger();
    // The form is already open from the menu when the toolbar asks for it; a single subwindow
    // shows that no second copy was made.
    main.Toolbar1_ButtonClick(7);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(FormRegistry::find<Frm_Definisi>() != nullptr);
}

void TestDefinitions::impossibleTimesAreRefusedUnstored_data()
{
    QTest::addColumn<int>("column"); // 1 MULAI, 2 SELESAI
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The first three rows are not times of the day: hour and minutes out of range, the first
    // value past 23:59, and a missing hour.
    QTest::newRow("25:99") << 1 << "25:99"
                           << "Jam \"25:99\" tidak ada. Isi jam dengan bentuk JJ:MM, dari 00:00 sampai 23:59.";
    QTest::newRow("24:00") << 2 << "24:00"
                           << "Jam \"24:00\" tidak ada. Isi jam dengan bentuk JJ:MM, dari 00:00 sampai 23:59.";
    QTest::newRow("minutes only") << 1 << ":30"
                                  << "Jam \":30\" tidak ada. Isi jam dengan bentuk JJ:MM, dari 00:00 sampai 23:59.";
    // The last three are real times that clash with session 1, stored as 09:00 to 10:20. An end
    // equal to the start is refused too, and the message pairs the typed time with the stored
    // other one.
    QTest::newRow("ends before it starts")
        << 2 << "08:00" << "Session 1 selesai (08:00) sebelum atau saat mulai (09:00). Jam selesai harus sesudah jam mulai.";
    QTest::newRow("ends as it starts")
        << 2 << "09:00" << "Session 1 selesai (09:00) sebelum atau saat mulai (09:00). Jam selesai harus sesudah jam mulai.";
    QTest::newRow("starts after its end")
        << 1 << "11:00" << "Session 1 selesai (10:20) sebelum atau saat mulai (11:00). Jam selesai harus sesudah jam mulai.";
}

void TestDefinitions::impossibleTimesAreRefusedUnstored()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    ScriptedMessages boxes;
    TempDatabase db;
    // Taken before the window opens, so the later comparison covers every session and not just the
    // edited one.
    const QStringList before = db.rows(QStringLiteral("SELECT * FROM SESSION_KULIAH ORDER BY SESSION_KE"));
    QPointer<Frm_Definisi> w = new Frm_Definisi;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
    // QApplication::focusWidget() is null unless a window of the program is active, and the key
    // presses below are sent to that widget.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(typeTime(w->DataGrid1, 0, column, typed));
    // Enter: the editor hands the time over; Enter again presses the window's OK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Closing the editor must hand the focus to some widget, or the second Enter would have no
    // target.
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Exactly one message after two Enters: the second one neither repeats the complaint nor, as
    // checked below, closes the window.
    QCOMPARE(boxes.texts(), QStringList {text});
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM SESSION_KULIAH ORDER BY SESSION_KE")), before);
    QVERIFY(!w.isNull());
    QCOMPARE(w->Adodc1->data(w->Adodc1->index(0, 1)).toString(), QStringLiteral("09:00"));
    QCOMPARE(w->Adodc1->data(w->Adodc1->index(0, 2)).toString(), QStringLiteral("10:20"));
    // A time of the day is taken as typed, also without its leading zero.
    QVERIFY(typeTime(w->DataGrid1, 0, 1, QStringLiteral("8:45")));
    // Leaving row 0 writes it: the typed "8:45" is stored as "08:45", in the same form as the
    // other times. The message count stays at the one from the refusal above.
    w->DataGrid1->setCurrentIndex(w->Adodc1->index(2, 1));
    QCOMPARE(db.scalar(QStringLiteral("SELECT MULAI FROM SESSION_KULIAH WHERE SESSION_KE = '1'")).toString(),
        QStringLiteral("08:45"));
    QCOMPARE(boxes.count(), 1);
    delete w.data();
}

QTEST_MAIN(TestDefinitions)
#include "test_definitions.moc"
