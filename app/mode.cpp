/*
 * Turns the command line into a mode. The second argument, lower-cased, must equal "/s" or "/p"
 * exactly. Anything else configures.
 */
#include "app/mode.h"

QString modeWord(int argc, const QStringList &arguments)
{
    if (argc <= 1 || arguments.size() < 2)
        return QString();
    // Lower-casing lets "/S" and "/P" select the same modes.
    return arguments.at(1).toLower();
}

Mode modeFor(const QString &word)
{
    if (word == QLatin1String("/s"))
        return Mode::Saver;
    if (word == QLatin1String("/p"))
        return Mode::Preview;
    return Mode::Configuration;
}
