# tarvisol_add_library(name SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# Every subsystem is one static library; include paths are rooted at src/ so that
# headers are named by folder ("session/ModGlobal.h").
function(tarvisol_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# tarvisol_add_test(name SOURCES tst_x.cpp [DEPENDS ...])
# One QtTest executable and one ctest each; windows run on the offscreen platform.
function(tarvisol_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
    # Each test program keeps its temporary files in a folder of its own.
    add_executable(${name} ${ARG_SOURCES}
        ${PROJECT_SOURCE_DIR}/tests/support/CarpetaTemporalPropia.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPENDS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    # A session opened as the program opens it creates the statistics
    # database from the schema script in the program's folder: tests start
    # sessions too, so the script sits beside each test as well.
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                ${PROJECT_SOURCE_DIR}/src/session/actualizacion/completojxe.sql
                $<TARGET_FILE_DIR:${name}>)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT ${ARG_TIMEOUT})
endfunction()
