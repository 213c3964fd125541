// flush_cost FILE RUNS: what forcing one added line to the disk costs, as
// an add does before it says the word is saved.  Each run appends a line
// to FILE, times the flush alone, then takes the line back (untimed).
// Prints the median and the range of the flushes in microseconds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static double now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

int main(int argc, char **argv)
{
    if (argc != 3 || atoi(argv[2]) <= 0) {
        fprintf(stderr, "usage: flush_cost FILE RUNS\n");
        return 2;
    }
    int fd = open(argv[1], O_RDWR | O_APPEND);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    static const char LINE[] = "FLUSHCOST\r\n";
    std::vector<double> times;
    for (int run = 0; run < atoi(argv[2]); run++) {
        if (write(fd, LINE, sizeof LINE - 1) != (ssize_t)(sizeof LINE - 1)) {
            perror("write");
            return 1;
        }
        double start = now_us();
        if (fdatasync(fd) != 0) {
            perror("fdatasync");
            return 1;
        }
        times.push_back(now_us() - start);
        if (ftruncate(fd, st.st_size) != 0 || fdatasync(fd) != 0) {
            perror("ftruncate");
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    printf("%.0f %.0f %.0f\n", times[times.size() / 2], times.front(), times.back());
    return 0;
}
