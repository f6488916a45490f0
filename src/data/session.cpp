/*
 * Converts picker modes to texts and back through one table, and keeps the one Session as a
 * function-local static built on first use. resetSession assigns into that same object, so
 * references to it stay valid while its record sets are destroyed.
 */
#include "data/session.h"

namespace rostela {

namespace {
struct ModeText {
    BrowseMode mode;
    const char *text;
};
constexpr ModeText kModeTexts[] = {
    {BrowseMode::Active, "Active"},
    {BrowseMode::TawarkanMK, "Tawarkan MK"},
    {BrowseMode::Ketersediaan, "Ketersediaan"},
};
} // namespace

QString browseModeText(BrowseMode mode)
{
    for (const ModeText &m : kModeTexts)
        if (m.mode == mode)
            return QString::fromLatin1(m.text);
    return QString();
}

BrowseMode browseModeFromText(const QString &text)
{
    for (const ModeText &m : kModeTexts)
        if (text == QLatin1String(m.text))
            return m.mode;
    return BrowseMode::None;
}

Session &session()
{
    static Session s;
    return s;
}

void resetSession()
{
    session() = Session();
}

} // namespace rostela
