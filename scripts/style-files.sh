# Shared by format.sh and check-style.sh: the clang-format to use and the files it covers.
# Sourced, not run.

# The version the configuration was tuned with; another may lay the same code out differently.
clang_format="$(command -v clang-format-14 || command -v clang-format)"

# Prints, NUL-separated, the files given, or else every tracked C++ source of ours.
style_files()
{
    if [ $# -gt 0 ]; then
        printf '%s\0' "$@"
    else
        git -C "$root" ls-files -z --full-name -- \
            'source/*.cpp' 'source/*.h' 'tests/*.cpp' 'tests/*.h' \
            'tools/*.cpp' 'tools/*.h' 'bench/*.cpp' 'bench/*.h' \
            | sed -z "s|^|$root/|"
    fi
}
