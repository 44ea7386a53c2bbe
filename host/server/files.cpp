// files.cpp - file lookup (fnd1st): size and DOS packed date and time of a file.
#include "host/server/core.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

extern "C" int fnd1st(struct fndblk *fb, const char *path, int attr) {
    if (!fb || !path) return 0;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    struct tm tm;
    time_t t = st.st_mtime;
    localtime_r(&t, &tm);
    fb->size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    fb->date = dos_pack_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    fb->time = dos_pack_time(tm.tm_hour, tm.tm_min, tm.tm_sec); // 2-second steps
    const char *base = std::strrchr(path, '/');
    stzcpy(fb->name, base ? base + 1 : path, sizeof fb->name);
    return 1;
}
