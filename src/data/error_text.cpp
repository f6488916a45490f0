/*
 * Builds the Indonesian texts of the error report from the numbers that mapSqlError assigns. Known
 * numbers get a fixed sentence, and a duplicate key is refined by the table named in its
 * description; anything else is shown with its number or server code and its description.
 */
#include "data/error_text.h"

namespace rostela {

namespace {

// Names what is duplicated, by the table the engine names (SQLite "DOSEN.KODE_DN",
// a server "dosen_pkey").
QString duplicateText(const QString &description)
{
    // Case is ignored because a server reports names in lower case; the first table found wins,
    // and a text naming none of the three gets the general sentence.
    if (description.contains(QLatin1String("DOSEN"), Qt::CaseInsensitive))
        return QStringLiteral(" Kode dosen sudah ada!!!");
    if (description.contains(QLatin1String("MATA_KULIAH"), Qt::CaseInsensitive))
        return QStringLiteral(" Kode mata kuliah sudah ada!!!");
    if (description.contains(QLatin1String("RUANG"), Qt::CaseInsensitive))
        return QStringLiteral(" Kode ruang sudah ada!!!");
    return QStringLiteral(" Data dengan kode yang sama sudah ada!!!");
}

} // namespace

QString adoErrorsText(const ErrorList &errors)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const ProviderError &e : errors) {
        switch (e.number) {
        case ErrRowGone:
            text += QStringLiteral(" Data sudah dihapus oleh orang lain...") + crlf;
            break;
        case ErrRelation:
            text += QStringLiteral(" ada relational dengan tabel yang lain..") + crlf;
            break;
        case ErrDuplicateKey:
            text += duplicateText(e.description) + crlf;
            break;
        case ErrInterrupted:
            text += QStringLiteral(" perintah dibatalkan!!!") + crlf;
            break;
        case ErrTooLong:
            text += QStringLiteral(" pajang data melebihi batas!!!") + crlf;
            break;
        default:
            // The code replaces the number if present: number 0 with code 08006 prints "nomor ado
            // error : 08006".
            text += QStringLiteral("nomor ado error : ") + (e.code.isEmpty() ? QString::number(e.number) : e.code)
                + crlf + QStringLiteral("keterangan : ") + e.description;
        }
    }
    return text;
}

QString errorNumberText(qint64 number, const QString &description)
{
    return QStringLiteral("error number =") + QString::number(number) + QStringLiteral("->") + description;
}

} // namespace rostela
