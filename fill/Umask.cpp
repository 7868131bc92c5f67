#include "fill/Umask.h"

#include <sys/stat.h>

mode_t currentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}
