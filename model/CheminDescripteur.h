#pragma once
#include <string>

// The path through which the system reaches what a descriptor is open on,
// for the calls that take no descriptor. It exists only while /proc is
// mounted.
inline std::string CheminDescripteur(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}
