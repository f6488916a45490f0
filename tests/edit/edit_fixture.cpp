/*
 * Fills a test database with one small, fixed term and finds meetings and dates again in a
 * window's grid. The tests rely on the exact dates, sessions and numbers stored here, so a changed
 * row changes their expected texts and counts. fillEditTerm has to run before a window or the tool
 * reads the term. cellOf and columnOf then turn a meeting or a date into grid positions, so that
 * the tests need no fixed rows or columns.
 */
#include "edit_fixture.h"

#include "timetable_fixture.h"
#include "views/frozen_grid_view.h"

void fillEditTerm(const TempDatabase &db)
{
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Ani"));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addCourse(QStringLiteral("101"), QStringLiteral("Aljabar"), QStringLiteral("1"), QStringLiteral("3"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Basis Data"), QStringLiteral("1"), QStringLiteral("5"));
    db.addCourse(QStringLiteral("103"), QStringLiteral("Struktur Data"), QStringLiteral("1"), QStringLiteral("3"));
    db.addCourse(QStringLiteral("104"), QStringLiteral("Kalkulus"), QStringLiteral("1"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("103"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2"));
    db.addOffer(QStringLiteral("104"), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("1"));
    db.addHoliday(QStringLiteral("2004"), QStringLiteral("2004-03-14"));
    db.addUnavailable(QStringLiteral("1"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-03-21"));
    db.addUnavailable(QStringLiteral("2"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("2004-03-13"));
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL VALUES ('2004', '0', '2004-03-06', '2004-06-26', "
                           "'2004-03-01 08:00:00')"));
    // Each call stores a pair of sessions as two rows: session 4 here gives rows for 4 and 5. The
    // twelve meetings of this term therefore make 24 rows.
    addMeeting(db, kA, QStringLiteral("2004-03-06"), 4, 1);
    addMeeting(db, kA, QStringLiteral("2004-03-13"), 4, 2);
    addMeeting(db, kA, QStringLiteral("2004-03-20"), 4, 3);
    addMeeting(db, kA, QStringLiteral("2004-03-27"), 4, 4);
    addMeeting(db, kB, QStringLiteral("2004-03-07"), 1, 1);
    addMeeting(db, kB, QStringLiteral("2004-03-07"), 5, 2);
    addMeeting(db, kB, QStringLiteral("2004-03-13"), 6, 3);
    addMeeting(db, kB, QStringLiteral("2004-03-20"), 6, 4);
    addMeeting(db, kC, QStringLiteral("2004-03-07"), 3, 1);
    addMeeting(db, kC, QStringLiteral("2004-03-28"), 3, 2);
    addMeeting(db, kC, QStringLiteral("2004-04-03"), 4, 3);
    addMeeting(db, kC, QStringLiteral("2004-04-10"), 4, 4);
    // This meeting belongs to the other term, so it is not among those 24 rows, but it still keeps
    // Ani busy.
    addMeeting(db, QStringLiteral("10420031"), QStringLiteral("2004-03-28"), 1, 1);
}

// Gives an invalid index when the meeting is not in the grid, which callers can test with
// isValid().
QModelIndex cellOf(const FrozenGridView *grid, const QString &code, int number)
{
    int bestRow = -1, bestColumn = -1;
    grid->grid().forEachCellMeeting([&](int row, int column, const QVector<rostela::CellMeeting> &meetings) {
        for (const rostela::CellMeeting &m : meetings) {
            // A pair can cover two rows, so the smallest row wins whatever order the cells are
            // visited in.
            if (m.kodeTawar == code && m.pertemuan == number && (bestRow < 0 || row < bestRow)) {
                bestRow = row;
                bestColumn = column;
            }
        }
    });
    return bestRow < 0 ? QModelIndex() : grid->model()->index(bestRow, bestColumn);
}

int columnOf(const FrozenGridView *grid, const QDate &date)
{
    for (int c = 0; c < grid->grid().columnCount(); ++c) {
        if (grid->grid().columnDate(c) == date)
            return c;
    }
    return -1;
}
