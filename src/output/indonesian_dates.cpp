/*
 * Builds Indonesian date and term texts from fixed name tables, so the system locale has no say;
 * the long date joins the weekday and plain date functions, and an invalid date gives an empty
 * string.
 */
#include "output/indonesian_dates.h"

#include "data/term.h"

namespace rostela {

QString indonesianMonthName(int month)
{
    static const char *const names[] = {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus",
        "September", "Oktober", "November", "Desember"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString indonesianWeekdayName(const QDate &date)
{
    static const char *const names[] = {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"};
    // QDate counts Monday as 1 and Sunday as 7, so Saturday (6) reads names[5]; an invalid date
    // returns 0, which would index before the table.
    return date.isValid() ? QString::fromLatin1(names[date.dayOfWeek() - 1]) : QString();
}

QString indonesianShortDay(const QDate &date)
{
    static const char *const names[] = {"Sen", "Sel", "Rab", "Kam", "Jum", "Sab", "Min"};
    // The pattern holds only a space and digits, so no locale-dependent name gets in.
    return date.isValid() ? QString::fromLatin1(names[date.dayOfWeek() - 1]) + date.toString(QStringLiteral(" dd"))
                          : QString();
}

QString indonesianDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(indonesianMonthName(date.month())).arg(date.year());
}

QString indonesianLongDate(const QDate &date)
{
    return date.isValid() ? indonesianWeekdayName(date) + QStringLiteral(", ") + indonesianDate(date) : QString();
}

QString termText(const QString &tahun, const QString &semesterDigit)
{
    // Both values go into one arg() call, so a "%2" inside the year text is not replaced.
    return QStringLiteral("Tahun %1 Semester %2").arg(tahun.trimmed(), semesterWord(semesterDigit));
}

} // namespace rostela
