// AddressSanitizer settings every fuzz target starts with (ASAN_OPTIONS still overrides them).
// Freed memory waits in a quarantine so that late uses are caught. At its default size of 256 MB
// the resident memory of fuzz_lws passed 1.9 GB within half an hour of fuzzing (about 120 MB with
// no quarantine) and kept climbing towards libFuzzer's 2 GB limit, which would have ended a long
// campaign with a false finding; at 32 MB the same corpus stays near 0.55 GB. That still holds many
// inputs' worth of freed memory, and idle pages go back to the system.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32:allocator_release_to_os_interval_ms=1000";
}
