/*
 * Turns a run request into a stored timetable by way of the fitting solver. prepareFitRun reads
 * what the solver needs into a FitPlan, so solving itself touches no database connection;
 * finishFitRun or storePartialFit then writes the result through storeFitRows, using the year,
 * dates and rooms kept in that plan. A plan may be solved only when `ready` is set; otherwise
 * `refused` is the result to show. runFitGeneration goes through the whole chain in order.
 */
#include "generate/fit_run.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace rostela {

FitPlan prepareFitRun(const QSqlDatabase &db, const RunRequest &request, const FitOptions &options)
{
    FitPlan plan;
    // Returns a copy of the plan as filled so far, with `ready` still false; courses and weeks put
    // into `refused` before a check therefore go out with its refusal.
    auto refuse = [&plan](const QString &text) {
        plan.refused.refusal = text;
        plan.refused.messages = QStringList {text};
        return plan;
    };

    plan.year = request.year.trimmed();
    if (plan.year.isEmpty())
        return refuse(QString::fromUtf8(kMsgNoYear));
    plan.semesterDigit = request.semesterDigit;

    QList<OfferedCourse> courses = loadOfferedCourses(db, plan.year, plan.semesterDigit);
    const QList<QDate> holidays = loadHolidays(db);
    plan.refused.courses = courses;
    if (courses.isEmpty())
        return refuse(QString::fromUtf8(kMsgNoOffers));
    plan.weeks = Count_Term_Weeks(request.firstDay, request.lastDay, HolidayList(holidays));
    plan.refused.weeks = plan.weeks;
    // The solver counts what the term can hold and explains a term too short with
    // its own numbers, so the placement's least number of weeks does not hold here.
    if (const QString refusal = termDatesRefusal(request.firstDay, request.lastDay); !refusal.isEmpty())
        return refuse(refusal);

    // A timetable row belongs to every offer row of its code: one code for two offers
    // cannot be told apart, whichever term the other offer is in.
    QHash<QString, int> offerRows;
    for (const CheckOffer &offer : loadCheckOffers(db, plan.year, plan.semesterDigit))
        ++offerRows[offer.kodeTawar];
    for (const OfferedCourse &c : courses) {
        if (offerRows.value(c.kodeTawar) > 1)
            return refuse(QStringLiteral("Kode tawar %1 dipakai oleh lebih dari satu mata kuliah ditawarkan, "
                                         "sehingga pertemuannya tidak dapat dibedakan.\n%2")
                              .arg(c.kodeTawar, QString::fromUtf8(kMsgTimetableKept)));
    }

    const QHash<QString, QList<QDate>> offDays = loadOffDays(db, plan.year, plan.semesterDigit);
    for (OfferedCourse &c : courses) {
        if (c.kodeDn)
            c.offDays = offDays.value(*c.kodeDn);
    }
    // Other terms' rows stay: their students and lecturers are busy then.
    const OtherTerms other = loadOtherTerms(db, plan.year, plan.semesterDigit, request.firstDay);
    // All three lists are entered before a key is asked for, so that a row of another term and a
    // course of this one can meet on a common key.
    ClashKeys keys;
    for (const CheckOffer &o : loadCheckOffers(db, plan.year, plan.semesterDigit))
        keys.addOffer(o.kodeTawar, o.semesterMk, o.namaDn, o.kodeDn);
    for (const OfferedCourse &c : courses)
        keys.addOffer(c.kodeTawar, c.semester, c.namaDn, c.kodeDn);
    for (const CheckOffer &o : other.offers)
        keys.addOffer(o.kodeTawar, o.semesterMk, o.namaDn, o.kodeDn);
    QHash<int, QSet<qint64>> busyByKey;
    for (const CheckRow &r : other.rows) {
        bool ok = false;
        const int session = r.sessionKe.toInt(&ok);
        // Day and session share one number, day * 64 + session, the form the solver looks up. A
        // session of 64 would read as session 0 of the next day, so values outside 0 to 63 are
        // dropped, as is text that is not a number.
        if (!ok || session < 0 || session > 63)
            continue;
        for (int key : keys.of(r.kodeTawar))
            busyByKey[key].insert(r.tanggal.toJulianDay() * 64 + session);
    }
    for (const OfferedCourse &c : courses) {
        // A course is busy whenever one of its keys is; the sets are united, so a row reached by
        // two keys counts once.
        for (int key : keys.of(c.kodeTawar))
            plan.request.busy[c.kodeTawar] += busyByKey.value(key);
    }
    plan.rooms = loadRooms(db);
    plan.preferSameRoom = request.preferSameRoom;
    if (!plan.rooms.isEmpty()) {
        int pairs = 0;
        // The solver builds its slots from fitDates too, so both count the same pairs. Closed
        // rooms and other terms' use are not taken off here, so passing this bound does not prove
        // that the rooms suffice.
        for (const QDate &d : fitDates(request.firstDay, request.lastDay, holidays))
            pairs += d.dayOfWeek() == Qt::Saturday ? int(std::size(kSaturdayPairs)) : int(std::size(kSundayPairs));
        const QString shortfall = roomShortfall(courses, plan.rooms, pairs);
        if (!shortfall.isEmpty())
            return refuse(shortfall + QLatin1Char('\n') + QString::fromUtf8(kMsgTimetableKept));
        plan.roomUse = loadOtherRoomUse(db, plan.year, plan.semesterDigit, request.firstDay);
    }
    // These courses carry their lecturers' dates, unlike the copy put in `refused` earlier.
    plan.request.courses = courses;
    plan.request.firstDay = request.firstDay;
    plan.request.lastDay = request.lastDay;
    plan.request.holidays = holidays;
    plan.request.timeLimitMs = options.timeLimitMs;
    plan.request.spread = options.spread;
    plan.request.seed = options.seed;
    // Only the pointer is passed on, so the flag must stay alive until solving ends.
    plan.request.cancel = options.cancel;
    plan.request.progress = options.progress;
    plan.request.rooms = plan.rooms;
    plan.request.roomUse = plan.roomUse;
    plan.request.preferSameRoom = plan.preferSameRoom;
    plan.ranAt = options.ranAt;
    plan.ready = true;
    return plan;
}

QString roomShortfall(const QList<OfferedCourse> &courses, const QList<Room> &rooms, int sessionPairs)
{
    // No rooms means that rooms play no part; last() below also needs at least one.
    if (rooms.isEmpty())
        return QString();
    QList<int> capacities;
    for (const Room &r : rooms)
        capacities << r.capacity;
    // Ascending order makes last() the largest room and lets `size - k` count the rooms from room
    // k up.
    std::sort(capacities.begin(), capacities.end());
    int largest = 0; // the most students of a course no room holds
    for (const OfferedCourse &c : courses) {
        if (c.meetings() > 0 && c.students > capacities.last())
            largest = std::max(largest, c.students);
    }
    if (largest > 0)
        return QStringLiteral("Tidak ada ruang untuk %1 mahasiswa.").arg(largest);
    // The meetings that need a room of at least each size share the rooms of that size or larger.
    for (int k = 0; k < capacities.size(); ++k) {
        // Rooms of equal size are tested once, at the first of them, where the count still
        // includes them all. With capacities 30, 30, 50 and 10 session pairs, k = 0 offers 30
        // places to all courses with students, and k = 2 offers 10 to those above 30 students; 12
        // meetings of a 40-student course fail there.
        if (k > 0 && capacities[k] == capacities[k - 1])
            continue;
        const int below = k > 0 ? capacities[k - 1] : 0;
        int needing = 0, smallest = 0;
        for (const OfferedCourse &c : courses) {
            if (c.students > below && c.meetings() > 0) {
                needing += c.meetings();
                smallest = smallest == 0 ? c.students : std::min(smallest, c.students);
            }
        }
        const int places = int(capacities.size() - k) * sessionPairs;
        if (needing > places)
            return QStringLiteral("Ruang untuk %1 mahasiswa atau lebih tidak cukup: %2 pertemuan, %3 tempat "
                                  "(%4 ruang, %5 pasang sesi).")
                .arg(smallest)
                .arg(needing)
                .arg(places)
                .arg(capacities.size() - k)
                .arg(sessionPairs);
    }
    return QString();
}

namespace {

RunResult storeFitRows(const QSqlDatabase &db, const FitPlan &plan, const QList<JadualRow> &rows,
    const QList<OfferedCourse> &skipped)
{
    RunResult result;
    result.courses = plan.request.courses;
    result.weeks = plan.weeks;
    // Without a given time the run is stamped when it is stored, not when it was prepared.
    const StoredRun run {plan.year, plan.semesterDigit, plan.request.firstDay, plan.request.lastDay,
        plan.ranAt.isValid() ? plan.ranAt : QDateTime::currentDateTime()};
    QList<JadualRow> roomed = rows;
    // A fitted timetable comes with its rooms; the best partial one gets them here.
    if (std::any_of(roomed.begin(), roomed.end(), [](const JadualRow &r) { return r.ruang.isEmpty(); }))
        assignRooms(roomed, studentsOfCodes(plan.request.courses), plan.rooms, plan.preferSameRoom, plan.roomUse);
    // When this returns false, `done` stays unset, the check is skipped and the refusal is the
    // only message.
    if (!storeTimetable(db, plan.year, plan.semesterDigit, roomed, &run)) {
        result.refusal = QString::fromUtf8(kMsgOtherRun);
        result.messages = QStringList {result.refusal};
        return result;
    }
    result.stored = run;
    // Judged as stored, by the check every run gets: a fitted timetable should have nothing to
    // show, a partial one the courses that miss meetings.
    result.findings = checkTimetable(loadCheckInput(db, plan.year, plan.semesterDigit));
    result.done = true;
    result.rows = roomed;
    result.skippedNotice = skippedNoticeText(skipped);
    if (!result.skippedNotice.isEmpty())
        result.messages << result.skippedNotice;
    result.term = Term {plan.year, plan.semesterDigit};
    return result;
}

} // namespace

RunResult finishFitRun(const QSqlDatabase &db, const FitPlan &plan, const FitResult &fit)
{
    // A timed-out, cancelled, refused or infeasible fit ends here alike, and its partial rows, if
    // it has some, are ignored.
    if (fit.status != FitStatus::Fitted) {
        RunResult result;
        result.courses = plan.request.courses;
        result.weeks = plan.weeks;
        result.refusal = fit.whyNot + QLatin1Char('\n') + QString::fromUtf8(kMsgTimetableKept);
        result.messages = QStringList {result.refusal};
        return result;
    }
    return storeFitRows(db, plan, fit.rows, fit.skipped);
}

RunResult storePartialFit(const QSqlDatabase &db, const FitPlan &plan, const FitResult &fit)
{
    // The status is not looked at here, so the caller must have made sure that partialRows holds
    // something; fitTimetable fills it only after a time-out.
    return storeFitRows(db, plan, fit.partialRows, fit.skipped);
}

FitRunResult runFitGeneration(
    const QSqlDatabase &db, const RunRequest &request, const FitOptions &options, bool keepPartial)
{
    FitRunResult out;
    const FitPlan plan = prepareFitRun(db, request, options);
    if (!plan.ready) {
        out.run = plan.refused;
        return out;
    }
    out.courses = plan.request.courses;
    out.fit = fitTimetable(plan.request);
    // A solver exception is reported as TimedOut as well, but without rows, hence the test for
    // empty. A cancelled run is not kept.
    if (keepPartial && out.fit.status == FitStatus::TimedOut && !out.fit.partialRows.isEmpty()) {
        out.run = storePartialFit(db, plan, out.fit);
        // Why the timetable is not whole comes first.
        out.run.messages.prepend(out.fit.whyNot);
    } else {
        out.run = finishFitRun(db, plan, out.fit);
    }
    return out;
}

} // namespace rostela
