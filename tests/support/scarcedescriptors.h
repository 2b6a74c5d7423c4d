#pragma once

#include <QtGlobal>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// This process's file descriptors used up but for spare ones, as under a low `ulimit -n`: the soft limit
// lowered and every free descriptor below it taken. At destruction they are given back and the limit is
// restored. Meanwhile nothing may open a file but what is tested (not even /proc).
class ScarceDescriptors
{
public:
    explicit ScarceDescriptors(int spare)
    {
        seed = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (seed < 0 || ::getrlimit(RLIMIT_NOFILE, &saved) != 0)
            qFatal("cannot read the descriptor limit");
        // Above every descriptor open now, so that the spare ones lie below it.
        rlimit low = saved;
        low.rlim_cur = rlim_t(highestOpen() + 1 + spare);
        if (low.rlim_cur > saved.rlim_cur || ::setrlimit(RLIMIT_NOFILE, &low) != 0)
            qFatal("cannot lower the descriptor limit");
        for (int fd = ::fcntl(seed, F_DUPFD_CLOEXEC, 0); fd >= 0; fd = ::fcntl(seed, F_DUPFD_CLOEXEC, 0))
            taken.push_back(fd);
        if (errno != EMFILE || taken.size() < std::size_t(spare))
            qFatal("cannot use up the descriptors");
        // Each new descriptor is the lowest free one: the last taken are the highest.
        for (int i = 0; i < spare; ++i) {
            ::close(taken.back());
            taken.pop_back();
        }
    }
    ~ScarceDescriptors()
    {
        for (const int fd : taken)
            ::close(fd);
        ::close(seed);
        ::setrlimit(RLIMIT_NOFILE, &saved);
    }
    Q_DISABLE_COPY_MOVE(ScarceDescriptors)

private:
    static int highestOpen()
    {
        DIR *listing = ::opendir("/proc/self/fd");
        if (!listing)
            qFatal("cannot list the open descriptors");
        int highest = -1;
        while (const dirent *entry = ::readdir(listing)) {
            if (entry->d_name[0] != '.')
                highest = std::max(highest, std::atoi(entry->d_name));
        }
        ::closedir(listing);
        return highest;
    }

    int seed = -1;
    rlimit saved{};
    std::vector<int> taken;
};
