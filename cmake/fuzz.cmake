# libFuzzer targets for the readers of outside input, under AddressSanitizer and
# UndefinedBehaviorSanitizer. With PELMAR_FUZZ on, every library of the build is
# instrumented, and each reader registers its target next to its code with one line:
#
#   pelmar_fuzz_target(NAME SOURCE LIBRARY... [MAX_LEN BYTES] [RUNS N])
#
# SOURCE defines LLVMFuzzerTestOneInput; its seeds are the files of seeds/NAME beside it,
# and seeds/NAME.dict, when there is one, is its libFuzzer dictionary.
# MAX_LEN bounds one input (default 4096 bytes); RUNS is the length of the short run that
# `make test` does (default 20000 inputs). Each target gets the CTest test fuzz.NAME (label
# `fuzz`) and a line in fuzz-targets.txt, which scripts/fuzz.sh reads for the long runs.
option(PELMAR_FUZZ "Build the libFuzzer targets of the readers of outside input (clang only)" OFF)

set(PELMAR_FUZZ_ENABLED OFF)
set(PELMAR_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(REMOVE ${PELMAR_FUZZ_LIST})
if(PELMAR_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
  check_cxx_source_compiles("extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }"
                            PELMAR_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(WARNING "PELMAR_FUZZ: the fuzz targets need clang (-DCMAKE_CXX_COMPILER=clang++), "
                    "not ${CMAKE_CXX_COMPILER_ID}: none is built")
  elseif(NOT PELMAR_HAVE_LIBFUZZER)
    message(WARNING "PELMAR_FUZZ: clang cannot link libFuzzer with the sanitizers (Debian: libclang-rt-dev): "
                    "no fuzz target is built")
  else()
    set(PELMAR_FUZZ_ENABLED ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(pelmar-fuzz)
    file(WRITE ${PELMAR_FUZZ_LIST} "")
  endif()
endif()

# Seconds one input may take before libFuzzer reports it as a hang.
set(PELMAR_FUZZ_TIMEOUT 10)

function(pelmar_fuzz_target name source)
  if(NOT PELMAR_FUZZ_ENABLED)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 FUZZ "" "MAX_LEN;RUNS" "")
  if(NOT FUZZ_MAX_LEN)
    set(FUZZ_MAX_LEN 4096)
  endif()
  if(NOT FUZZ_RUNS)
    set(FUZZ_RUNS 20000)
  endif()
  get_filename_component(source_dir ${source} DIRECTORY)
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/${source_dir}/seeds/${name})
  if(NOT IS_DIRECTORY ${seeds})
    message(FATAL_ERROR "fuzz target ${name}: no seeds in ${seeds}")
  endif()
  set(target ${name}_fuzz)
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${FUZZ_UNPARSED_ARGUMENTS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(pelmar-fuzz ${target})
  file(GLOB seed_files CONFIGURE_DEPENDS ${seeds}/*)
  list(JOIN seed_files "," seed_list)
  set(limits -max_len=${FUZZ_MAX_LEN} -timeout=${PELMAR_FUZZ_TIMEOUT} -rss_limit_mb=2048)
  if(EXISTS ${seeds}.dict)
    list(APPEND limits -dict=${seeds}.dict)
  endif()
  # The short run: the seeds and RUNS inputs made from them, kept in memory only.
  add_test(NAME fuzz.${name}
           COMMAND ${target} ${limits} -runs=${FUZZ_RUNS} -print_final_stats=1 -seed_inputs=${seed_list}
                   -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}-)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  list(JOIN limits " " limit_words)
  file(APPEND ${PELMAR_FUZZ_LIST} "${name} ${CMAKE_BINARY_DIR}/fuzz/${target} ${seeds} ${limit_words}\n")
endfunction()
