/*
 * Converts between a semester's stored digit and its word, dates a term's opening, and checks text
 * by exact match.
 */
#include "data/term.h"

namespace rostela {

namespace {
const QString kOdd = QStringLiteral("GANJIL");
const QString kEven = QStringLiteral("GENAP");
} // namespace

QString semesterDigit(const QString &semesterWord)
{
    return semesterWord == kOdd ? QStringLiteral("0") : QStringLiteral("1");
}

QString semesterWord(const QString &semesterDigit)
{
    return semesterDigit == QLatin1String("0") ? kOdd : kEven;
}

QDate termOpeningDate(int year, const QString &semesterDigit)
{
    // Year 2004 gives 1 September 2004 for "0" and 1 February 2005 for "1".
    return semesterDigit == QLatin1String("0") ? QDate(year, 9, 1) : QDate(year + 1, 2, 1);
}

bool isSemesterWord(const QString &text)
{
    return text == kOdd || text == kEven;
}

bool isYearText(const QString &text)
{
    if (text.size() != 4)
        return false;
    // Compared by range because QChar::isDigit() would also accept the digits of other scripts.
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace rostela
