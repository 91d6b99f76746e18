// The tick interval's round trip through Kalvo.ini beside the executable.
#include "saver/qtlumo.h"

#include <QFile>
#include <QSettings>

void QtLumo::loadDelay()
{
    if (!QFile::exists(sIniPath))
        return;
    QSettings settings(sIniPath, QSettings::IniFormat, parent());
    // A missing or unreadable value converts to 0, which is used as it is.
    setInterval(settings.value(QStringLiteral("Delay")).toInt());
}

void QtLumo::saveDelay()
{
    QSettings settings(sIniPath, QSettings::IniFormat, parent());
    settings.setValue(QStringLiteral("Delay"), QVariant(interval()));
    // Written when the settings object goes out of scope.
}
