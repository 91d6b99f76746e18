// The tick interval's round trip through Kalvo.ini beside the executable.
#include "saver/qtlumo.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

void QtLumo::loadDelay()
{
    if (!QFile::exists(sIniPath))
        return;
    // Only a regular file holds a value; anything else of that name reads as
    // no value, as a directory does. Opening a named pipe would block the
    // program until another one wrote to it: the saver would never appear.
    if (!QFileInfo(sIniPath).isFile()) {
        setInterval(0);
        return;
    }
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
