/* The floor of heatcap's whole run: makes the system calls of the
   all-periods run on the 20-entry list (bench/floor_calls.inc, traced from
   the real run by bench/make-floor), in order, with the same arguments,
   sizes and bytes, and computes nothing. Started like heatcap, in the run
   folder with the answers on standard input.

   A call whose result differs from the traced one (a file missing, a read
   of another size) ends the program with status 1, so that a floor that did
   less than the run is never measured. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

enum call_kind {
  CALL_OPEN,
  CALL_READ,
  CALL_PREAD,
  CALL_WRITE,
  CALL_LSEEK,
  CALL_FTRUNCATE,
  CALL_CLOSE,
  CALL_FSTAT,
  CALL_STAT,
  CALL_FCNTL,
  CALL_TERMINAL_TEST,
  CALL_SIGNAL,
  CALL_EXIT
};

struct floor_call {
  enum call_kind kind;
  int fd;            /* as traced; mapped to the descriptor opened here */
  const char *path;  /* CALL_OPEN, CALL_STAT */
  int flags;         /* open, fstatat and fcntl flags; 1 = ignore the signal */
  int mode;          /* CALL_OPEN */
  long count;        /* bytes to read or write */
  long offset;       /* lseek, pread, ftruncate */
  int how;           /* lseek whence, fcntl command, signal number */
  const char *bytes; /* CALL_WRITE */
  long result;       /* the traced result; the exit status for CALL_EXIT */
};

#include "floor_calls.inc"

enum { kMaxDescriptors = 64, kBufferSize = 1 << 16 };

static int descriptors[kMaxDescriptors];
static char buffer[kBufferSize];

static int descriptor(int traced) {
  return traced >= 0 && traced < kMaxDescriptors && descriptors[traced] >= 0 ? descriptors[traced] : traced;
}

/* Same outcome as traced: equal for counts and offsets, the same sign for
   the rest (an fd number or a failure). */
static int same(long got, long traced, int exact) { return exact ? got == traced : (got < 0) == (traced < 0); }

int main(void) {
  for (int i = 0; i < kMaxDescriptors; ++i) descriptors[i] = -1;
  const size_t calls = sizeof floor_calls / sizeof floor_calls[0];
  for (size_t i = 0; i < calls; ++i) {
    const struct floor_call *call = &floor_calls[i];
    const int fd = descriptor(call->fd);
    long got = 0;
    int exact = 1;
    switch (call->kind) {
      case CALL_OPEN:
        got = openat(AT_FDCWD, call->path, call->flags, call->mode);
        if (got >= 0 && call->result >= 0 && call->result < kMaxDescriptors) descriptors[call->result] = (int)got;
        exact = 0;
        break;
      case CALL_READ:
        got = read(fd, buffer, call->count < kBufferSize ? (size_t)call->count : kBufferSize);
        break;
      case CALL_PREAD:
        got = pread(fd, buffer, call->count < kBufferSize ? (size_t)call->count : kBufferSize, call->offset);
        break;
      case CALL_WRITE:
        got = write(fd, call->bytes, (size_t)call->count);
        break;
      case CALL_LSEEK:
        got = lseek(fd, call->offset, call->how);
        break;
      case CALL_FTRUNCATE:
        got = ftruncate(fd, call->offset);
        break;
      case CALL_CLOSE:
        got = close(fd);
        if (call->fd >= 0 && call->fd < kMaxDescriptors) descriptors[call->fd] = -1;
        break;
      case CALL_FSTAT: {
        struct stat status;
        got = fstat(fd, &status);
        break;
      }
      case CALL_STAT: {
        struct stat status;
        got = fstatat(AT_FDCWD, call->path, &status, call->flags);
        break;
      }
      case CALL_FCNTL:
        got = fcntl(fd, call->how, call->flags);
        exact = 0;
        break;
      case CALL_TERMINAL_TEST: {
        struct termios settings;
        got = ioctl(fd, TCGETS, &settings);
        exact = 0;
        break;
      }
      case CALL_SIGNAL: {
        struct sigaction action = {0};
        action.sa_handler = call->flags ? SIG_IGN : SIG_DFL;
        got = sigaction(call->how, &action, NULL);
        break;
      }
      case CALL_EXIT:
        _exit((int)call->result);
    }
    if (!same(got, call->result, exact)) {
      fprintf(stderr, "floor: call %zu gave %ld, traced %ld\n", i, got, call->result);
      return 1;
    }
  }
  return 0;
}
