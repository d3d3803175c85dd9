# gearmesh_add_test(NAME SOURCES src... LIBS lib... [ENV VAR=VALUE...])
# Builds one test executable, links it with GoogleTest's main and registers it with CTest.
function(gearmesh_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${T_ENV}"
        TIMEOUT 600)
endfunction()
