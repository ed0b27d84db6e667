# Shared compile settings and helpers for the engine, game, test and benchmark targets.

add_library(zr_options INTERFACE)
target_compile_options(zr_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZRACER_WERROR)
    target_compile_options(zr_options INTERFACE -Werror)
endif()
if(ZRACER_SANITIZE)
    target_compile_options(zr_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
    target_link_options(zr_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(zr_options INTERFACE ${CMAKE_SOURCE_DIR})

# zr_module(NAME DIR DEPS...): a static library from every .cpp file in DIR (non-recursive).
function(zr_module name dir)
    file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC zr_options ${ARGN})
endfunction()

# zr_test(NAME DIR DEPS...): one GoogleTest executable from every .cpp file in DIR, its tests
# registered with CTest one by one.
function(zr_test name dir)
    file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE zr_options GTest::gtest GTest::gtest_main GTest::gmock ${ARGN})
    target_compile_definitions(${name} PRIVATE ZRACER_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                               ZRACER_ASSETS_DIR="${ZRACER_ASSETS_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;SDL_VIDEODRIVER=offscreen")
endfunction()
