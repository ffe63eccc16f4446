# Build speed. The Qt headers every translation unit includes are parsed
# once, into one precompiled header that every library, test and benchmark
# reuses (they all build with the same code-generation flags); debug
# information is kept to line tables, and the LLVM linker is used where the
# machine has it.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "" FORCE)
find_program(TARVISOL_LLD ld.lld)
if(TARVISOL_LLD)
    add_link_options(-fuse-ld=lld)
endif()

option(TARVISOL_PCH "Use a precompiled header of the Qt headers" ON)
if(TARVISOL_PCH)
    add_library(tarvisol_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
    # Qt's per-module macros (QT_GUI_LIB, ...) differ between targets and
    # would make the compiler refuse the header: take the modules' include
    # folders only, and the macros of the one module every target links.
    target_link_libraries(tarvisol_pch PRIVATE Qt6::Core)
    foreach(modulo Gui Widgets Sql)
        target_include_directories(tarvisol_pch PRIVATE
            $<TARGET_PROPERTY:Qt6::${modulo},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(tarvisol_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/cabecera_qt.h)
endif()

# tarvisol_usa_cabecera_precompilada(target)
function(tarvisol_usa_cabecera_precompilada name)
    if(TARVISOL_PCH)
        target_precompile_headers(${name} REUSE_FROM tarvisol_pch)
    endif()
endfunction()

# tarvisol_add_library(name SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# Every subsystem is one static library; include paths are rooted at src/ so that
# headers are named by folder ("session/ModGlobal.h").
function(tarvisol_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    tarvisol_usa_cabecera_precompilada(${name})
endfunction()

# tarvisol_add_test(name SOURCES tst_x.cpp [DEPENDS ...])
# One QtTest executable and one ctest each; windows run on the offscreen platform.
function(tarvisol_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
    # Each test program keeps its temporary files in a folder of its own
    # (an object compiled once for all of them).
    add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:tarvisol_carpeta_prueba>)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPENDS})
    tarvisol_usa_cabecera_precompilada(${name})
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
