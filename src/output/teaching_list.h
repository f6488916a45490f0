#pragma once
// Each lecturer's teaching list: the meetings of the stored timetable in date
// order, the way a lecturer is told when and what to teach.
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <functional>

namespace rostela {

struct TeachingMeeting {
    QString kodeTawar;
    QDate tanggal;
    int firstSession = 0;
    int lastSession = 0;
    QTime mulai;   // start of the first session; invalid when it has no clock time
    QTime selesai; // end of the last session
    QString namaMk;
    QString semesterMk;
    int pertemuanKe = 0;
    int pertemuanCount = 0; // meetings of the offered course in the whole timetable
    QString ruang {};       // the room's code; empty when the meeting has none
};

struct TeachingList {
    QString kodeDn;
    QString namaDn;
    QString tahun;
    QString semesterDigit;
    QVector<TeachingMeeting> meetings;
};

// One list per lecturer and term of every stored meeting whose lecturer is known,
// by lecturer name; the meetings by date and session.
QVector<TeachingList> queryTeachingLists(const QSqlDatabase &db);
// The same lists one at a time, as they are read: a long timetable's lists need
// not all be held at once.
void forEachTeachingList(const QSqlDatabase &db, const std::function<void(const TeachingList &)> &visit);

// The column titles of a list line and the lines themselves.
QStringList teachingListHeader();
// The course of a meeting as the list shows it: "Basis Data (A), ruang R101".
QString meetingCourseText(const TeachingMeeting &meeting);
// No., Hari, Tanggal ("Sabtu, 4 September 2004"), Jam ("09:00 – 11:40"), Mata Kuliah,
// Semester, Pertemuan ke.
QVector<QStringList> teachingListLines(const TeachingList &list);
// "09:00 – 11:40", empty parts left out when a session has no clock time.
QString meetingHours(const TeachingMeeting &meeting);

} // namespace rostela
