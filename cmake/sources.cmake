# Source lists of the two editions. Shared sources are compiled once; game
# sources (the 68000 program, the host shell, the extended edition) are compiled
# once for dustmoor and once for dustmoor-arcade with DUSTMOOR_ARCADE=1, except
# those that do not depend on the edition (dustmoor_edition_free_sources),
# which are compiled once for both.
set_property(GLOBAL PROPERTY DUSTMOOR_SHARED_SOURCES "")
set_property(GLOBAL PROPERTY DUSTMOOR_GAME_SOURCES "")
set_property(GLOBAL PROPERTY DUSTMOOR_EXTENDED_SOURCES "")

function(dustmoor_shared_sources)
  foreach(file IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY DUSTMOOR_SHARED_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
endfunction()

function(dustmoor_game_sources)
  foreach(file IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY DUSTMOOR_GAME_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
endfunction()

# Sources only the extended edition links.
function(dustmoor_extended_sources)
  foreach(file IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY DUSTMOOR_EXTENDED_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
endfunction()

# What one file says of the edition: whether it names DUSTMOOR_ARCADE or has an
# #include "..." that is found neither beside it nor from the project's root
# (names_result), and the project files it includes (includes_result). Kept in
# global properties: each file is read once.
function(dustmoor_file_facts file names_result includes_result)
  get_property(known GLOBAL PROPERTY "DUSTMOOR_NAMES_EDITION_${file}" SET)
  if(NOT known)
    set(names FALSE)
    set(includes "")
    file(STRINGS "${file}" lines REGEX "DUSTMOOR_ARCADE|^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(folder "${file}" DIRECTORY)
    foreach(line IN LISTS lines)
      if(line MATCHES "DUSTMOOR_ARCADE")
        set(names TRUE)
        break()
      endif()
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        continue() # the rest of a line cut at a semicolon
      endif()
      set(name "${CMAKE_MATCH_1}")
      set(found "")
      foreach(base "${folder}" "${PROJECT_SOURCE_DIR}")
        if(EXISTS "${base}/${name}")
          get_filename_component(found "${base}/${name}" ABSOLUTE)
          break()
        endif()
      endforeach()
      if(found STREQUAL "")
        set(names TRUE)
        break()
      endif()
      list(APPEND includes "${found}")
    endforeach()
    set_property(GLOBAL PROPERTY "DUSTMOOR_NAMES_EDITION_${file}" ${names})
    set_property(GLOBAL PROPERTY "DUSTMOOR_INCLUDES_${file}" "${includes}")
  endif()
  get_property(names GLOBAL PROPERTY "DUSTMOOR_NAMES_EDITION_${file}")
  get_property(includes GLOBAL PROPERTY "DUSTMOOR_INCLUDES_${file}")
  set(${names_result} ${names} PARENT_SCOPE)
  set(${includes_result} "${includes}" PARENT_SCOPE)
endfunction()

# Whether a source or any file it includes, however deep, names the edition.
function(dustmoor_names_edition source result)
  set(pending "${source}")
  set(seen "${source}")
  while(pending)
    list(POP_FRONT pending file)
    dustmoor_file_facts("${file}" names includes)
    if(names)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    foreach(found IN LISTS includes)
      if(NOT found IN_LIST seen)
        list(APPEND seen "${found}")
        list(APPEND pending "${found}")
      endif()
    endforeach()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# Splits the game sources into those that depend on the edition and those
# that do not. The independent ones are built with cmake/edition_free.h
# forced in, which makes any later use of the macro in them (or in a header
# they include) a compile error until cmake runs again: an edition's program
# can never get the other edition's code from a stale split.
function(dustmoor_edition_free_sources game free_result bound_result)
  set(free "")
  set(bound "")
  foreach(file IN LISTS game)
    dustmoor_names_edition("${file}" names)
    if(names)
      list(APPEND bound "${file}")
    else()
      list(APPEND free "${file}")
    endif()
  endforeach()
  set(${free_result} ${free} PARENT_SCOPE)
  set(${bound_result} ${bound} PARENT_SCOPE)
endfunction()

option(DUSTMOOR_SANITIZE_OPTIMISE_SHARED "Compile the shared sources (runtime, video, sound, assets) at -O1 in the Debug sanitizer build" ON)

function(dustmoor_make_editions)
  get_property(shared GLOBAL PROPERTY DUSTMOOR_SHARED_SOURCES)
  get_property(all_game GLOBAL PROPERTY DUSTMOOR_GAME_SOURCES)
  get_property(extended GLOBAL PROPERTY DUSTMOOR_EXTENDED_SOURCES)

  add_library(dustmoor_shared OBJECT ${shared})
  target_include_directories(dustmoor_shared PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(dustmoor_shared PUBLIC PkgConfig::SDL2 ZLIB::ZLIB dustmoor_archive_headers)
  # The unoptimised sanitizer build spends most of a program run in the
  # shared code's inner loops (the video chips' line drawers, whose vector
  # intrinsics are several times slower at -O0, and the sound chips): -O1
  # keeps every check of the sanitizers and runs them a few times faster.
  if(DUSTMOOR_SANITIZE AND DUSTMOOR_SANITIZE_OPTIMISE_SHARED AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(dustmoor_shared PRIVATE -O1)
  endif()

  dustmoor_edition_free_sources("${all_game}" free game)
  list(LENGTH free free_count)
  list(LENGTH all_game game_count)
  message(STATUS "Game sources: ${free_count} of ${game_count} do not depend on the edition and are compiled once")
  add_library(dustmoor_common_game OBJECT ${free})
  target_include_directories(dustmoor_common_game PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(dustmoor_common_game PUBLIC PkgConfig::SDL2 ZLIB::ZLIB dustmoor_archive_headers Threads::Threads)
  target_compile_options(dustmoor_common_game PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/edition_free.h)

  foreach(edition extended arcade)
    set(files ${game})
    if(edition STREQUAL "extended")
      list(APPEND files ${extended})
    endif()
    add_library(dustmoor_${edition}_game OBJECT ${files})
    target_include_directories(dustmoor_${edition}_game PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dustmoor_${edition}_game PUBLIC PkgConfig::SDL2 ZLIB::ZLIB dustmoor_archive_headers Threads::Threads)
    if(edition STREQUAL "arcade")
      target_compile_definitions(dustmoor_${edition}_game PUBLIC DUSTMOOR_ARCADE=1)
    endif()
    add_library(dustmoor_${edition}_core STATIC
      $<TARGET_OBJECTS:dustmoor_shared> $<TARGET_OBJECTS:dustmoor_common_game> $<TARGET_OBJECTS:dustmoor_${edition}_game>)
    target_include_directories(dustmoor_${edition}_core PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dustmoor_${edition}_core PUBLIC PkgConfig::SDL2 ZLIB::ZLIB dustmoor_archive_headers Threads::Threads)
    if(edition STREQUAL "arcade")
      target_compile_definitions(dustmoor_${edition}_core PUBLIC DUSTMOOR_ARCADE=1)
    endif()
  endforeach()
endfunction()

# A test program of an area: links one edition's core, the test support and
# GoogleTest. The tests run headless: tools/run_tests.sh sets
# SDL_VIDEODRIVER=dummy too (a property holds one variable here).
function(dustmoor_test name)
  # SERIAL: the program's tests run alone (tests that time a real window).
  # WRAP: mangled names of routines the test's stand-ins replace (--wrap).
  # LABELS: ctest labels of every case (program_run: the case plays the real
  # programs' frame loop, see tools/coverage.sh).
  cmake_parse_arguments(T "ARCADE;SERIAL" "" "SOURCES;LIBS;WRAP;LABELS" ${ARGN})
  set(core dustmoor_extended_core)
  if(T_ARCADE)
    set(core dustmoor_arcade_core)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE dustmoor_test_support ${core} ${T_LIBS} GTest::gtest GTest::gtest_main)
  dustmoor_test_code(${name})
  dustmoor_share_test_objects_of(${name})
  foreach(symbol IN LISTS T_WRAP)
    target_link_options(${name} PRIVATE "-Wl,--wrap=${symbol}")
  endforeach()
  # The stand-ins are written for GNU ld's --wrap, which leaves a call inside
  # the object that defines the routine to the routine itself; lld wraps it too.
  if(T_WRAP AND DUSTMOOR_LLD_PROGRAM)
    target_link_options(${name} PRIVATE -fuse-ld=bfd)
  endif()
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  # Each case is a ctest entry named after its program, so that
  # `ctest -R PROGRAM` runs one program's cases and the arcade and extended
  # programs of one test source have names of their own.
  set(labels "")
  if(T_LABELS)
    set(labels LABELS "${T_LABELS}")
  endif()
  # The real-program runs are the long cases: ctest starts them first (a
  # fresh build has no timings of its own to go by), so that the short ones
  # fill the cores beside them rather than a long one ending the run alone.
  if("program_run" IN_LIST T_LABELS)
    list(APPEND labels COST 100)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RUN_SERIAL ${serial} ${labels})
endfunction()

# Test code (the test programs, their support library and the packs they
# build) compiles without optimisation in the optimised builds too: the code
# under test is the cores', compiled as the programs are, and a test source
# compiles in about half the time at -O0. The sanitizer build (Debug) is
# unoptimised throughout.
option(DUSTMOOR_TESTS_UNOPTIMISED "Compile test code at -O0 in optimised builds" ON)

# The test programs' precompiled header: GoogleTest's, built once and used by
# every test source (it takes a third or more of a test source's compile).
# The test sources do not depend on it: each includes what it uses. Only
# where test code compiles without optimisation: with -O2, gcc 12 reports
# false -Warray-bounds errors inside libstdc++'s string code of sources that
# use the precompiled header, which it does not report without it. ccache
# caches a compile that uses a precompiled header only with the sloppiness
# below, so a ccache launcher gets it for these targets.
option(DUSTMOOR_TEST_PCH "Build the tests with a precompiled GoogleTest header (unoptimised test code)" ON)

function(dustmoor_make_test_pch)
  set(debug FALSE)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(debug TRUE)
  endif()
  if(NOT DUSTMOOR_TEST_PCH OR NOT (debug OR DUSTMOOR_TESTS_UNOPTIMISED))
    return()
  endif()
  add_library(dustmoor_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(dustmoor_test_pch PRIVATE dustmoor_extended_core GTest::gtest)
  target_precompile_headers(dustmoor_test_pch PRIVATE <gtest/gtest.h>)
  if(NOT debug)
    target_compile_options(dustmoor_test_pch PRIVATE -O0)
  endif()
  set(launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
  if(launcher)
    list(GET launcher 0 program)
    get_filename_component(program "${program}" NAME)
    if(program STREQUAL "ccache")
      set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${launcher})
    endif()
    set_property(GLOBAL PROPERTY DUSTMOOR_TEST_PCH_LAUNCHER "${launcher}")
    set_target_properties(dustmoor_test_pch PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  endif()
endfunction()

# Compiles `target`'s sources with the tests' precompiled header, if any.
function(dustmoor_reuse_test_pch target)
  if(NOT TARGET dustmoor_test_pch)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM dustmoor_test_pch)
  get_property(launcher GLOBAL PROPERTY DUSTMOOR_TEST_PCH_LAUNCHER)
  if(launcher)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  endif()
endfunction()

# A target whose sources are test code (it links GoogleTest): unoptimised
# (see DUSTMOOR_TESTS_UNOPTIMISED), with the tests' precompiled header.
function(dustmoor_test_code target)
  if(DUSTMOOR_TESTS_UNOPTIMISED AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  dustmoor_reuse_test_pch(${target})
endfunction()

# A benchmark that links GoogleTest's support code: it keeps the build's
# optimisation, so it shares the precompiled header only where that is
# unoptimised too (Debug).
function(dustmoor_use_test_pch target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    dustmoor_reuse_test_pch(${target})
  endif()
endfunction()

# Test sources that several test programs compile alike are compiled once.
# A test program is registered with dustmoor_share_test_objects_of; once every
# test area has been added, dustmoor_share_test_objects gives each source of
# those programs a key: the source, the program's own compile definitions,
# options and include folders and the libraries it links (whose usage
# requirements are the rest of its flags). A source whose key two or more
# programs share goes into one object library that they all link in its
# place. A source that does not depend on the edition (neither it nor any
# header it includes names DUSTMOOR_ARCADE) is keyed as the extended
# edition's in an arcade program too, and compiled with cmake/edition_free.h
# forced in, as the game sources are: a later use of the macro stops the
# build until cmake runs again. Where two programs' keys differ in anything,
# each compiles the source itself, as before.
option(DUSTMOOR_SHARE_TEST_OBJECTS "Compile a test source once for the test programs that compile it alike" ON)

function(dustmoor_share_test_objects_of target)
  set_property(GLOBAL APPEND PROPERTY DUSTMOOR_SHARED_TEST_TARGETS ${target})
endfunction()

# The key of each source of `target` (in DUSTMOOR_TEST_OBJECT_KEY_<target>_<n>)
# and the count of programs that share each key.
function(dustmoor_test_object_keys target)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(parts "")
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_LIBRARIES
                   PRECOMPILE_HEADERS_REUSE_FROM CXX_COMPILER_LAUNCHER COMPILE_FLAGS)
    get_target_property(value ${target} ${property})
    if(NOT value)
      set(value "")
    endif()
    list(APPEND parts "${property}=${value}")
  endforeach()
  set(free_parts "${parts}")
  list(TRANSFORM free_parts REPLACE "dustmoor_arcade_core" "dustmoor_extended_core")
  set(index 0)
  foreach(source IN LISTS sources)
    math(EXPR index "${index} + 1")
    if(NOT source MATCHES "\\.(cpp|cc|c)$" OR source MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(file "${source}" ABSOLUTE BASE_DIR "${folder}")
    dustmoor_names_edition("${file}" names)
    if(names)
      set(key "${file}|bound|${parts}")
    else()
      set(key "${file}|free|${free_parts}")
    endif()
    string(MD5 hash "${key}")
    string(SUBSTRING "${hash}" 0 16 hash)
    set_property(GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_FILE_${hash} "${file}")
    set(free TRUE)
    if(names)
      set(free FALSE)
    endif()
    set_property(GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_EDITION_FREE_${hash} ${free})
    set_property(GLOBAL APPEND PROPERTY DUSTMOOR_TEST_OBJECT_USERS_${hash} ${target})
    set_property(GLOBAL APPEND PROPERTY DUSTMOOR_TEST_OBJECT_SOURCES_${target} "${source}=${hash}")
    set_property(GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_TEMPLATE_${hash} ${target})
  endforeach()
endfunction()

function(dustmoor_share_test_objects)
  if(NOT DUSTMOOR_SHARE_TEST_OBJECTS)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY DUSTMOOR_SHARED_TEST_TARGETS)
  foreach(target IN LISTS targets)
    dustmoor_test_object_keys(${target})
  endforeach()
  set(shared_count 0)
  set(saved_count 0)
  foreach(target IN LISTS targets)
    get_property(entries GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_SOURCES_${target})
    get_target_property(sources ${target} SOURCES)
    foreach(entry IN LISTS entries)
      string(REGEX MATCH "^(.*)=([0-9a-f]+)$" matched "${entry}")
      set(source "${CMAKE_MATCH_1}")
      set(hash "${CMAKE_MATCH_2}")
      get_property(users GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_USERS_${hash})
      list(LENGTH users user_count)
      if(user_count LESS 2)
        continue()
      endif()
      set(library dustmoor_test_objects_${hash})
      if(NOT TARGET ${library})
        dustmoor_make_test_object_library(${library} ${hash})
        math(EXPR shared_count "${shared_count} + 1")
      else()
        math(EXPR saved_count "${saved_count} + 1")
      endif()
      list(REMOVE_ITEM sources "${source}")
      list(APPEND sources "$<TARGET_OBJECTS:${library}>")
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES "${sources}")
  endforeach()
  message(STATUS "Test sources: ${shared_count} compiled once for several test programs (${saved_count} compiles fewer)")
endfunction()

# The object library of one shared key: the source, with the flags of the
# first program that has the key (its edition's core in place of the arcade
# core where the source does not depend on the edition).
function(dustmoor_make_test_object_library library hash)
  get_property(file GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_FILE_${hash})
  get_property(free GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_EDITION_FREE_${hash})
  get_property(template GLOBAL PROPERTY DUSTMOOR_TEST_OBJECT_TEMPLATE_${hash})
  add_library(${library} OBJECT "${file}")
  foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES PRECOMPILE_HEADERS_REUSE_FROM
                   CXX_COMPILER_LAUNCHER COMPILE_FLAGS)
    get_target_property(value ${template} ${property})
    if(value)
      set_property(TARGET ${library} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(libraries ${template} LINK_LIBRARIES)
  if(free)
    list(TRANSFORM libraries REPLACE "^dustmoor_arcade_core$" "dustmoor_extended_core")
    target_compile_options(${library} PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/edition_free.h)
  endif()
  # A library with sources of its own (dustmoor_test_png) gives the object
  # library only its flags: its sources are compiled into the programs.
  foreach(name IN LISTS libraries)
    set(flags_only FALSE)
    if(TARGET ${name})
      get_target_property(interface_sources ${name} INTERFACE_SOURCES)
      if(interface_sources)
        set(flags_only TRUE)
      endif()
    endif()
    if(NOT flags_only)
      target_link_libraries(${library} PRIVATE ${name})
      continue()
    endif()
    foreach(kind COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
      get_target_property(value ${name} INTERFACE_${kind})
      if(value)
        set_property(TARGET ${library} APPEND PROPERTY ${kind} "${value}")
      endif()
    endforeach()
    get_target_property(value ${name} INTERFACE_LINK_LIBRARIES)
    if(value)
      target_link_libraries(${library} PRIVATE ${value})
    endif()
  endforeach()
endfunction()
