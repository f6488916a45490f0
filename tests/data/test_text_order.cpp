// Rows sorted in memory come out in the order the database itself sorts them.
#include "data/text_order.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace rostela;

// The check rests on SQLite itself: it inserts the texts, reads them back with ORDER BY and
// compares that list with one sorted by compareStoredText.
class TestTextOrder : public QObject {
    Q_OBJECT
private slots:
    void sameOrderAsTheDatabase();
    void nullFirst();
};

void TestTextOrder::sameOrderAsTheDatabase()
{
    // Beyond U+FFFF, just below and above the surrogates, accents, case, prefixes, blanks.
    const QStringList texts {QStringLiteral("\U0001d538nalisis"), QStringLiteral("\uff3a-Seminar"),
        QStringLiteral("\ud7ff"), QStringLiteral("\ue000"), QStringLiteral("\U00010000"), QStringLiteral("\u00c9tika"),
        QStringLiteral("Etika"), QStringLiteral("etika"), QStringLiteral("Aljabar"), QStringLiteral("Aljabar 2"),
        QStringLiteral("Aljabar2"), QStringLiteral(""), QStringLiteral(" "), QStringLiteral("10"), QStringLiteral("9")};
    {
        // The inner block destroys `db` and `q` before removeDatabase runs; Qt warns and the
        // connection stays in use while such objects still live.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("order"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // A plain TEXT column compares bytes, so U+10000 (F0 in UTF-8) comes after U+E000 (EE).
        // Comparing UTF-16 units would reverse them, since U+10000 begins with D800.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (X TEXT)")));
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO T VALUES (?)")));
        for (const QString &t : texts) {
            q.bindValue(0, t);
            QVERIFY(q.exec());
        }
        QVERIFY(q.exec(QStringLiteral("SELECT X FROM T ORDER BY X")));
        QStringList byDatabase;
        while (q.next())
            byDatabase << q.value(0).toString();

        QStringList inMemory = texts;
        std::sort(inMemory.begin(), inMemory.end(),
            [](const QString &a, const QString &b) { return compareStoredText(a, b) < 0; });
        QCOMPARE(inMemory, byDatabase);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("order"));
}

void TestTextOrder::nullFirst()
{
    // The default key has to count as null. `empty` also holds no characters but carries the flag
    // false, so only the flag can put null first.
    const NullableTextKey null;
    const NullableTextKey empty {QString(), false};
    const NullableTextKey a {QStringLiteral("a"), false};
    QVERIFY(compareStoredText(null, empty) < 0);
    QVERIFY(compareStoredText(empty, null) > 0);
    QCOMPARE(compareStoredText(null, null), 0);
    QVERIFY(compareStoredText(empty, a) < 0);
}

QTEST_GUILESS_MAIN(TestTextOrder)
#include "test_text_order.moc"
