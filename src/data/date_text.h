#pragma once
// Dates and times as the database stores them: "YYYY-MM-DD" and "HH:MM".
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>

namespace rostela {

QString dateToText(const QDate &date); // empty for an invalid date
QDate textToDate(const QString &text); // invalid unless exactly YYYY-MM-DD
QString timeToText(const QTime &time); // empty for an invalid time
QTime textToTime(const QString &text); // invalid unless exactly HH:MM

// The language of month names, calendars and dates: the system's, or Indonesian,
// the program's own, when the system has none set (the C or POSIX locale).
QLocale programLocale(const QLocale &system);

// "4 Okt 2004": the short date of the program's messages, Indonesian whatever the system's language.
QString shortIndonesianDate(const QDate &date); // empty for an invalid date

// Bindable values: a null variant for an invalid date or time.
QVariant dateValue(const QDate &date);
QVariant timeValue(const QTime &time);

} // namespace rostela
