#include "data/user_settings.h"

#include <QSettings>

namespace rostela::UserSettings {

namespace {

// An ini file on every platform, so the settings read alike everywhere and tests can
// point the user folder elsewhere (QSettings::setPath).
QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Rostela"),
        QStringLiteral("Rostela Management"));
}

const QString kPreferSameRoom = QStringLiteral("generation/preferSameRoom");

} // namespace

bool preferSameRoom()
{
    return userSettings().value(kPreferSameRoom, true).toBool();
}

void setPreferSameRoom(bool on)
{
    QSettings settings = userSettings();
    settings.setValue(kPreferSameRoom, on);
}

} // namespace rostela::UserSettings
