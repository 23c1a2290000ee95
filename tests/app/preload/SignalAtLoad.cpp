// Loaded ahead of the program's libraries (LD_PRELOAD): while the libraries start, before the program's main,
// the process sends itself the signal VELTO_TEST_SIGNAL_AT_LOAD names, as a logout or a `kill` that comes
// the moment the program was started does.
#include <csignal>
#include <cstdlib>
#include <unistd.h>

[[gnu::constructor]] static void signalAtLoad() {
    if (const char* number = std::getenv("VELTO_TEST_SIGNAL_AT_LOAD")) ::kill(::getpid(), std::atoi(number));
}
