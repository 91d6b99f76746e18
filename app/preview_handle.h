// The host's window handle on a preview command line.
#pragma once

#include <QStringList>

// Element 2 of the arguments as a decimal number, or 0 when it is missing or
// is not a decimal number in the signed 32-bit range. Later elements are
// ignored.
int previewHandle(const QStringList &arguments);
