/*
 * Program entry; the exit code is the entry routine's.
 */
#include "runtime/entry.h"

int main() {
    return ostrel::runEntryRoutine();
}
