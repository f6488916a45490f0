// Each meeting's room: free at its time, large enough, not on one of its dates off,
// and the room the course had before when the setting asks for it.
#include "generate/room_assignment.h"

#include <QTest>

using namespace rostela;

namespace {

const QDate kSaturday(2004, 3, 6);

// Meetings "CODE:DAYS:SESSION", DAYS after the first Saturday, two sessions each.
QList<JadualRow> meetings(const QStringList &specs)
{
    QList<JadualRow> rows;
    QHash<QString, int> number;
    for (const QString &spec : specs) {
        const QStringList p = spec.split(QLatin1Char(':'));
        const int k = ++number[p.at(0)];
        for (int s : {p.at(2).toInt(), p.at(2).toInt() + 1})
            rows.append(JadualRow {p.at(0), kSaturday.addDays(p.at(1).toInt()), s, k});
    }
    return rows;
}

// The room of each meeting in order, "-" for none.
QStringList roomsOf(const QList<JadualRow> &rows)
{
    QStringList out;
    for (int i = 0; i < rows.size(); i += 2) {
        // Both sessions of a meeting in one room.
        const QString room = rows[i].ruang == rows[i + 1].ruang ? rows[i].ruang : QStringLiteral("split");
        out << (room.isEmpty() ? QStringLiteral("-") : room);
    }
    return out;
}

} // namespace

class TestRoomAssignment : public QObject {
    Q_OBJECT
private slots:
    void rooms_data();
    void rooms();
};

void TestRoomAssignment::rooms_data()
{
    QTest::addColumn<QStringList>("meetings");
    QTest::addColumn<int>("students"); // of every offer; offer "B" has twice as many
    QTest::addColumn<bool>("preferSame");
    QTest::addColumn<QString>("extra"); // "off ROOM DAYS", "taken ROOM DAYS SESSION"
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the smallest that fits") << QStringList {"A:0:4"} << 30 << true << "" << QStringList {"M40"};
    QTest::newRow("exactly full fits") << QStringList {"A:0:4"} << 40 << true << "" << QStringList {"M40"};
    QTest::newRow("none large enough") << QStringList {"A:0:4", "B:1:1"} << 60 << true << ""
                                       << QStringList {"L100", "-"};
    QTest::newRow("a room on its date off")
        << QStringList {"A:0:4", "A:7:4"} << 30 << true << "off M40 7" << QStringList {"M40", "L100"};
    QTest::newRow("two at once") << QStringList {"A:0:4", "C:0:4"} << 30 << true << "" << QStringList {"M40", "L100"};
    QTest::newRow("overlapping by one session")
        << QStringList {"A:0:4", "C:0:5"} << 30 << true << "" << QStringList {"M40", "L100"};
    QTest::newRow("one after the other") << QStringList {"A:0:4", "C:0:6"} << 30 << true << ""
                                         << QStringList {"M40", "M40"};
    QTest::newRow("taken by another term")
        << QStringList {"A:0:4"} << 30 << true << "taken M40 0 5" << QStringList {"L100"};
    // The first meeting had to go to the large room; the next keeps it, or not.
    QTest::newRow("keeps its room") << QStringList {"A:0:4", "A:7:4"} << 30 << true << "taken M40 0 4"
                                    << QStringList {"L100", "L100"};
    QTest::newRow("the best fit each time")
        << QStringList {"A:0:4", "A:7:4"} << 30 << false << "taken M40 0 4" << QStringList {"L100", "M40"};
    QTest::newRow("its own room taken: the next best") << QStringList {"A:0:4", "C:7:4", "A:7:4"} << 30 << true
                                                       << "taken M40 0 4" << QStringList {"L100", "M40", "L100"};
}

void TestRoomAssignment::rooms()
{
    QFETCH(QStringList, meetings);
    QFETCH(int, students);
    QFETCH(bool, preferSame);
    QFETCH(QString, extra);
    QFETCH(QStringList, expected);
    QList<Room> rooms {{"L100", "Aula", 100, {}}, {"S10", "Kecil", 10, {}}, {"M40", "Kelas", 40, {}}};
    QList<RoomUse> taken;
    const QStringList w = extra.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!w.isEmpty() && w.at(0) == QLatin1String("off"))
        rooms[2].unavailable.insert(kSaturday.addDays(w.at(2).toInt()));
    if (!w.isEmpty() && w.at(0) == QLatin1String("taken"))
        taken.append({kSaturday.addDays(w.at(2).toInt()), w.at(3).toInt(), w.at(1)});
    QList<JadualRow> rows = ::meetings(meetings);
    const QHash<QString, int> counts {{"A", students}, {"B", students * 2}, {"C", students}};
    const int without = assignRooms(rows, counts, rooms, preferSame, taken);
    QCOMPARE(roomsOf(rows), expected);
    QCOMPARE(without, int(expected.count(QStringLiteral("-"))));
}

QTEST_APPLESS_MAIN(TestRoomAssignment)
#include "test_room_assignment.moc"
