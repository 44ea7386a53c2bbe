# zvtests.cmake - how the game's tests are built: worlds made once at build time, and test
# programs on the module's code in the in-process host (with the support of tests/support).

# Leak checking, for the tests of the host, the tools, the world builder and the maintenance
# program: gtest_discover_tests(<program> ${ZV_LEAK_CHECKED}). The game's in-process tests start
# the module again for every test and keep its tables (sized once per run, never freed), so they
# run without it. tests/lsan.supp names what the coroutine stacks hide from the checker; ./zv test
# points LSAN_OPTIONS at it (set it so when running ctest by hand).
set(ZV_LEAK_CHECKED PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")

# zv_test_world(<seed> <sectors> <dir-var> <target-var>): a world of the world builder with this
# seed and size, made once at build time for every test program that names it; sets the world's
# directory and the target that makes it. The world is made again when the builder or the option
# file changes.
function(zv_test_world seed sectors dir_var target_var)
  set(dir ${CMAKE_BINARY_DIR}/tests/worlds/seed${seed}-sectors${sectors})
  set(target zv_world_${seed}_${sectors})
  if(NOT TARGET ${target})
    set(mcv ${CMAKE_BINARY_DIR}/data/QRNZV.MCV)
    add_custom_command(OUTPUT ${dir}/QRNZV.CFG
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
      COMMAND qrnzvnew --dir ${dir} --sectors ${sectors} --seed ${seed} --mcv ${mcv} > /dev/null
      DEPENDS qrnzvnew zv_mcv ${mcv}
      COMMENT "Making the tests' world of seed ${seed} with ${sectors} sectors")
    add_custom_target(${target} DEPENDS ${dir}/QRNZV.CFG)
  endif()
  set(${dir_var} ${dir} PARENT_SCOPE)
  set(${target_var} ${target} PARENT_SCOPE)
endfunction()

# zv_game_test(<name> SOURCES <files>... [WORLD <seed> <sectors>] [LOADS_MODULE]): a GoogleTest
# program on the module's code (zvcore and zvonline) in the in-process host, linked with the
# tests' support (zvtestgame); with WORLD, ZV_WORLD names that world (GameDir() copies it). With
# LOADS_MODULE the program links none of the module's code and loads the built QRNZV.so
# (ZV_MODULE_SO) instead.
# Nothing is made where the host, the module or the world builder is not built.
function(zv_game_test name)
  cmake_parse_arguments(T "LOADS_MODULE" "" "SOURCES;WORLD" ${ARGN})
  if(NOT (TARGET zvharness AND TARGET zvonline AND TARGET qrnzvnew))
    return()
  endif()
  if(T_LOADS_MODULE)
    add_executable(${name} ${T_SOURCES})
    target_compile_definitions(${name} PRIVATE ZV_MODULE_SO="$<TARGET_FILE:QRNZV>")
    add_dependencies(${name} QRNZV)
  else()
    add_executable(${name} ${T_SOURCES} $<TARGET_OBJECTS:zvcore> $<TARGET_OBJECTS:zvonline>)
    target_link_libraries(${name} PRIVATE zvonlinelibs)
  endif()
  target_link_libraries(${name} PRIVATE zvtestgame GTest::gtest_main)
  # The host's calls are resolved against the program when it loads a module.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${name} zv_mcv mcvc qrnzvnew)
  if(T_WORLD)
    list(GET T_WORLD 0 seed)
    list(GET T_WORLD 1 sectors)
    zv_test_world(${seed} ${sectors} world world_target)
    target_compile_definitions(${name} PRIVATE ZV_WORLD="${world}")
    add_dependencies(${name} ${world_target})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# zv_telnet_test(<name> SOURCES <files>...): an end-to-end GoogleTest program that plays the built
# module in zvhost over real telnet connections (tests/support/telnet.h). Nothing is made where
# the host, the module or the world builder is not built.
function(zv_telnet_test name)
  cmake_parse_arguments(T "" "" "SOURCES" ${ARGN})
  if(NOT (TARGET zvhost AND TARGET QRNZV AND TARGET zvharness AND TARGET qrnzvnew))
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  # The world's files are read through the record manager that the harness links.
  target_link_libraries(${name} PRIVATE zvtesttelnet GTest::gtest_main)
  add_dependencies(${name} zvhost QRNZV)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
