// The one error report: its texts, and that it only ever shows the failure at hand.
#include "ui/report_error.h"
#include "data/db_error.h"
#include "data/error_text.h"
#include "scripted_messages.h"

#include <QSqlError>
#include <QTest>

using namespace rostela;

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void mapSqlError_data();
    void mapSqlError();
    void adoErrorsText_data();
    void adoErrorsText();
    void showAdoErrorsBox();
    void reportError_data();
    void reportError();
    void staleErrorsAreNotShownAgain();
};

Q_DECLARE_METATYPE(rostela::ErrorList)

void TestErrorReport::mapSqlError_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("number");
    QTest::newRow("primary key") << "1555" << "UNIQUE constraint failed: DOSEN.KODE_DN" << 2627;
    QTest::newRow("unique index") << "2067" << "UNIQUE constraint failed: X.Y" << 2627;
    QTest::newRow("named length check") << "275" << "CHECK constraint failed: len_NAMA_MK" << 8152;
    QTest::newRow("length check, plain code") << "19" << "CHECK constraint failed: len_KODE_MK" << 8152;
    QTest::newRow("kind check keeps its code") << "275" << "CHECK constraint failed: kind_TAHUN" << 275;
    QTest::newRow("interrupted") << "9" << "interrupted" << 3621;
    QTest::newRow("locked keeps its code") << "5" << "database is locked" << 5;
    QTest::newRow("not null keeps its code") << "1299" << "NOT NULL constraint failed: DOSEN.NAMA_DN" << 1299;
    QTest::newRow("no code") << "" << "Driver not loaded" << -1;
}

void TestErrorReport::mapSqlError()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(int, number);
    const ProviderError mapped =
        rostela::mapSqlError(QSqlError(QStringLiteral("Unable to fetch row"), message, QSqlError::StatementError, code));
    QCOMPARE(mapped.number, number);
    QCOMPARE(mapped.description, message);
}

void TestErrorReport::adoErrorsText_data()
{
    QTest::addColumn<ErrorList>("errors");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << ErrorList{} << QString();
    QTest::newRow("duplicate key") << ErrorList{{2627, "UNIQUE constraint failed"}}
                                   << " kodekursus sudah ada!!!\r\n";
    QTest::newRow("row gone") << ErrorList{{32, "x"}} << " Data sudah dihapus oleh orang lain...\r\n";
    QTest::newRow("relation") << ErrorList{{547, "x"}} << " ada relational dengan tabel yang lain..\r\n";
    QTest::newRow("interrupted") << ErrorList{{3621, "x"}} << " perintah dibatalkan!!!\r\n";
    QTest::newRow("too long") << ErrorList{{8152, "x"}} << " pajang data melebihi batas!!!\r\n";
    QTest::newRow("unlisted then listed")
        << ErrorList{{5, "database is locked"}, {2627, "dup"}}
        << "nomor ado error : 5\r\nketerangan : database is locked kodekursus sudah ada!!!\r\n";
    QTest::newRow("negative number") << ErrorList{{-2147467259, "Unspecified error"}}
                                     << "nomor ado error : -2147467259\r\nketerangan : Unspecified error";
    QTest::newRow("two fixed") << ErrorList{{8152, "a"}, {32, "b"}}
                               << " pajang data melebihi batas!!!\r\n Data sudah dihapus oleh orang lain...\r\n";
}

void TestErrorReport::adoErrorsText()
{
    QFETCH(ErrorList, errors);
    QFETCH(QString, text);
    QCOMPARE(rostela::adoErrorsText(errors), text);
}

void TestErrorReport::showAdoErrorsBox()
{
    ScriptedMessages boxes;
    connErrors() = {{2627, "dup"}};
    Show_Ado_Errors();
    connErrors().clear();
    Show_Ado_Errors();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.boxes().at(0).text, QString(" kodekursus sudah ada!!!\r\n"));
    QCOMPARE(boxes.boxes().at(0).title, QString("Rostela Management"));
    QCOMPARE(boxes.boxes().at(0).icon, Msg::Icon::NoIcon);
    QVERIFY(!boxes.boxes().at(0).question);
    QCOMPARE(boxes.boxes().at(1).text, QString()); // called directly on an empty list: an empty box
}

void TestErrorReport::reportError_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("database failure") << 0 << " kodekursus sudah ada!!!\r\n";
    QTest::newRow("program failure") << 1 << "error number =13->Type mismatch";
    QTest::newRow("other exception") << 2 << "error number =5->boom";
}

void TestErrorReport::reportError()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    ScriptedMessages boxes;
    switch (kind) {
    case 0: Report_Error(DbError(2627, "UNIQUE constraint failed: MATA_KULIAH.KODE_MK")); break;
    case 1: Report_Error(AppError(13, "Type mismatch")); break;
    default: Report_Error(std::runtime_error("boom")); break;
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().icon, Msg::Icon::NoIcon);
    QCOMPARE(boxes.last().title, QString("Rostela Management"));
}

void TestErrorReport::staleErrorsAreNotShownAgain()
{
    ScriptedMessages boxes;
    withErrorTrap([] { throw DbError(8152, "CHECK constraint failed: len_NAMA_MK"); });
    withErrorTrap([] { throw AppError(91, "Object variable not set"); });
    QCOMPARE(boxes.texts(), (QStringList{" pajang data melebihi batas!!!\r\n", "error number =91->Object variable not set"}));
}

QTEST_MAIN(TestErrorReport)
#include "test_error_report.moc"
