# race_warnings(target): the project's warning and sanitizer flags.
function(race_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(RACE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(RACE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "RACE_FUZZ needs clang (the fuzz preset sets it)")
  endif()
  # clang 14 cannot emit the function sanitizer's checks for coroutines next to the fuzzer's
  # counters ("Cannot represent a difference across sections"), so that one check is left out.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(RACE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# race_module(name DIR dir DEPS ...): a static library of every .cpp under dir.
function(race_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A module still being started has no sources yet: keep the target so its CMakeLists works.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${srcs} "// no sources yet\n")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  race_flags(${name})
endfunction()

# race_tests(name DIR dir DEPS ...): one GoogleTest binary of every .cpp under tests/<dir>.
function(race_tests name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock httplib_deps)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    RACE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    RACE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  race_flags(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
include(GoogleTest)
