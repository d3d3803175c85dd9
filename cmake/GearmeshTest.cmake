# gearmesh_add_test(NAME SOURCES src... LIBS lib... [WIDGETS] [ENV VAR=VALUE...])
# Builds one test executable and registers it with CTest. WIDGETS tests get a
# main() that creates a QApplication on the offscreen platform with the C locale.
function(gearmesh_add_test name)
    cmake_parse_arguments(T "WIDGETS" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_WIDGETS)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/ui/QtTestMain.cpp)
        target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test GTest::gtest)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    else()
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${T_ENV}"
        TIMEOUT 600)
endfunction()
