# gearmesh_add_test(NAME SOURCES src... LIBS lib... [WIDGETS] [LABELS label...] [ENV VAR=VALUE...])
# Builds one test executable and registers it with CTest. WIDGETS tests get a
# main() that creates a QApplication on the offscreen platform with the C locale.
# LABELS name the part of the program the test belongs to, for `ctest -L`
# (engine, report, core, ui, printing, fuzz); by default the name of the test's folder.
function(gearmesh_add_test name)
    cmake_parse_arguments(T "WIDGETS" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT T_LABELS)
        get_filename_component(T_LABELS ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    endif()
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
        LABELS "${T_LABELS}"
        TIMEOUT 600)
endfunction()
