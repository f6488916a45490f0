/*
 * Turns the bytes of a CSV file into rows of text fields. readCsvFile reads up to a size limit and
 * hands the bytes to parseCsv, which settles the encoding, then picks the separator from the first
 * line, then walks the text once while endField and endRow collect the result. The order matters,
 * as separators are counted in decoded text. Unusable input ends in an ImportError instead of a
 * partial table.
 */
#include "import/csv_reader.h"

#include <QFile>
#include <QStringDecoder>

namespace rostela {

namespace {
// 0x80 to 0x9F; the rest of the code page is Latin-1. Unassigned bytes keep their code.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The separator of the first line: the one of ';' and ',' that occurs more often outside quotes.
QChar detectSeparator(const QString &text)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
    }
    // A tie gives the comma: "a;b,c" counts one of each, and a single-column list counts none.
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}
} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Byte 0x80 takes entry 0, U+20AC; 0xE9 lies outside the table and becomes U+00E9.
        out += b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

CsvTable parseCsv(const QByteArray &bytes)
{
    CsvTable table;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        table.encoding = QStringLiteral("UTF-8 (BOM)");
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        // Decoding happens when the result is assigned to text, so the error state can only be
        // asked for after that. Stateless makes a sequence cut off at the end of the data an error
        // too.
        if (utf8.hasError()) {
            table.encoding = QStringLiteral("Windows-1252");
            text = fromWindows1252(bytes);
        } else {
            table.encoding = QStringLiteral("UTF-8");
        }
    }
    if (text.contains(QChar(0)))
        throw ImportError(QStringLiteral("Berkas ini bukan berkas teks CSV."));
    table.separator = detectSeparator(text);

    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const QString tooLarge = QStringLiteral("Berkas ini terlalu besar: daftar yang dapat diimpor memuat paling banyak "
                                            "%1 baris dan %2 kolom.")
                                 .arg(kMaxCsvRows)
                                 .arg(kMaxCsvFields);
    auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
        if (row.size() > kMaxCsvFields)
            throw ImportError(tooLarge);
    };
    auto endRow = [&] {
        // Checked before the row is added: row 50000 is still taken, row 50001 throws.
        if (table.rows.size() >= kMaxCsvRows)
            throw ImportError(tooLarge);
        row << field;
        field.clear();
        fieldStarted = false;
        // Blank lines stay, so that every row keeps the number a spreadsheet shows.
        table.rows << row;
        row.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one: "a""b" gives a"b, and the second
                // quote is skipped.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && !fieldStarted) {
            // A quote opens a quoted field only as its first character; in 5" it stays part of the
            // text.
            quoted = true;
            fieldStarted = true;
        } else if (c == table.separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Takes a last line that has no line break after it. After a closing line break both are
    // empty, so no extra row appears.
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    return table;
}

CsvTable readCsvFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("Berkas tidak dapat dibuka: ") + path);
    // One byte more than allowed is enough to tell that the file is too large without loading all
    // of it.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        throw ImportError(QStringLiteral("Berkas ini terlalu besar untuk sebuah daftar (lebih dari %1 MB).")
                              .arg(maxBytes >> 20));
    return parseCsv(bytes);
}

} // namespace rostela
