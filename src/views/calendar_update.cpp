/*
 * Works out which lecturers need a new calendar file since a published version, and prepares one
 * document for each. Lecturers come from two sources: the recorded changes, and a comparison of
 * who taught each meeting in the version with who teaches it now. The comparison also yields the
 * meetings to cancel. The files are only described here; their content is written when the
 * returned functions are called.
 */
#include "views/calendar_update.h"

#include "data/database.h"
#include "edit/schedule_changes.h"
#include "edit/timetable_versions.h"
#include "output/ics_export.h"
#include "output/teaching_list.h"

#include <QSet>

namespace rostela {

QVector<NamedDocument> calendarUpdateFiles(
    const QSqlDatabase &db, const Term &term, int version, const QDateTime &stamp)
{
    const QList<ScheduleChange> changes = changesSince(db, term, version);
    const QHash<QPair<QString, int>, int> sequences = meetingSequences(db, term);
    QSet<QString> affected;
    for (const ScheduleChange &c : changes) {
        // Removed meetings are left to the comparison below, which finds their lecturer in the
        // version. A change without a lecturer has no file to go into.
        if (c.kind != ScheduleChange::Kind::Removed && !c.kodeDn.isEmpty())
            affected.insert(c.kodeDn);
    }
    // Who teaches each meeting now, as the lecturers' files of a fresh export hold them.
    QHash<QPair<QString, int>, QString> lecturerNow;
    const QList<TeachingList> current = queryTeachingLists(db);
    for (const TeachingList &list : current) {
        if (list.tahun != term.year || list.semesterDigit != term.semester)
            continue;
        for (const TeachingMeeting &m : list.meetings)
            lecturerNow.insert({m.kodeTawar, m.pertemuanKe}, list.kodeDn);
    }
    // A meeting the version gave a lecturer whose file no longer holds it (taken away, its
    // offer deleted, or handed to another lecturer) is cancelled in his file; the version
    // keeps each offer's lecturer of then.
    QHash<QString, QVector<TeachingMeeting>> cancelledOf;
    QHash<QString, TeachingList> formerList;
    const QString connection = QStringLiteral("rostela-version");
    openVersionSnapshot(db, term, version, connection);
    try {
        // The database handle is a temporary, so none is still held when closeDatabase runs; false
        // keeps Qt from opening the connection by itself.
        for (const TeachingList &list : queryTeachingLists(QSqlDatabase::database(connection, false))) {
            if (list.tahun != term.year || list.semesterDigit != term.semester)
                continue;
            for (const TeachingMeeting &m : list.meetings) {
                // If A had meeting 3 in the version and B has it now, it is cancelled in A's file
                // and both get one. If nobody has it now, only A does.
                const auto now = lecturerNow.constFind({m.kodeTawar, m.pertemuanKe});
                if (now != lecturerNow.constEnd() && *now == list.kodeDn)
                    continue;
                cancelledOf[list.kodeDn].append(m);
                affected.insert(list.kodeDn);
                formerList.insert(list.kodeDn, list);
                if (now != lecturerNow.constEnd())
                    affected.insert(*now);
            }
        }
    } catch (...) {
        // The connection name is fixed, so it must be freed on failure too, before the next call
        // uses it again.
        closeDatabase(connection);
        throw;
    }
    closeDatabase(connection);

    QVector<NamedDocument> files;
    QHash<QString, QVector<TeachingList>> listsOf;
    for (const QVector<TeachingList> &lecturer : listsByLecturer(current))
        listsOf.insert(lecturer.first().kodeDn, lecturer);
    QStringList codes = QStringList(affected.cbegin(), affected.cend());
    // A QSet has no dependable order; sorting gives the files the same order on each run.
    codes.sort();
    for (const QString &kodeDn : codes) {
        QVector<TeachingList> lists = listsOf.value(kodeDn);
        if (lists.isEmpty()) {
            // Every meeting of the lecturer was taken away: the file only cancels.
            TeachingList empty = formerList.value(kodeDn);
            empty.meetings.clear();
            lists.append(empty);
        }
        CalendarRevision revision;
        for (const TeachingList &list : lists) {
            for (const TeachingMeeting &m : list.meetings)
                revision.sequence.insert(meetingUid(m.kodeTawar, m.pertemuanKe), sequences.value({m.kodeTawar, m.pertemuanKe}));
        }
        revision.cancelled = cancelledOf.value(kodeDn);
        // A calendar program takes a cancellation only as newer than the event it holds, so the
        // number goes up by one: 2 becomes 3, and a meeting without an entry gets 0 + 1 = 1.
        for (const TeachingMeeting &m : revision.cancelled)
            revision.cancelledSequence.insert(
                meetingUid(m.kodeTawar, m.pertemuanKe), sequences.value({m.kodeTawar, m.pertemuanKe}) + 1);
        // The lists, revision and stamp are captured by value, because the function runs after
        // these locals are gone.
        files.append({calendarFileName(lists.first()),
            [lists, revision, stamp](QIODevice &out) { writeLecturerCalendar(lists, stamp, out, revision); }});
    }
    return files;
}

} // namespace rostela
