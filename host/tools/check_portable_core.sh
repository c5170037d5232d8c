#!/usr/bin/env bash
# The host's core must build on every system the desktop program is made for, Windows among
# them, where only a platform back end changes. Checks, without building for Windows:
#   - each core file includes only the C++ standard library, Brotli and the core's own headers
#     (no toolkit header such as GTK's, no POSIX-only header such as <pthread.h>);
#   - each core source compiles alone in strict C++20, warnings as errors, with no include path
#     but the core's own folder and Brotli's.
#
#   check_portable_core.sh CORE_DIR CXX [EXTRA_FLAGS...]
# EXTRA_FLAGS are the core's build definitions (-D...) and Brotli's include path, if any.
set -uo pipefail
core=${1:?core folder}
cxx=${2:?C++ compiler}
shift 2

standard=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
 cinttypes climits clocale cmath compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
 cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem format
 forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
 limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
 ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
 stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
 unordered_map unordered_set utility valarray variant vector version "
standard=${standard//$'\n'/ }

failed=0
fail() {
  echo "check_portable_core: $*" >&2
  failed=1
}

shopt -s nullglob
sources=("$core"/*.cpp)
headers=("$core"/*.h)
((${#sources[@]})) || fail "no source in $core"

for file in "${sources[@]}" "${headers[@]}"; do
  while IFS=: read -r line text; do
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
      name=${BASH_REMATCH[1]}
      [[ $standard == *" $name "* || $name == brotli/* ]] ||
        fail "$file:$line: <$name> is neither the C++ standard library nor Brotli"
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      name=${BASH_REMATCH[1]}
      [[ $name != */* && -f $core/$name ]] || fail "$file:$line: \"$name\" is not a header of the core"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
done

for file in "${sources[@]}"; do
  "$cxx" -std=c++20 -Wall -Wextra -Werror -pedantic -O2 -I"$core" "$@" -c "$file" -o /dev/null ||
    fail "$file does not compile as portable C++20"
done

((failed == 0)) && echo "check_portable_core: ${#sources[@]} sources and ${#headers[@]} headers are portable"
exit "$failed"
