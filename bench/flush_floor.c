/* A batch written one flush a file: every regular file of FROM copied into TO as a durable save
   writes a file on its own (a temporary file beside it, written, flushed, renamed into place),
   then TO flushed once. The floor a batch that flushes once is measured against.
   Usage: flush_floor FROM TO */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    DIR *from;
    struct dirent *entry;
    int to;
    static char data[1 << 20];
    if (argc != 3 || !(from = opendir(argv[1]))
        || (to = open(argv[2], O_RDONLY | O_DIRECTORY)) < 0) {
        fprintf(stderr, "usage: flush_floor FROM TO\n");
        return 2;
    }
    while ((entry = readdir(from)) != NULL) {
        int in, out;
        ssize_t n;
        if (entry->d_type != DT_REG)
            continue;
        in = openat(dirfd(from), entry->d_name, O_RDONLY);
        n = in < 0 ? -1 : read(in, data, sizeof data);
        out = openat(to, ".flush-floor.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (n < 0 || out < 0 || write(out, data, (size_t)n) != n || fsync(out) != 0
            || close(out) != 0 || renameat(to, ".flush-floor.tmp", to, entry->d_name) != 0) {
            perror(entry->d_name);
            return 1;
        }
        close(in);
    }
    closedir(from);
    return fsync(to) == 0 ? 0 : 1;
}
