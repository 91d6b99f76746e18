// Which of the three modes a command line asks for.
#pragma once

#include <QStringList>

enum class Mode { Saver, Preview, Configuration };

// The mode word: element 1 of the arguments, lower-cased, or empty when the
// application object left no argument beyond the program's name. `argc` is
// the count as QApplication left it, after taking out its own options.
QString modeWord(int argc, const QStringList &arguments);

// "/s" and "/p" must match whole; everything else configures.
Mode modeFor(const QString &word);
