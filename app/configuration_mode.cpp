#include "app/modes.h"

int runConfigurationMode()
{
    return 0;
}
