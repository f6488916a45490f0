#pragma once
// The order in which the database sorts text, for rows sorted in memory.
#include <QString>

namespace rostela {

// The database's default order of two texts: by their UTF-8 bytes, that is by
// code point. (QString compares UTF-16 units, which puts characters beyond
// U+FFFF before U+E000 to U+FFFF.) Negative, zero or positive.
int compareStoredText(const QString &a, const QString &b);

// A text column that may be NULL; NULL sorts before every text.
struct NullableTextKey {
    QString text;
    bool null = true;
};
int compareStoredText(const NullableTextKey &a, const NullableTextKey &b);

} // namespace rostela
