// audit.cpp - the host's audit log: operator alerts (shocst), host events and the fatal stop.
#include "host/server/core.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zvhost {

namespace {

void stamp(char *out, size_t n) {
    int64_t secs = localUs() / 1000000;
    int y, mo, d;
    zv_civil_from_days(secs / 86400, &y, &mo, &d);
    int64_t r = secs % 86400;
    std::snprintf(out, n, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, static_cast<int>(r / 3600),
                  static_cast<int>(r / 60 % 60), static_cast<int>(r % 60));
}

void record(const char *kind, const char *text) {
    if (H.keepAlerts) H.alerts.push_back(std::string(kind) + ": " + text);
    if (!H.audit) return;
    char when[32];
    stamp(when, sizeof when);
    std::fprintf(H.audit, "%s %s: %s\n", when, kind, text);
    std::fflush(H.audit);
}

} // namespace

// The audit log is the host's own: readable by its owner only, whatever the umask.
void openAudit(const std::string &path) {
    if (H.audit) std::fclose(H.audit);
    H.audit = nullptr;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (fchmod(fd, 0600) != 0) { /* a file of another owner keeps its mode */ }
    H.audit = fdopen(fd, "a");
    if (!H.audit) close(fd);
}

void auditf(const char *fmt, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    record("HOST", text);
}

} // namespace zvhost

using namespace zvhost;

extern "C" void shocst(const char *title, const char *detailfmt, ...) {
    char detail[1024];
    va_list ap;
    va_start(ap, detailfmt);
    std::vsnprintf(detail, sizeof detail, detailfmt ? detailfmt : "", ap);
    va_end(ap);
    char text[1200];
    std::snprintf(text, sizeof text, "%s: %s", title ? title : "", detail);
    record("ALERT", text);
}

// Fatal stop: the text goes to the audit log and to standard error; every caller is told in one
// line and the host's records of them are saved, as far as that still works; then the process
// ends with its own exit status. A stop during that farewell ends at once.
extern "C" void catastro(const char *fmt, ...) {
    static bool stopping = false;
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", ap);
    va_end(ap);
    record("FATAL", text);
    char line[1100];
    int n = std::snprintf(line, sizeof line, "zvhost: fatal: %s\n", text);
    if (n > 0) {
        ssize_t w = write(2, line, std::strlen(line));
        (void)w;
    }
    if (!stopping) {
        stopping = true;
        fatalFarewell();
    }
    _exit(kCatastroExit);
}
