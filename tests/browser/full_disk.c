// A disk that fills up when a test says so, preloaded into the program
// (LD_PRELOAD) by a browser test. While the file named by CORVANE_FULL_DISK
// exists, a write that would make a regular file under CORVANE_FULL_DISK_DIR
// longer fails with ENOSPC, as on a full filesystem; writes within a file's
// length, the log's index, and every other file, socket and pipe go through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Whether writing count bytes at offset (-1: where the file stands) on fd
// needs room the disk has not got. The caller's errno is kept.
static int refused(int fd, off_t offset, off_t count) {
    const char* flag = getenv("CORVANE_FULL_DISK");
    const char* dir = getenv("CORVANE_FULL_DISK_DIR");
    if (!flag || !dir) return 0;
    const int saved = errno;
    const int full = access(flag, F_OK) == 0;
    errno = saved;
    if (!full) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    if (offset < 0) offset = (fcntl(fd, F_GETFL) & O_APPEND) ? st.st_size : lseek(fd, 0, SEEK_CUR);
    if (offset + count <= st.st_size) return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    const size_t len = strlen(dir);
    if (strncmp(path, dir, len) != 0 || (path[len] != '/' && path[len] != '\0')) return 0;
    // The log's index is shared memory kept in a file of a few pages: it may grow.
    return n < 4 || strcmp(path + n - 4, "-shm") != 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    if (refused(fd, offset, (off_t)count)) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(pwrite)(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
    if (refused(fd, (off_t)offset, (off_t)count)) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(pwrite64)(fd, buf, count, offset);
}

ssize_t write(int fd, const void* buf, size_t count) {
    if (refused(fd, -1, (off_t)count)) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(write)(fd, buf, count);
}

int posix_fallocate(int fd, off_t offset, off_t len) {
    if (refused(fd, offset, len)) return ENOSPC;
    return NEXT(posix_fallocate)(fd, offset, len);
}

int fallocate(int fd, int mode, off_t offset, off_t len) {
    if (refused(fd, offset, len)) {
        errno = ENOSPC;
        return -1;
    }
    return NEXT(fallocate)(fd, mode, offset, len);
}
