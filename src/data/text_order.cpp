/*
 * Compares two texts unit by unit and re-ranks just the first pair that differs, so neither text
 * is converted to UTF-8.
 */
#include "data/text_order.h"

#include <algorithm>

namespace rostela {

namespace {

// UTF-16 units re-ranked into code point order: surrogates above U+E000..U+FFFF.
inline char32_t rank(ushort unit)
{
    if (unit < 0xD800)
        return unit;
    // 0xFFFD becomes 0xF7FD and the surrogate 0xD83D becomes 0xF83D, so the surrogate sorts
    // higher.
    return unit >= 0xE000 ? char32_t(unit) - 0x800 : char32_t(unit) + 0x2000;
}

} // namespace

int compareStoredText(const QString &a, const QString &b)
{
    const ushort *pa = a.utf16();
    const ushort *pb = b.utf16();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return rank(pa[i]) < rank(pb[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareStoredText(const NullableTextKey &a, const NullableTextKey &b)
{
    if (a.null || b.null)
        return int(b.null) - int(a.null);
    return compareStoredText(a.text, b.text);
}

} // namespace rostela
