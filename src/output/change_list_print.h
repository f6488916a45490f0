#pragma once
// The changes of a timetable on paper: one page (or more) per lecturer whose
// meetings changed, the old date and time beside the new one.
#include <QDate>
#include <QIODevice>
#include <QStringList>
#include <QVector>

namespace rostela {

struct ChangeListLecturer {
    QString namaDn;
    // Mata Kuliah, Pertemuan, Jadwal Lama, Jadwal Baru: one line per changed meeting;
    // a cell may hold two lines, split by '\n'.
    QVector<QStringList> lines;
};

inline constexpr const char *kChangeListTitle = "Perubahan Jadwal";

QStringList changeListHeader();

// One side of a change: the date, its pair and clock time, and its room. `between`
// is "\n" for paper (the room then on a line of its own) or ", " for one line.
// Without a date: what that side means, "(pertemuan baru)" before, "(dibatalkan)" after.
enum class ChangeSide { Old, New };
QString changeScheduleText(ChangeSide side, const QDate &date, int session, const QString &hours,
    const QString &room, const QString &between);

// `subtitle` names the term and the version compared with. Throws OutputError when `out` refuses.
void writeChangeListPdf(
    const QVector<ChangeListLecturer> &lecturers, const QString &subtitle, const QDate &printDate, QIODevice &out);

} // namespace rostela
