/*
 * Goes through the values of one room in a fixed order, code, name, then capacity, and returns the
 * first complaint it meets, so one call reports one problem at most. An empty name passes, while
 * an empty code or capacity does not.
 */
#include "import/master_checks.h"

#include "data/db_error.h"

namespace rostela {

namespace {
bool digitsOnly(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}
} // namespace

QString roomRefusal(const MasterValues &values)
{
    const QString code = values.value(QStringLiteral("KODE_RUANG"));
    if (code.isEmpty())
        return QStringLiteral("Kode ruang harus diisi.");
    for (const QChar c : code)
        if (!(c.isDigit() || (c.unicode() < 128 && c.isLetter())))
            return constraintDescription(QStringLiteral("kind_KODE_RUANG"));
    if (code.size() > 10)
        return QStringLiteral("Kode ruang paling banyak 10 karakter.");
    if (values.value(QStringLiteral("NAMA_RUANG")).size() > 50)
        return QStringLiteral("Nama ruang paling banyak 50 karakter.");
    const QString capacity = values.value(QStringLiteral("KAPASITAS"));
    if (capacity.isEmpty())
        return QStringLiteral("Kapasitas ruang harus diisi.");
    const int n = capacity.toInt();
    // The range alone is not enough: "+5" converts to 5 and is stopped by digitsOnly, and "0007"
    // converts to 7 but has four characters.
    if (!digitsOnly(capacity) || capacity.size() > 3 || n < 1 || n > 999)
        return constraintDescription(QStringLiteral("kind_KAPASITAS"));
    return QString();
}

} // namespace rostela
