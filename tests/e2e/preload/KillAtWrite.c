// Preloaded into the program by the store's kill tests: counts every write and every sync the program
// makes to a file inside one folder, and kills the program with SIGKILL just before the chosen one.
//   BOP42_WRITES_IN=DIR      the folder whose files are counted (an absolute path without links)
//   BOP42_WRITES_LOG=FILE    one line per counted call: "N call path", and "killed N" before the kill
//   BOP42_KILL_AT_WRITE=N    the counted call to kill the program at (none when unset or 0)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static atomic_long counted;

static void note(const char* line) {
    const char* log = getenv("BOP42_WRITES_LOG");
    if (!log) return;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    syscall(SYS_write, fd, line, strlen(line));
    syscall(SYS_close, fd);
}

// Counts the call when `fd` is a file in the watched folder, and kills the program when it is the chosen one.
static void count(int fd, const char* call) {
    const char* dir = getenv("BOP42_WRITES_IN");
    if (!dir || !*dir) return;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = '\0';
    size_t len = strlen(dir);
    if (strncmp(path, dir, len) != 0 || path[len] != '/') return;

    long number = atomic_fetch_add(&counted, 1) + 1;
    char line[4200];
    snprintf(line, sizeof line, "%ld %s %s\n", number, call, path);
    note(line);
    const char* at = getenv("BOP42_KILL_AT_WRITE");
    if (at && atol(at) == number) {
        snprintf(line, sizeof line, "killed %ld\n", number);
        note(line);
        raise(SIGKILL);
    }
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buf, size_t size) {
    count(fd, "write");
    return NEXT(write)(fd, buf, size);
}

ssize_t pwrite(int fd, const void* buf, size_t size, off_t offset) {
    count(fd, "pwrite");
    return NEXT(pwrite)(fd, buf, size, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t size, off64_t offset) {
    count(fd, "pwrite64");
    return NEXT(pwrite64)(fd, buf, size, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count_) {
    count(fd, "writev");
    return NEXT(writev)(fd, iov, count_);
}

int fsync(int fd) {
    count(fd, "fsync");
    return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
    count(fd, "fdatasync");
    return NEXT(fdatasync)(fd);
}
