# Helpers shared by the folders of the build.

# Links the compiled-in resources (QML, images, fonts, enciphered templates) into a target.
# They live in an object library so their static registration is never dropped by the linker.
function(ostrel_link_resources target)
    target_link_libraries(${target} PRIVATE ostrel_resources)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:ostrel_resources>)
endfunction()

# ostrel_add_test(<name> SOURCES ... [LIBS ...] [RESOURCES] [XVFB] [WEBENGINE] [TIMEOUT s])
# A Qt Test binary registered with CTest. It runs headless; every process gets its own
# temporary HOME through the test support main, so nothing touches the real home folder.
function(ostrel_add_test name)
    cmake_parse_arguments(ARG "RESOURCES;XVFB;WEBENGINE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ostrellib ostrel_testsupport Qt5::Test ${ARG_LIBS})
    if(ARG_RESOURCES)
        ostrel_link_resources(${name})
    endif()
    if(ARG_WEBENGINE)
        target_link_libraries(${name} PRIVATE Qt5::WebEngine)
    endif()
    if(ARG_XVFB)
        add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" $<TARGET_FILE:${name}>)
        set(platform xcb)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(platform offscreen)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${OSTREL_TEST_TIME_FACTOR}")
    if(ARG_WEBENGINE)
        set_property(TEST ${name} APPEND PROPERTY LABELS webengine)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=${platform};QTWEBENGINE_DISABLE_SANDBOX=1;QT_LOGGING_RULES=qt.qpa.*=false;OSTREL_TEST_TIME_FACTOR=${OSTREL_TEST_TIME_FACTOR};QTEST_FUNCTION_TIMEOUT=${OSTREL_TEST_FUNCTION_TIMEOUT}")
endfunction()
