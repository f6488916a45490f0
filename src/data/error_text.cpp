#include "data/error_text.h"

namespace rostela {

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
            text += QStringLiteral(" kodekursus sudah ada!!!") + crlf;
            break;
        case ErrInterrupted:
            text += QStringLiteral(" perintah dibatalkan!!!") + crlf;
            break;
        case ErrTooLong:
            text += QStringLiteral(" pajang data melebihi batas!!!") + crlf;
            break;
        default:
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
