/* Whole-process timing: runs each program RUNS times, interleaved (every round runs all of
 * them, in an order that rotates each round), with standard input opened afresh from a file
 * and standard output on /dev/null. Prints per program the median, 10th and 90th percentile
 * wall time from spawn to reaped, the mean user and system CPU time, the mean number of
 * minor page faults, and the ratio of its median to the last program's (the floor). (Peak
 * memory of a native program is not taken from here: a spawned child's maximum resident size
 * counts the image it was spawned from. Under an emulator the largest maximum resident size
 * over the runs is printed too; it is mostly the emulator's own.)
 *
 *   runner RUNS WARMUP STDIN_FILE NAME=PATH[@INPUT]...
 * where @INPUT gives that program a standard input of its own instead of STDIN_FILE. With
 * RUNNER_EMULATOR set (to wine, say), each program runs under it: EMULATOR PATH. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { maxPrograms = 8 };

struct Program {
    const char* name;
    char* path;
    const char* input;
    double* seconds;
    long minorFaults;                  /* summed over the timed runs */
    double userSeconds, systemSeconds; /* summed over the timed runs */
    long peakKilobytes;                /* the largest maximum resident size of a timed run */
    int failures;
};

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* One run: the wall time, or a negative number when the run did not end with status 0. */
static double runOnce(struct Program* program, int timed) {
    const char* input = program->input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* emulator = getenv("RUNNER_EMULATOR");
    char* direct[] = {program->path, NULL};
    char* emulated[] = {emulator, program->path, NULL};
    char** argv = emulator != NULL ? emulated : direct;
    const double start = now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, NULL, argv, environ) != 0) {
        perror(program->path);
        exit(2);
    }
    int status;
    struct rusage usage;
    wait4(pid, &status, 0, &usage);
    const double elapsed = now() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (timed) {
        program->minorFaults += usage.ru_minflt;
        program->userSeconds +=
            (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec * 1e-6;
        program->systemSeconds +=
            (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec * 1e-6;
        if (usage.ru_maxrss > program->peakKilobytes) {
            program->peakKilobytes = usage.ru_maxrss;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1.0;
}

static int byValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double quantile(const double* sorted, int count, double q) {
    return sorted[(int)(q * (count - 1) + 0.5)];
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s RUNS WARMUP STDIN_FILE NAME=PATH[@INPUT]...\n", argv[0]);
        return 2;
    }
    const int runs = atoi(argv[1]);
    const int warmup = atoi(argv[2]);
    const char* input = argv[3];
    struct Program programs[maxPrograms];
    int count = 0;
    for (int i = 4; i < argc && count < maxPrograms; ++i, ++count) {
        char* equals = strchr(argv[i], '=');
        if (equals == NULL) {
            fprintf(stderr, "%s: expected NAME=PATH\n", argv[i]);
            return 2;
        }
        *equals = '\0';
        char* at = strchr(equals + 1, '@');
        if (at != NULL) {
            *at = '\0';
        }
        programs[count] = (struct Program){.name = argv[i],
                                           .path = equals + 1,
                                           .input = at != NULL ? at + 1 : input,
                                           .seconds = calloc((size_t)runs, sizeof(double))};
    }
    for (int round = -warmup; round < runs; ++round) {
        for (int k = 0; k < count; ++k) {
            const int index = (k + (round < 0 ? 0 : round)) % count;
            const double t = runOnce(&programs[index], round >= 0);
            if (round >= 0) {
                programs[index].seconds[round] = t;
                programs[index].failures += t < 0;
            }
        }
    }
    double floorMedian = 0;
    double medians[maxPrograms];
    for (int i = 0; i < count; ++i) {
        qsort(programs[i].seconds, (size_t)runs, sizeof(double), byValue);
        medians[i] = quantile(programs[i].seconds, runs, 0.5);
    }
    floorMedian = medians[count - 1];
    const int emulated = getenv("RUNNER_EMULATOR") != NULL;
    printf("%-22s %11s %10s %10s %9s %9s %7s %7s%s\n", "program", "median us", "p10 us", "p90 us",
           "user us", "system us", "faults", "ratio", emulated ? "  peak kB" : "");
    for (int i = 0; i < count; ++i) {
        const double* s = programs[i].seconds;
        printf("%-22s %11.1f %10.1f %10.1f %9.1f %9.1f %7.1f %7.3f", programs[i].name,
               medians[i] * 1e6, quantile(s, runs, 0.1) * 1e6, quantile(s, runs, 0.9) * 1e6,
               programs[i].userSeconds / runs * 1e6, programs[i].systemSeconds / runs * 1e6,
               (double)programs[i].minorFaults / runs, medians[i] / floorMedian);
        if (emulated) {
            printf(" %8ld", programs[i].peakKilobytes);
        }
        printf("%s\n", programs[i].failures ? "  (some runs failed)" : "");
    }
    return 0;
}
