/*
 * The floor of a qvoj-report run: what any program that reads the same input files and
 * writes a report of the same size must do, and nothing more. It reads each file named on
 * its command line once, whole, then writes BYTES bytes (the reads' bytes over and over) to
 * standard output in one stdio write, as qvoj-report writes its output.
 *
 *   report_floor BYTES [FILE...]
 *
 * scripts/bench-report.sh runs it against qvoj-report, run for run.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: report_floor BYTES [FILE...]\n", stderr);
        return 2;
    }
    const size_t bytes = strtoul(argv[1], NULL, 10);
    char* input = NULL;
    size_t used = 0, room = 0;
    for (int i = 2; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            perror(argv[i]);
            return 1;
        }
        for (;;) {
            if (room - used < 65536) {
                room = room * 2 + 65536;
                input = realloc(input, room);
                if (!input)
                    return 1;
            }
            const ssize_t n = read(fd, input + used, room - used);
            if (n < 0) {
                perror(argv[i]);
                return 1;
            }
            if (n == 0)
                break;
            used += (size_t)n;
        }
        close(fd);
    }
    char* out = malloc(bytes ? bytes : 1);
    if (!out)
        return 1;
    memset(out, ' ', bytes);
    for (size_t at = 0; at < bytes && used > 0; at += used)
        memcpy(out + at, input, bytes - at < used ? bytes - at : used);
    if (fwrite(out, 1, bytes, stdout) != bytes || fflush(stdout) != 0) {
        perror("report_floor");
        return 1;
    }
    return 0;
}
