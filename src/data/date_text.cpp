#include "data/date_text.h"

namespace rostela {

QString dateToText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate textToDate(const QString &text)
{
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString timeToText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

QTime textToTime(const QString &text)
{
    if (text.size() != 5)
        return {};
    return QTime::fromString(text, QStringLiteral("HH:mm"));
}

QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(dateToText(date)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant timeValue(const QTime &time)
{
    return time.isValid() ? QVariant(timeToText(time)) : QVariant(QMetaType(QMetaType::QString));
}

QLocale programLocale(const QLocale &system)
{
    return system.language() == QLocale::C ? QLocale(QLocale::Indonesian, QLocale::Indonesia) : system;
}

} // namespace rostela
