// The three ways the program runs. Each creates its windows, runs the event
// loop once, destroys its windows and returns the loop's exit code.
#pragma once

#include <QStringList>

int runSaverMode();
int runPreviewMode(const QStringList &arguments);
int runConfigurationMode();
