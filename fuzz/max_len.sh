# The largest input each fuzz target is given (libFuzzer's -max_len), sourced by scripts/fuzz.sh
# and scripts/test.sh. Each fits the small valid files of its format that reach every branch of
# its reader with room to grow; a larger limit only slows each execution down, and large real
# content is timed by the benchmarks instead.
fuzz_max_len() { # fuzz_max_len TARGET: prints the target's limit in bytes
    case "$1" in
    fuzz_script) echo 2048 ;;   # a script of a few dozen commands
    fuzz_lws) echo 4096 ;;      # a scene of a few items and motions
    fuzz_lwo) echo 4096 ;;      # an object of a few polygons, surfaces, clips and envelopes
    fuzz_fix) echo 4096 ;;      # objects and scenes alike
    fuzz_mdd) echo 1024 ;;      # a cache of a few frames of a few points
    fuzz_image) echo 4096 ;;    # pictures of 8 by 8 pixels in every file type and pixel layout
    fuzz_sound) echo 8192 ;;    # a module of one short pattern and its sample, or a short sample
    fuzz_vfs_mount) echo 8192 ;; # a datafile of a small show, stored and compressed
    fuzz_load_path) echo 8192 ;; # the same, loaded as the player loads it
    *) echo 4096 ;;
    esac
}
