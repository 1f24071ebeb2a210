# brelix_layer(<target> DIR <folder> [QT] [DEPS <targets>...])
#
# Builds every .cpp directly inside <folder> into a static library named
# <target>. The folder's headers are included as "<folder-name>/Header.h"
# relative to the source root. A folder without sources yields an INTERFACE
# library, so layers can be wired before they hold code.
function(brelix_layer target)
  cmake_parse_arguments(L "QT" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${L_DIR}/*.cpp")
  file(GLOB hdrs CONFIGURE_DEPENDS "${L_DIR}/*.h")
  if(srcs)
    add_library(${target} STATIC ${srcs} ${hdrs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS})
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(L_QT)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS})
  endif()
endfunction()

# brelix_test(<target> DIR <folder> [QT] [DEPS <targets>...])
#
# One GoogleTest program per test folder; every .cpp in it is a test source.
function(brelix_test target)
  cmake_parse_arguments(T "QT" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(T_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen")
  if(BRELIX_SANITIZE)
    list(APPEND env ${BRELIX_SANITIZER_ENV})
  endif()
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "${env}"
    DISCOVERY_TIMEOUT 60)
endfunction()
