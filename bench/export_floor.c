/* The least a durable export can do, as one process over any number of dot files: read each,
   format the C array that "vexa-glyph export" writes (the same bytes, checked by the bench),
   write it to a temporary file beside the output, flush it, rename it into place; then flush
   each folder once. The floor that one-file and batch exports are measured against.
   With --checked (files in the working folder), it also makes the system calls of the checks
   that vexa-glyph makes of each output, the same calls in the same order: before any write, each
   input looked at and each output looked at (not following a link) and asked about for write
   permission; at each write, the output looked at and asked about again, signals held while the
   temporary file is made under a name no earlier run used, and the output's extended attributes
   listed.
   Usage: export_floor [--checked] FILE.L32... */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <stdio.h>
#include <string.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

/* The editor's sixteen colours (0xRRGGBB as the file holds them) and their codes. */
static const struct {
    unsigned rgb;
    const char *code;
} kCodes[] = {{0x000000, "0"}, {0x808080, "1"}, {0xC0C0C0, "2"}, {0xFFFFFF, "3"},
    {0xFF00FF, "4"}, {0x800080, "5"}, {0x000080, "6"}, {0x0000FF, "7"}, {0x00FFFF, "8"},
    {0x00FF00, "9"}, {0x008000, "'A'"}, {0x808000, "'B'"}, {0xFF0000, "'C'"}, {0x800000, "'D'"},
    {0xFFFF00, "'E'"}, {0x008080, "'G'"}};

static const char *codeOf(unsigned rgb)
{
    size_t i;
    for (i = 0; i < sizeof kCodes / sizeof kCodes[0]; ++i)
        if (kCodes[i].rgb == rgb)
            return kCodes[i].code;
    return "0";
}

#ifndef SYS_listxattrat
#define SYS_listxattrat 465
#endif

/* The output's name for an input in the working folder: NAME.L32 -> NAME.C32. */
static void outputOf(const char *input, char *out, size_t size)
{
    snprintf(out, size, "%.*s.C32", (int)(strlen(input) - 4), input);
}

int main(int argc, char **argv)
{
    static char dots[3072], text[8192], out[4096], temp[4096], folder[4096], last[4096] = "";
    int i, first = 1, checked = 0, here = -1;
    unsigned serial = 0;
    struct stat st;
    sigset_t all, before;
    if (argc > 1 && strcmp(argv[1], "--checked") == 0) {
        checked = 1;
        first = 2;
        serial = (unsigned)getpid() ^ (unsigned)time(NULL);
        sigfillset(&all);
        here = open(".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (here < 0)
            return 1;
        for (i = first; i < argc; ++i)
            if (stat(argv[i], &st) != 0)
                return 1;
        for (i = first; i < argc; ++i) {
            outputOf(argv[i], out, sizeof out);
            if (fstatat(here, out, &st, AT_SYMLINK_NOFOLLOW) == 0 && faccessat(here, out, W_OK, 0) != 0)
                return 1;
        }
    }
    for (i = first; i < argc; ++i) {
        const char *path = argv[i], *slash = strrchr(path, '/'), *name = slash ? slash + 1 : path;
        const size_t stem = strlen(path) - 4, nameLength = strlen(name) - 4;
        size_t length = 0, k;
        int in = open(path, O_RDONLY), fd;
        if (in < 0 || (checked && (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)))
            || read(in, dots, sizeof dots) != (ssize_t)sizeof dots)
            return 1;
        close(in);
        length = (size_t)snprintf(text, sizeof text, "unsigned char %.*s[]={\r\n", (int)nameLength, name);
        for (k = 0; k < 1024; ++k) {
            const unsigned rgb = (unsigned)(unsigned char)dots[3 * k] << 16
                | (unsigned)(unsigned char)dots[3 * k + 1] << 8 | (unsigned char)dots[3 * k + 2];
            const char *code = codeOf(rgb), *end = k == 1023 ? "};\r\n" : k % 32 == 31 ? ",\r\n" : ",";
            memcpy(text + length, code, strlen(code));
            length += strlen(code);
            memcpy(text + length, end, strlen(end));
            length += strlen(end);
        }
        snprintf(out, sizeof out, "%.*s.C32", (int)stem, path);
        if (checked) {
            const int exists = fstatat(here, out, &st, AT_SYMLINK_NOFOLLOW) == 0;
            if (exists && faccessat(here, out, W_OK, 0) != 0)
                return 1;
            /* a name no earlier run used, as vexa-glyph's random ones */
            serial = serial * 1103515245u + 12345u;
            snprintf(temp, sizeof temp, ".%.4000s.tmp-%08x", out, serial);
            pthread_sigmask(SIG_BLOCK, &all, &before);
            fd = openat(here, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            pthread_sigmask(SIG_SETMASK, &before, NULL);
            if (fd < 0 || (exists && syscall(SYS_listxattrat, here, out, AT_SYMLINK_NOFOLLOW, NULL, 0) < 0)
                || pwrite(fd, text, length, 0) != (ssize_t)length || fsync(fd) != 0)
                return 1;
            close(fd);
            if (renameat(here, temp, here, out) != 0)
                return 1;
            continue;
        }
        snprintf(temp, sizeof temp, "%.*s.%.*s.C32.tmp", (int)(name - path), path, (int)nameLength, name);
        fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || write(fd, text, length) != (ssize_t)length || fsync(fd) != 0)
            return 1;
        close(fd);
        if (rename(temp, out) != 0)
            return 1;
        snprintf(folder, sizeof folder, "%.*s", slash ? (int)(slash - path) : 1, slash ? path : ".");
        if (strcmp(folder, last) != 0) {
            /* a new folder: the last one is flushed now, this one at the end or when it changes */
            if (last[0]) {
                int dir = open(last, O_RDONLY | O_DIRECTORY);
                if (dir < 0 || fsync(dir) != 0)
                    return 1;
                close(dir);
            }
            strcpy(last, folder);
        }
    }
    if (checked)
        return fsync(here) != 0;
    if (last[0]) {
        int dir = open(last, O_RDONLY | O_DIRECTORY);
        if (dir < 0 || fsync(dir) != 0)
            return 1;
        close(dir);
    }
    return 0;
}
