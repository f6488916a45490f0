// Stored dates and times are read and written in exactly one form.
#include "data/date_text.h"

#include <QTest>

using namespace rostela;

// Each direction of the conversion is checked from one table: the text must parse to the given
// value, and a valid value must be written back as the same text.
class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void dates_data();
    void dates();
    void times_data();
    void times();
};

void TestDateText::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused
    QTest::newRow("plain") << "2024-09-07" << QDate(2024, 9, 7);
    QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
    // Years below 1000 must keep their leading zeros when written back.
    QTest::newRow("first year") << "0001-01-01" << QDate(1, 1, 1);
    QTest::newRow("no such day") << "2023-02-29" << QDate();
    QTest::newRow("month 13") << "2024-13-01" << QDate();
    QTest::newRow("day 00") << "2024-09-00" << QDate();
    QTest::newRow("one-digit month") << "2024-9-07" << QDate();
    QTest::newRow("blank inside") << "2024-09- 7" << QDate();
    // Still ten characters with both separators in place, so length and layout alone cannot refuse
    // it; each position must hold a digit.
    QTest::newRow("signed year") << "+024-09-07" << QDate();
    QTest::newRow("other separator") << "2024/09/07" << QDate();
    QTest::newRow("with a time") << "2024-09-07T00:00" << QDate();
    // The last character counts as a digit in Unicode, but only 0 to 9 are accepted.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("2024-09-0\u0667") << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestDateText::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // Refused texts give an invalid date, which equals the QDate() in the table.
    QCOMPARE(textToDate(text), date);
    if (date.isValid())
        QCOMPARE(dateToText(date), text);
}

void TestDateText::times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::newRow("morning") << "09:00" << QTime(9, 0);
    QTest::newRow("evening") << "18:40" << QTime(18, 40);
    QTest::newRow("midnight") << "00:00" << QTime(0, 0);
    QTest::newRow("last minute") << "23:59" << QTime(23, 59);
    QTest::newRow("hour 24") << "24:00" << QTime();
    QTest::newRow("minute 60") << "10:60" << QTime();
    // Five characters like "09:00", but with the colon in the wrong place.
    QTest::newRow("one-digit hour") << "9:000" << QTime();
    QTest::newRow("seconds") << "09:00:00" << QTime();
    QTest::newRow("other separator") << "09.00" << QTime();
    QTest::newRow("empty") << "" << QTime();
}

void TestDateText::times()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    QCOMPARE(textToTime(text), time);
    // Only valid times make the round trip; a refused text has no value to write.
    if (time.isValid())
        QCOMPARE(timeToText(time), text);
}

// The conversions work on plain values, so no application object is created.
QTEST_APPLESS_MAIN(TestDateText)
#include "test_date_text.moc"
