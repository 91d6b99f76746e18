// Root reads and writes every file whatever its mode bits say. Where a test
// needs a file that cannot be read or a directory that cannot be written, it
// lets the mode bits apply for a while: the calling thread gives up the two
// capabilities that bypass them and takes them back at the end. Other users
// never had them, so for them nothing changes.
#pragma once

#include <linux/capability.h>

class ModeBitsApply
{
public:
    ModeBitsApply();
    ~ModeBitsApply();

    ModeBitsApply(const ModeBitsApply &) = delete;
    ModeBitsApply &operator=(const ModeBitsApply &) = delete;

    bool isValid() const { return valid; }

private:
    __user_cap_header_struct header;
    __user_cap_data_struct saved[_LINUX_CAPABILITY_U32S_3];
    bool valid = false;
};
