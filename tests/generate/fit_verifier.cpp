/*
 * Checks a finished timetable against the scheduling rules and returns one text for each breach it
 * finds, so an empty list means none was found. A first pass groups the rows by date and session
 * and by course. The second pass takes each course alone: row count, pairing, allowed days and
 * order. The last compares the courses that share a session. Rows of one course must arrive in
 * meeting order, since they are read two by two and not sorted here; rows of different courses may
 * be mixed.
 */
#include "fit_verifier.h"

#include <QHash>
#include <QSet>

#include <map>

using namespace rostela;

QStringList fitProblems(const QList<OfferedCourse> &courses, const QDate &firstDay, const QDate &lastDay,
    const QList<QDate> &holidays, const QList<JadualRow> &rows)
{
    QStringList problems;
    const QSet<QDate> holidaySet(holidays.begin(), holidays.end());
    QHash<QString, const OfferedCourse *> byCode;
    for (const OfferedCourse &c : courses)
        byCode.insert(c.kodeTawar, &c);

    // Sessions held, by date and session number.
    std::map<std::pair<QDate, int>, QList<const OfferedCourse *>> held;
    QHash<QString, QList<JadualRow>> perCourse;
    for (const JadualRow &r : rows) {
        const OfferedCourse *c = byCode.value(r.kodeTawar);
        // A row with an unknown code enters neither grouping, so the later passes can use the
        // course pointers without a null check.
        if (!c) {
            problems << QStringLiteral("%1: not an offered course").arg(r.kodeTawar);
            continue;
        }
        held[{r.tanggal, r.session}].append(c);
        perCourse[r.kodeTawar].append(r);
    }

    for (const OfferedCourse &c : courses) {
        const QList<JadualRow> own = perCourse.value(c.kodeTawar);
        // Each meeting takes two rows. A wrong count ends this course's own checks, because the
        // indexes 2k and 2k + 1 could run past the list; its rows still count in the clash pass.
        if (own.size() != 2 * c.meetings()) {
            problems
                << QStringLiteral("%1: %2 rows for %3 meetings").arg(c.kodeTawar).arg(own.size()).arg(c.meetings());
            continue;
        }
        const QSet<QDate> off(c.offDays.begin(), c.offDays.end());
        int freeDates = 0;
        for (QDate d = firstDay; d <= lastDay; d = d.addDays(1))
            freeDates += (d.dayOfWeek() >= Qt::Saturday && !holidaySet.contains(d) && !off.contains(d)) ? 1 : 0;
        QHash<QDate, int> perDate;
        QDate previous;
        int previousSession = 0;
        for (int k = 0; k < c.meetings(); ++k) {
            const JadualRow &a = own.at(2 * k);
            const JadualRow &b = own.at(2 * k + 1);
            const QString at = QStringLiteral("%1 meeting %2 on %3")
                                   .arg(c.kodeTawar)
                                   .arg(k + 1)
                                   .arg(a.tanggal.toString(Qt::ISODate));
            // For k = 1, rows 2 and 3 must both carry number 2 and share a date, with sessions
            // such as 4 and 5.
            if (a.pertemuan != k + 1 || b.pertemuan != k + 1 || b.tanggal != a.tanggal || b.session != a.session + 1)
                problems << at + QStringLiteral(": not a pair of rows in meeting order");
            const bool saturday = a.tanggal.dayOfWeek() == Qt::Saturday;
            const bool sunday = a.tanggal.dayOfWeek() == Qt::Sunday;
            // Testing the first session is enough, as the check above ties the second to it.
            if (!(saturday && (a.session == 4 || a.session == 6))
                && !(sunday && (a.session == 1 || a.session == 3 || a.session == 5)))
                problems << at + QStringLiteral(": session %1 is not a pair of that day").arg(a.session);
            if (a.tanggal < firstDay || a.tanggal > lastDay)
                problems << at + QStringLiteral(": outside the term");
            if (holidaySet.contains(a.tanggal))
                problems << at + QStringLiteral(": a holiday");
            if (off.contains(a.tanggal))
                problems << at + QStringLiteral(": the lecturer's unavailable date");
            if (previous.isValid() && (a.tanggal < previous || (a.tanggal == previous && a.session <= previousSession)))
                problems << at + QStringLiteral(": numbered out of date order");
            previous = a.tanggal;
            previousSession = a.session;
            // Sharing a date is a problem only when the free dates suffice: four meetings on four
            // free dates must be spread, on three they may double up.
            if (++perDate[a.tanggal] > 1 && c.meetings() <= freeDates)
                problems << at + QStringLiteral(": a second meeting on one date");
        }
    }

    // Equal codes or equal names are enough; a value missing on either side matches nothing.
    auto sameLecturer = [](const OfferedCourse *x, const OfferedCourse *y) {
        return (x->kodeDn && y->kodeDn && *x->kodeDn == *y->kodeDn)
            || (x->namaDn && y->namaDn && *x->namaDn == *y->namaDn);
    };
    for (const auto &[key, list] : held) {
        for (int i = 0; i < list.size(); ++i) {
            for (int j = i + 1; j < list.size(); ++j) {
                const OfferedCourse *x = list.at(i);
                const OfferedCourse *y = list.at(j);
                const QString at = QStringLiteral("%1 and %2 on %3 session %4")
                                       .arg(x->kodeTawar, y->kodeTawar, key.first.toString(Qt::ISODate))
                                       .arg(key.second);
                // Only the first reason that applies is reported per pair and session, so two
                // meetings overlapping in both sessions give two texts.
                if (x == y)
                    problems << at + QStringLiteral(": the same course twice");
                else if (x->semester == y->semester)
                    problems << at + QStringLiteral(": same semester");
                else if (sameLecturer(x, y))
                    problems << at + QStringLiteral(": same lecturer");
            }
        }
    }
    return problems;
}
