# Warnings for our own code only; library headers come in as SYSTEM.
add_library(bs_warnings INTERFACE)
target_compile_options(bs_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
option(BS_WERROR "Treat warnings in our own code as errors" ON)
if(BS_WERROR)
  target_compile_options(bs_warnings INTERFACE -Werror)
endif()

# bs_module(<name> [DEPS targets...] [EXCLUDE files...])
# A static library from every .cpp under the calling folder (recursively).
# Headers are included by their path under src/ ("platform/core/GameObject.h"),
# but each module gets an include root of its own that holds only its folder
# (a symlink under the build tree). A module therefore sees its own headers and
# those of the modules it links, nothing else: a wrong include fails to compile.
function(bs_module name)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT srcs)
    # A module still without sources stays a real library, so PRIVATE links work.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE bs_warnings)
endfunction()

# bs_test_dir(<name> DEPS targets...)
# One gtest binary per tests/ folder, every .cpp in it.
function(bs_test_dir name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} bs_testsupport GTest::gtest_main GTest::gmock bs_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
