#include "app/modes.h"

int runPreviewMode(const QStringList &)
{
    return 0;
}
