# Shared build rules of the project.

# Include roots: platform headers as "rtl/...", module headers as "catalog/...".
set(KESP_PLATFORM_INCLUDE ${CMAKE_SOURCE_DIR}/platform)
set(KESP_MODULE_INCLUDE ${CMAKE_SOURCE_DIR}/module)

# A library of the module or the plug-in: one export, everything else hidden, and no
# STB_GNU_UNIQUE symbols so that FreeLibrary really unloads it. Only GCC makes such symbols (and
# knows the flag); clang never does.
function(kesp_hidden_library target)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                               VISIBILITY_INLINES_HIDDEN ON)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# A library whose only dynamic symbol is `symbol`: hidden visibility alone does not hide what the
# standard library's headers declare with default visibility (static locals of its templates).
function(kesp_single_export target symbol)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
    file(WRITE ${script} "{ global: ${symbol}; local: *; };\n")
    target_link_options(${target} PRIVATE -Wl,--version-script=${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# kesp_add_test(<name> [QT] SOURCES ... LIBS ...): one GoogleTest executable, one CTest test.
# Every case runs with its own kesp root under the test's folder (see tests/common).
function(kesp_add_test name)
    cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
    if(T_QT AND NOT KESP_WITH_QT)
        message(FATAL_ERROR "${name}: a test of windows in a build without Qt; start its folder's "
                            "CMakeLists.txt with if(NOT KESP_WITH_QT) return() endif()")
    endif()
    add_executable(${name} ${T_SOURCES})
    if(T_QT)
        target_link_libraries(${name} PRIVATE kesp_testmain_qt)
    else()
        target_link_libraries(${name} PRIVATE kesp_testmain)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    # Windows are shown on one offscreen screen of a known size, 1280 x 1000 (tests/data); the ANSI
    # code page is set to CP1252, whatever the locale of the one who runs the tests.
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "KESP_ROOT=${CMAKE_BINARY_DIR}/test-roots/${name};QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/data/offscreen-screen.json;KESP_STAGE_ROOT=${KESP_STAGE_ROOT};KESP_SOURCE_DIR=${CMAKE_SOURCE_DIR};KESP_BINARY_DIR=${CMAKE_BINARY_DIR};KESP_ANSI_CODEPAGE=CP1252"
        TIMEOUT 900)
    if(KESP_SANITIZE)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${KESP_SANITIZER_TEST_ENV})
    endif()
endfunction()

# kesp_add_bench(<name> SOURCES ... LIBS ...): one Google Benchmark executable, listed in
# <build>/benchmarks.txt (written by bench/CMakeLists.txt), which scripts/bench-smoke.sh runs.
function(kesp_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
    set_property(GLOBAL APPEND PROPERTY KESP_BENCHMARKS ${name})
endfunction()
