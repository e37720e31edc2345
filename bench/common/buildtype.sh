# Sourced by the benchmark drivers: prints the build type of a build folder as its CMake cache
# has it, with the compiler flags of that type, so that every result says what it measured.
build_type() { # BUILD_DIR
  bt_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null)
  bt_upper=$(echo "${bt_type:-none}" | tr '[:lower:]' '[:upper:]')
  bt_flags=$(sed -n "s/^CMAKE_CXX_FLAGS_$bt_upper:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null)
  echo "build type: ${bt_type:-unknown}${bt_flags:+ ($bt_flags)}"
}
