#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

// From then on the system answers this process's calls numeros (__NR_
// constants) with action: for a child process of the test, since the filter
// cannot be taken off again.
inline bool FiltreAppels(std::initializer_list<unsigned> numeros, uint32_t action)
{
    std::vector<sock_filter> filtre{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    // Each match jumps over the tests left and the ALLOW, to the action.
    unsigned reste = static_cast<unsigned>(numeros.size());
    for (const unsigned numero : numeros)
        filtre.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, numero, static_cast<unsigned char>(reste--), 0));
    filtre.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filtre.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    sock_fprog programme{static_cast<unsigned short>(filtre.size()), filtre.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programme) == 0;
}

// The call refused with erreur, as a file system or a disk may refuse it.
inline bool RefuseAppel(unsigned numero, int erreur)
{
    return FiltreAppels({numero}, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(erreur) & SECCOMP_RET_DATA));
}

// The process killed as it makes one of these calls: what it did before
// stays as it left it.
inline bool TueAuxAppels(std::initializer_list<unsigned> numeros)
{
    return FiltreAppels(numeros, SECCOMP_RET_KILL_PROCESS);
}
