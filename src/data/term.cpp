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

bool isSemesterWord(const QString &text)
{
    return text == kOdd || text == kEven;
}

} // namespace rostela
