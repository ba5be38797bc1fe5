# Sourced by the build scripts: cmake_generator DIR prints the generator option for a build
# folder: Ninja (which builds with less overhead than make) when it is installed and the folder
# is new; nothing for a folder that exists, which keeps the generator it was made with.
cmake_generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    echo "-GNinja"
  fi
}
