#pragma once
// Dates as the office writes them in documents: Indonesian names, whatever the
// computer's own language is.
#include <QDate>
#include <QString>

namespace rostela {

QString indonesianMonthName(int month);           // 1 = "Januari"; empty outside 1..12
QString indonesianWeekdayName(const QDate &date); // "Sabtu"
QString indonesianShortDay(const QDate &date);    // "Sab 04"
QString indonesianDate(const QDate &date);        // "4 September 2004"
QString indonesianLongDate(const QDate &date);    // "Sabtu, 4 September 2004"

// "Tahun 2004 Semester GANJIL"
QString termText(const QString &tahun, const QString &semesterDigit);

} // namespace rostela
