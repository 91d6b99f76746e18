/*
 * Drops the calling thread's two effective capabilities that override file modes. The destructor
 * restores the saved set only when the drop succeeded.
 */
#include "mode_bits.h"

#include <sys/syscall.h>
#include <unistd.h>

ModeBitsApply::ModeBitsApply()
{
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    // If reading fails, valid stays false and nothing is restored.
    if (syscall(SYS_capget, &header, saved) != 0)
        return;
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
        reduced[i] = saved[i];
    // Both capabilities lie in the first 32-bit word.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    valid = syscall(SYS_capset, &header, reduced) == 0;
}

ModeBitsApply::~ModeBitsApply()
{
    if (valid)
        syscall(SYS_capset, &header, saved);
}
