# Sanitizer builds. Each wants a build directory of its own.
#
# BRELIX_SANITIZE: every library, test and program with AddressSanitizer
# (LeakSanitizer included) and UndefinedBehaviorSanitizer; any report ends
# the program with a failure, so CTest fails the test. Works with gcc and
# clang.
#
# BRELIX_FUZZ: the libraries are instrumented for libFuzzer and the targets
# in tests/fuzz become libFuzzer programs (clang only). Build them with
#   cmake --build <dir> --target fuzz_targets
set(BRELIX_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/lsan.supp")
set(BRELIX_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${BRELIX_LSAN_SUPPRESSIONS}:print_suppressions=0")

set(brelix_ubsan_checks undefined,float-cast-overflow)

if(BRELIX_SANITIZE AND BRELIX_FUZZ)
  message(FATAL_ERROR "BRELIX_SANITIZE and BRELIX_FUZZ want separate build directories")
endif()

if(BRELIX_SANITIZE)
  add_compile_options(-fsanitize=address,${brelix_ubsan_checks} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,${brelix_ubsan_checks})
endif()

if(BRELIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRELIX_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,${brelix_ubsan_checks}
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,${brelix_ubsan_checks})
endif()
