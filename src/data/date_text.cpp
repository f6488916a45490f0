#include "data/date_text.h"

// Written out by hand: the stored forms are fixed, and the locale machinery of
// QDate::toString and fromString is by far the larger cost when a timetable of
// tens of thousands of rows is read or written.

namespace rostela {

namespace {

// The value of `count` ASCII digits from `at`, or -1 when one is not a digit.
int digits(const QString &text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return -1;
        value = value * 10 + (ch - u'0');
    }
    return value;
}

void putDigits(QChar *out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(u'0' + value % 10);
}

} // namespace

QString dateToText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 0 || y > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, QLatin1Char('-'));
    QChar *out = text.data();
    putDigits(out, y, 4);
    putDigits(out + 5, m, 2);
    putDigits(out + 8, d, 2);
    return text;
}

QDate textToDate(const QString &text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d); // invalid for a day the calendar does not have
}

QString timeToText(const QTime &time)
{
    if (!time.isValid())
        return QString();
    QString text(5, QLatin1Char(':'));
    putDigits(text.data(), time.hour(), 2);
    putDigits(text.data() + 3, time.minute(), 2);
    return text;
}

QTime textToTime(const QString &text)
{
    if (text.size() != 5 || text.at(2) != QLatin1Char(':'))
        return {};
    const int h = digits(text, 0, 2), m = digits(text, 3, 2);
    if (h < 0 || m < 0)
        return {};
    return QTime(h, m); // invalid past 23:59
}

QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(dateToText(date)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant timeValue(const QTime &time)
{
    return time.isValid() ? QVariant(timeToText(time)) : QVariant(QMetaType(QMetaType::QString));
}

QString shortIndonesianDate(const QDate &date)
{
    static const char *const months[]
        = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(QLatin1String(months[date.month() - 1])).arg(date.year());
}

QLocale programLocale(const QLocale &system)
{
    return system.language() == QLocale::C ? QLocale(QLocale::Indonesian, QLocale::Indonesia) : system;
}

} // namespace rostela
