# Build speed. Debug information is kept to line tables (enough for
# backtraces and profiles, a tenth of the object size), the LLVM linker is
# used where the machine has it, and each library is compiled in unity
# batches: most of a unit's time is parsing the Qt headers, which a batch
# parses once for several sources.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "" FORCE)
find_program(TARVISOL_LLD ld.lld)
if(TARVISOL_LLD)
    add_link_options(-fuse-ld=lld)
endif()
option(TARVISOL_UNITY "Compile each library in unity batches" ON)

# tarvisol_copia_junto(objetivo archivos...)
# A target that copies the files into the current build folder, beside its
# programs, each whenever it changes; programs that want them depend on it.
# (One target for the lot: several programs copying the same files after
# their links wrote them at once and a parallel build failed on it.)
function(tarvisol_copia_junto objetivo)
    set(copiados)
    foreach(archivo ${ARGN})
        get_filename_component(nombre "${archivo}" NAME)
        set(destino "${CMAKE_CURRENT_BINARY_DIR}/${nombre}")
        add_custom_command(OUTPUT "${destino}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${archivo}" "${destino}"
            DEPENDS "${archivo}")
        list(APPEND copiados "${destino}")
    endforeach()
    add_custom_target(${objetivo} ALL DEPENDS ${copiados})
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
    if(TARVISOL_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# moc for the test programs (see the script).
get_target_property(TARVISOL_MOC Qt6::moc LOCATION)
set(TARVISOL_QT_CABECERAS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-ligero.sh.in ${CMAKE_BINARY_DIR}/moc-ligero.sh @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)

# tarvisol_add_test(name SOURCES tst_x.cpp [DEPENDS ...] [TIMEOUT s] [PARTES n])
# One QtTest executable and one ctest each; windows run on the offscreen platform.
# PARTES n registers the program as n ctests, name_1den .. name_nden, each running
# a share of its test functions (the program's main is TARVISOL_QTEST_MAIN_EN_PARTES,
# tests/support/PartesDePrueba.h), each within TIMEOUT.
function(tarvisol_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;PARTES" "SOURCES;DEPENDS" ${ARGN})
    # Each test program keeps its temporary files in a folder of its own
    # (an object compiled once for all of them).
    add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:tarvisol_carpeta_prueba>)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPENDS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # A test program's own code is mostly Qt Test's macros and templates: the
    # optimiser costs a quarter of its compile and saves nothing a test waits
    # for (the libraries under test keep the build's optimisation).
    target_compile_options(${name} PRIVATE -O0)
    set_target_properties(${name} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-ligero.sh)
    if(ARG_PARTES)
        set(pruebas)
        foreach(k RANGE 1 ${ARG_PARTES})
            add_test(NAME ${name}_${k}de${ARG_PARTES} COMMAND ${name})
            set_property(TEST ${name}_${k}de${ARG_PARTES}
                PROPERTY ENVIRONMENT "TARVISOL_TEST_PARTE=${k}/${ARG_PARTES}")
            list(APPEND pruebas ${name}_${k}de${ARG_PARTES})
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(pruebas ${name})
    endif()
    # A session opened as the program opens it creates the statistics
    # database from the schema script in the program's folder: tests start
    # sessions too, so the script sits beside each test as well. Copied when
    # the build is configured (again whenever the script changes), not after
    # each test's link, where the tests of one folder wrote the same file at
    # once and a parallel build could fail on it.
    configure_file(${PROJECT_SOURCE_DIR}/src/session/actualizacion/completojxe.sql
        ${CMAKE_CURRENT_BINARY_DIR}/completojxe.sql COPYONLY)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_property(TEST ${pruebas} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    # Qt Test's own watchdog (five minutes a function) may miss, on a loaded
    # machine, the moment between two functions or rows and then times
    # several as one: the test's limit here is the one that holds.
    set_property(TEST ${pruebas} APPEND PROPERTY ENVIRONMENT
        "QTEST_FUNCTION_TIMEOUT=${ARG_TIMEOUT}000")
    set_tests_properties(${pruebas} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    # Every write a session sends outside a transaction is recorded with
    # where it came from; the run's last test checks them (tests/CMakeLists.txt).
    set_property(TEST ${pruebas} APPEND PROPERTY ENVIRONMENT
        "TARVISOL_REGISTRO_AUTOCOMMIT=${CMAKE_BINARY_DIR}/escrituras-sueltas.txt")
    set_property(TEST ${pruebas} APPEND PROPERTY FIXTURES_REQUIRED escrituras_sueltas)
endfunction()
