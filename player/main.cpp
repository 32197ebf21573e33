/*
 * Hands the command line straight to runEntryRoutine and exits with its result.
 */
#include "player/entry.h"

int main(int argc, char** argv) {
    return ostrel::runEntryRoutine(argc, argv);
}
