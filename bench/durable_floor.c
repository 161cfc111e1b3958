/* The least a durable export can do, as a process: read the dot file, write 2 KiB to a temporary
   file beside the output, flush it, rename it into place and flush the folder. The floor that
   "vexa-glyph export" of one file is measured against.
   Usage: durable_floor DOTFILE OUTPUT */
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    char dots[3072], text[2048], temp[4096], folder[4096];
    int in, out, dir;
    if (argc != 3)
        return 2;
    in = open(argv[1], O_RDONLY);
    if (in < 0 || read(in, dots, sizeof dots) != (ssize_t)sizeof dots)
        return 1;
    close(in);
    memset(text, '0', sizeof text);
    snprintf(temp, sizeof temp, "%s.tmp", argv[2]);
    out = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, text, sizeof text) != (ssize_t)sizeof text || fsync(out) != 0)
        return 1;
    close(out);
    if (rename(temp, argv[2]) != 0)
        return 1;
    snprintf(folder, sizeof folder, "%s", argv[2]);
    dir = open(dirname(folder), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || fsync(dir) != 0)
        return 1;
    close(dir);
    return 0;
}
