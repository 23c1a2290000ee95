# Under a sanitizer every report must fail the test that caused it; the suppression files name only
# libraries that are not ours (scripts/sanitize exports the same options for test discovery).
set(VELTO_SANITIZER_ENV "")
if(VELTO_SANITIZE MATCHES "thread")
    list(APPEND VELTO_SANITIZER_ENV
        "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1:ignore_noninstrumented_modules=1")
endif()
if(VELTO_SANITIZE MATCHES "address")
    # Whole allocation stacks (fast_unwind_on_malloc=0), so that a leak suppression naming a library only
    # matches memory that library allocated itself. alloc_dealloc_mismatch is off because libstdc++'s
    # temporary buffers and Qt's JSON parser pair a nothrow new with a sized delete that reaches free().
    # intercept_tls_get_addr is off because GCC 12's runtime guesses where a library's thread-local block
    # begins from the 16 bytes before it: glibc takes that block from malloc, and when it happens to start 16
    # bytes into a page (a matter of how many small blocks came before), the guess reads the allocator's own
    # header as a start and a size, and the leak check crashes scanning that range at exit. The blocks are
    # ordinary heap blocks reached from the thread's table of them, so the leak check sees into them anyway.
    set(VELTO_ASAN_OPTIONS "detect_leaks=1:alloc_dealloc_mismatch=0:intercept_tls_get_addr=0")
    list(APPEND VELTO_SANITIZER_ENV "ASAN_OPTIONS=${VELTO_ASAN_OPTIONS}:fast_unwind_on_malloc=0"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
if(VELTO_SANITIZE MATCHES "undefined")
    list(APPEND VELTO_SANITIZER_ENV "UBSAN_OPTIONS=print_stacktrace=1")
endif()

# velto_display_sanitizer_env(<out> <preload-variable>): the environment of a test that draws on the X
# display (Xvfb). There Mesa's software renderer compiles shaders with LLVM, which registers unwind tables for
# its code under the lock the slow unwinder takes, so a test recording whole allocation stacks can hang for
# ever; record them the fast way here. And Mesa unloads its driver when the display closes, after which
# LeakSanitizer no longer sees the driver's own data pointing at its memory; loading the driver at start keeps
# it mapped to the end. The driver is preloaded through <preload-variable>: LD_PRELOAD for a test program
# that draws itself, or a variable its script hands on to the program only.
if(VELTO_SANITIZE MATCHES "address")
    find_file(VELTO_MESA_DRIVER swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib64/dri /usr/lib/dri)
    # Their suppressions: the common ones and those only a fast-recorded stack needs (tests/lsan-display.supp).
    set(velto_lsan_files ${PROJECT_SOURCE_DIR}/tests/lsan.supp ${PROJECT_SOURCE_DIR}/tests/lsan-display.supp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velto_lsan_files})
    file(READ ${PROJECT_SOURCE_DIR}/tests/lsan.supp velto_lsan_common)
    file(READ ${PROJECT_SOURCE_DIR}/tests/lsan-display.supp velto_lsan_display)
    set(VELTO_LSAN_DISPLAY_SUPP ${CMAKE_BINARY_DIR}/lsan-display.supp)
    file(WRITE ${VELTO_LSAN_DISPLAY_SUPP} "${velto_lsan_common}${velto_lsan_display}")
endif()
function(velto_display_sanitizer_env out preload)
    set(env ${VELTO_SANITIZER_ENV})
    if(VELTO_SANITIZE MATCHES "address")
        list(FILTER env EXCLUDE REGEX "^ASAN_OPTIONS=")
        list(FILTER env EXCLUDE REGEX "^LSAN_OPTIONS=")
        list(APPEND env "ASAN_OPTIONS=${VELTO_ASAN_OPTIONS}:verify_asan_link_order=0"
            "LSAN_OPTIONS=suppressions=${VELTO_LSAN_DISPLAY_SUPP}:print_suppressions=0")
        if(VELTO_MESA_DRIVER)
            list(APPEND env "${preload}=${VELTO_MESA_DRIVER}")
        endif()
    endif()
    set(${out} ${env} PARENT_SCOPE)
endfunction()
velto_display_sanitizer_env(VELTO_DISPLAY_SANITIZER_ENV LD_PRELOAD)

# velto_sanitizer_timeout(<test>...): a test that draws case after case (the whole program on the X display, or
# a page's many Quick Tests) takes several times longer under a sanitizer than its usual limit allows; in a
# sanitized build it gets this limit instead. Without a sanitizer the test keeps its own.
set(VELTO_SANITIZER_SLOW_TIMEOUT 600)
function(velto_sanitizer_timeout)
    if(VELTO_SANITIZE)
        set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${VELTO_SANITIZER_SLOW_TIMEOUT})
    endif()
endfunction()
