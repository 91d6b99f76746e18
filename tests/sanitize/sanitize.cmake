# In the sanitizer build (-DKALVO_SANITIZE=ON) every test runs with the
# sanitizers' options set so that any report fails it: an error or a leak ends
# the process with exit code 86, after printing the report with its stack.
# The options travel in the environment, so the programs that a test starts
# (the Kalvo program in end-to-end tests) run with them too.
#
# Included by the top-level CMakeLists.txt before any test is added, so every
# add_test() of the project is covered, whatever its helper: the options are
# attached as an environment modification, which a later
# set_tests_properties(... ENVIRONMENT ...) does not replace.
if(NOT KALVO_SANITIZE)
    return()
endif()
if(CMAKE_VERSION VERSION_LESS 3.22)
    message(FATAL_ERROR "The sanitizer build needs CMake 3.22 or later (ENVIRONMENT_MODIFICATION)")
endif()

set(KALVO_SANITIZER_EXIT_CODE 86)
set(KALVO_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=set:detect_leaks=1:halt_on_error=1:exitcode=${KALVO_SANITIZER_EXIT_CODE}"
    "LSAN_OPTIONS=set:suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0:exitcode=${KALVO_SANITIZER_EXIT_CODE}"
    "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1:exitcode=${KALVO_SANITIZER_EXIT_CODE}"
    # Qt's xcb platform loads its GLX integration when it starts, and with it
    # the machine's OpenGL driver. Mesa's software driver (libgl1-mesa-dri)
    # leaks, and is unloaded again before LeakSanitizer reports, so its blocks
    # come without a library name that a suppression could match. The program
    # draws nothing with OpenGL: under the sanitizers the toolkit is told to
    # leave GL alone, as it would on a machine without it. The plain build's
    # tests keep loading the driver, as the program does for its users.
    "QT_XCB_GL_INTEGRATION=set:none")

function(add_test)
    _add_test(${ARGV})
    if(ARGV0 STREQUAL "NAME")
        set(name "${ARGV1}")
    else()
        set(name "${ARGV0}")
    endif()
    set_property(TEST "${name}" APPEND PROPERTY ENVIRONMENT_MODIFICATION ${KALVO_SANITIZER_ENVIRONMENT})
endfunction()
