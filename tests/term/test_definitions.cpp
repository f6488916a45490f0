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
#include <QTimeEdit>

class TestDefinitions : public QObject {
    Q_OBJECT
private slots:
    void opensWithFirstRowAndSessions();
    void enterWritesUnchangedRowAndCloses();
    void boxesTakeTwoCharacters();
    void refusedBoxIsReportedAndWindowStays_data();
    void refusedBoxIsReportedAndWindowStays();
    void missingRowIsInsertedByOk();
    void sessionTimeStoredWhenRowIsLeft();
    void closeBoxKeepsBoxesButWritesGridRow();
    void mainWindowOpensIt();

private:
    static bool editTime(QTableView *grid, int row, int column, const QTime &time);
};

bool TestDefinitions::editTime(QTableView *grid, int row, int column, const QTime &time)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    QTimeEdit *editor = nullptr;
    for (QTimeEdit *e : grid->viewport()->findChildren<QTimeEdit *>())
        if (e->isVisible())
            editor = e;
    CHECK(editor);
    CHECK_COMPARE(editor->displayFormat(), QStringLiteral("HH:mm"));
    editor->setTime(time);
    return true;
}

void TestDefinitions::opensWithFirstRowAndSessions()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.exec(QStringLiteral("INSERT INTO DEFINISI_UMUM VALUES (5, 5)"));
    Frm_Definisi w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Definsi Umum"));
    QCOMPARE(w.txt_session->text(), QStringLiteral("8"));
    QCOMPARE(w.txt_pertemuan->text(), QStringLiteral("2"));
    QCOMPARE(w.Adodc1->rowCount(), 7);
    QCOMPARE(w.Adodc1->editStrategy(), QSqlTableModel::OnRowChange);
    QStringList headers;
    for (int c = 0; c < w.Adodc1->columnCount(); ++c)
        headers << w.Adodc1->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList {"SESSION_KE", "MULAI", "SELESAI"}));
    QCOMPARE(w.DataGrid1->columnWidth(0), qMax(1080 / 15, w.DataGrid1->horizontalHeader()->sectionSizeHint(0)));
    QCOMPARE(w.DataGrid1->columnWidth(1), qMax(1740 / 15, w.DataGrid1->horizontalHeader()->sectionSizeHint(1)));
    QCOMPARE(static_cast<QStyledItemDelegate *>(w.DataGrid1->itemDelegateForColumn(1))
                 ->displayText(QStringLiteral("09:00"), QLocale()),
        QStringLiteral("09:00"));
    QCOMPARE(boxes.count(), 0);
}

void TestDefinitions::enterWritesUnchangedRowAndCloses()
{
    ScriptedMessages boxes;
    TempDatabase db;
    QPointer<Frm_Definisi> w = new Frm_Definisi;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QTest::keyClick(w->txt_session, Qt::Key_Return);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM DEFINISI_UMUM")), QStringList {QStringLiteral("8|2")});
    QCOMPARE(boxes.count(), 0);
}

void TestDefinitions::boxesTakeTwoCharacters()
{
    ScriptedMessages boxes;
    TempDatabase db;
    Frm_Definisi w;
    w.show();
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
    QTest::newRow("letters") << QStringLiteral("ab") << QStringLiteral("2");
    QTest::newRow("empty") << QStringLiteral("8") << QString();
}

void TestDefinitions::refusedBoxIsReportedAndWindowStays()
{
    QFETCH(QString, session);
    QFETCH(QString, pertemuan);
    ScriptedMessages boxes;
    TempDatabase db;
    QPointer<Frm_Definisi> w = new Frm_Definisi;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->txt_session->setText(session);
    w->txt_pertemuan->setText(pertemuan);
    w->cmd_OK->click();
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("nomor ado error : ")), qPrintable(boxes.last().text));
    QCoreApplication::processEvents();
    QVERIFY(!w.isNull());
    QVERIFY(w->isVisible());
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM DEFINISI_UMUM")), QStringList {QStringLiteral("8|2")});
    delete w.data();
}

void TestDefinitions::missingRowIsInsertedByOk()
{
    ScriptedMessages boxes;
    TempDatabase db;
    db.exec(QStringLiteral("DELETE FROM DEFINISI_UMUM"));
    Frm_Definisi w;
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
    QVERIFY(editTime(w.DataGrid1, 2, 1, QTime(8, 0)));
    w.DataGrid1->setCurrentIndex(w.Adodc1->index(3, 1));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("locked")));
    QCOMPARE(w.Adodc1->data(w.Adodc1->index(2, 1)).toString(), QStringLiteral("12:40"));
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
    QVERIFY(!w->close());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("locked")));
    QVERIFY(w->isVisible());
    QCOMPARE(w->Adodc1->data(w->Adodc1->index(3, 1)).toString(), QStringLiteral("14:05"));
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
    main.Toolbar1_ButtonClick(7);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(FormRegistry::find<Frm_Definisi>() != nullptr);
}

QTEST_MAIN(TestDefinitions)
#include "test_definitions.moc"
