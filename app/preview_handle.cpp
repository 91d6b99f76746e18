/*
 * Parses the third argument as the host handle; QString::toInt yields 0 when parsing fails.
 */
#include "app/preview_handle.h"

int previewHandle(const QStringList &arguments)
{
    const QString text = arguments.size() > 2 ? arguments.at(2) : QString();
    return text.toInt();
}
