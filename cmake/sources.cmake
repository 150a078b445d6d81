# Source lists of the two editions. Shared sources are compiled once; game
# sources (the 68000 program, the host shell, the extended edition) are compiled
# once for dustmoor and once for dustmoor-arcade with DUSTMOOR_ARCADE=1.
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

function(dustmoor_make_editions)
  get_property(shared GLOBAL PROPERTY DUSTMOOR_SHARED_SOURCES)
  get_property(game GLOBAL PROPERTY DUSTMOOR_GAME_SOURCES)
  get_property(extended GLOBAL PROPERTY DUSTMOOR_EXTENDED_SOURCES)

  add_library(dustmoor_shared OBJECT ${shared})
  target_include_directories(dustmoor_shared PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(dustmoor_shared PUBLIC PkgConfig::SDL2 PkgConfig::LIBARCHIVE)

  foreach(edition extended arcade)
    set(files ${game})
    if(edition STREQUAL "extended")
      list(APPEND files ${extended})
    endif()
    add_library(dustmoor_${edition}_game OBJECT ${files})
    target_include_directories(dustmoor_${edition}_game PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dustmoor_${edition}_game PUBLIC PkgConfig::SDL2 PkgConfig::LIBARCHIVE Threads::Threads)
    if(edition STREQUAL "arcade")
      target_compile_definitions(dustmoor_${edition}_game PUBLIC DUSTMOOR_ARCADE=1)
    endif()
    add_library(dustmoor_${edition}_core STATIC
      $<TARGET_OBJECTS:dustmoor_shared> $<TARGET_OBJECTS:dustmoor_${edition}_game>)
    target_include_directories(dustmoor_${edition}_core PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dustmoor_${edition}_core PUBLIC PkgConfig::SDL2 PkgConfig::LIBARCHIVE Threads::Threads)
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
  cmake_parse_arguments(T "ARCADE;SERIAL" "" "SOURCES;LIBS;WRAP" ${ARGN})
  set(core dustmoor_extended_core)
  if(T_ARCADE)
    set(core dustmoor_arcade_core)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE dustmoor_test_support ${core} ${T_LIBS} GTest::gtest GTest::gtest_main)
  foreach(symbol IN LISTS T_WRAP)
    target_link_options(${name} PRIVATE "-Wl,--wrap=${symbol}")
  endforeach()
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RUN_SERIAL ${serial})
endfunction()
