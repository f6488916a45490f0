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

QString lecturerRefusal(const MasterValues &values)
{
    const QString code = values.value(QStringLiteral("KODE_DN"));
    if (code.isEmpty())
        return QStringLiteral("Kode dosen harus diisi.");
    if (!digitsOnly(code))
        return constraintDescription(QStringLiteral("kind_KODE_DN"));
    if (values.value(QStringLiteral("NAMA_DN")).isEmpty())
        return constraintDescription(QStringLiteral("kind_NAMA_DN"));
    return QString();
}

QString courseRefusal(const MasterValues &values)
{
    const QString code = values.value(QStringLiteral("KODE_MK"));
    if (code.isEmpty())
        return QStringLiteral("Kode mata kuliah harus diisi.");
    if (!digitsOnly(code))
        return constraintDescription(QStringLiteral("kind_KODE_MK"));
    if (code.size() > 6)
        return QStringLiteral("Kode mata kuliah paling banyak 6 angka.");
    if (values.value(QStringLiteral("JENIS_MK")).size() > 3)
        return QStringLiteral("Jenis mata kuliah paling banyak 3 karakter.");
    const QString name = values.value(QStringLiteral("NAMA_MK"));
    if (name.isEmpty())
        return QStringLiteral("Nama mata kuliah harus diisi.");
    if (name.size() > 50)
        return QStringLiteral("Nama mata kuliah paling banyak 50 karakter.");
    const QString sks = values.value(QStringLiteral("SKS_MK"));
    if (sks.size() != 1 || !digitsOnly(sks))
        return constraintDescription(QStringLiteral("kind_SKS_MK"));
    const QString semester = values.value(QStringLiteral("SEMESTER_MK"));
    if (semester.size() != 1 || !digitsOnly(semester))
        return constraintDescription(QStringLiteral("kind_SEMESTER_MK"));
    const QString prerequisite = values.value(QStringLiteral("PRASYARAT_MK1"));
    if (!prerequisite.isEmpty() && (!digitsOnly(prerequisite) || prerequisite.size() > 6))
        return QStringLiteral("Prasyarat harus kode mata kuliah: paling banyak 6 angka.");
    if (prerequisite == code)
        return QStringLiteral("Mata kuliah tidak dapat menjadi prasyaratnya sendiri.");
    return QString();
}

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
    if (!digitsOnly(capacity) || capacity.size() > 3 || n < 1 || n > 999)
        return constraintDescription(QStringLiteral("kind_KAPASITAS"));
    return QString();
}

} // namespace rostela
