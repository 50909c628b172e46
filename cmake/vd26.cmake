# Build helpers: one static library per area, one test executable per unit test
# file, one fuzz target per reader, one benchmark executable per area.
# Sources are picked up by glob so that adding a unit needs no edit here.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# The simulation's few float paths must round the same way in every build.
add_compile_options(-ffp-contract=off)

if(VD26_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VD26_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(VD26_LIBFUZZER)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(VD26_SANITIZE OR VD26_TSAN)
    set(VD26_TEST_COMPILE_OPTIONS $<$<CONFIG:Debug>:-Og>)
endif()
if(VD26_SANITIZE)
    # Test files are mostly expectation macros, full of pointers the
    # undefined-behaviour checks for null, alignment, object size and pointer
    # overflow instrument one by one: dropping those four from the test files
    # alone cuts their compile time by a third. A bad access in a test still
    # stops at AddressSanitizer, and the code under test keeps every check.
    list(APPEND VD26_TEST_COMPILE_OPTIONS -fno-sanitize=null,alignment,object-size,pointer-overflow)
endif()

# vd26_library(<area> [DEPS lib...] [EXCLUDE regex])
# Builds vd26_<area> from src/<area>/*.cpp, leaving out the sources whose path
# matches EXCLUDE (a program's entry kept beside its library).
function(vd26_library area)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/${area}/*.cpp)
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(sources)
        add_library(vd26_${area} STATIC ${sources})
        target_include_directories(vd26_${area} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(vd26_${area} PUBLIC ${ARG_DEPS})
    else()
        # An area whose first sources have not landed yet.
        add_library(vd26_${area} INTERFACE)
        target_include_directories(vd26_${area} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(vd26_${area} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# vd26_test_executable(<target> [PIC] <source>...)
# A test program; it links gtest and gmock itself. Their headers cost more to
# parse than most test files do, so every test program takes them from one
# precompiled header; programs that link Qt, which builds position-independent
# code, ask for PIC and share a second one built that way. In the optimised
# Debug builds (the sanitizer builds) the test files themselves are built with
# -Og: they hold little but expectations, whose code at -O1 takes a third
# longer to compile, while the code under test keeps its -O1.
function(vd26_test_executable target)
    cmake_parse_arguments(ARG "PIC" "" "" ${ARGN})
    add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
    set(holder vd26_test_pch)
    if(ARG_PIC)
        set(holder vd26_test_pch_pic)
    endif()
    if(NOT TARGET ${holder})
        set(stub ${CMAKE_BINARY_DIR}/${holder}.cpp)
        if(NOT EXISTS ${stub})
            file(WRITE ${stub} "// Holds the test programs' precompiled header.\n")
        endif()
        add_library(${holder} OBJECT ${stub})
        target_link_libraries(${holder} PRIVATE GTest::gmock GTest::gtest)
        target_precompile_headers(${holder} PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
        if(ARG_PIC)
            set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        endif()
        target_compile_options(${holder} PRIVATE ${VD26_TEST_COMPILE_OPTIONS})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
    target_compile_options(${target} PRIVATE ${VD26_TEST_COMPILE_OPTIONS})
endfunction()

# vd26_tests(<area> LIBS lib... [WINDOW name...] [PIC])
# One executable per tests/<area>/**/*_test.cpp, each registered with ctest under
# the area's label. The files named in WINDOW (without ".cpp") open windows:
# they also get the label "window" and run under their own virtual X server.
function(vd26_tests area)
    cmake_parse_arguments(ARG "PIC" "" "LIBS;WINDOW" ${ARGN})
    set(pic)
    if(ARG_PIC)
        set(pic PIC)
    endif()
    # Areas with sub-folders (the simulation) keep their tests in matching
    # sub-folders; the label stays the area's.
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${area}/*_test.cpp)
    foreach(src IN LISTS tests)
        get_filename_component(name ${src} NAME_WE)
        set(target ${area}_${name})
        vd26_test_executable(${target} ${pic} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} vd26_fixtures GTest::gmock GTest::gtest_main)
        # One ctest entry per program: a program builds its fixtures (the
        # synthetic tree among them) once for all its cases.
        if(name IN_LIST ARG_WINDOW)
            vd26_window_test(${area}.${name} ${area} ${target})
        else()
            add_test(NAME ${area}.${name} COMMAND ${target} --gtest_brief=1)
            set_tests_properties(${area}.${name} PROPERTIES LABELS ${area})
        endif()
    endforeach()
endfunction()

# vd26_window_test(<test name> <area label> <target>)
# A test that needs a display runs against a virtual X server of its own
# (cmake/run-with-xvfb.sh), which picks a free display as it starts, so window
# tests may run in parallel, also from other build trees; a missing Xvfb makes
# them fail rather than skip. SDL is held to X11 so that a lost server reads as
# such instead of a fallback driver without Vulkan. SDL's X11 start-up leaks
# one fixed block inside libdbus; the suppression names only that library.
function(vd26_window_test test area target)
    add_test(NAME ${test}
        COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-with-xvfb.sh $<TARGET_FILE:${target}> --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES
        LABELS "${area};window"
        ENVIRONMENT "SDL_VIDEODRIVER=x11;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# vd26_fuzz(<name> LIBS lib... [RUNS n])
# fuzz/<name>_fuzz.cpp. With libFuzzer it is a real fuzzer; otherwise it links
# the replay driver and ctest runs it over fuzz/corpus/<name> plus a bounded
# number of deterministic mutations.
function(vd26_fuzz name)
    cmake_parse_arguments(ARG "" "RUNS" "LIBS" ${ARGN})
    if(NOT ARG_RUNS)
        set(ARG_RUNS 3000)
    endif()
    set(target fuzz_${name})
    add_executable(${target} ${PROJECT_SOURCE_DIR}/fuzz/${name}_fuzz.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    if(VD26_LIBFUZZER)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/limits.cpp)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${target} PRIVATE vd26_fuzz_driver)
        file(MAKE_DIRECTORY ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
        add_test(NAME fuzz.${name}
            COMMAND ${target} -runs=${ARG_RUNS} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
        # A reader whose memory runs away from its input is a finding, as with
        # libFuzzer's -rss_limit_mb/-malloc_limit_mb: the sanitizer aborts past
        # 512 MB resident or one allocation over 256 MB.
        set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:hard_rss_limit_mb=512:max_allocation_size_mb=256:allocator_may_return_null=0")
    endif()
endfunction()

# vd26_bench(<name> LIBS lib...): bench/<name>_bench.cpp
function(vd26_bench name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(bench_${name} ${PROJECT_SOURCE_DIR}/bench/${name}_bench.cpp)
    target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} vd26_fixtures benchmark::benchmark_main)
endfunction()

# vd26_shaders(<target> <dir>)
# Compiles every GLSL stage in <dir> for Vulkan 1.3 (SPIR-V 1.6), checks it
# with spirv-val and leaves it as comma-separated words <name>.inc beside the
# build's shaders/ folder, ready to #include into a uint32_t array. Nothing
# compiled is kept in the source tree.
function(vd26_shaders target dir)
    find_program(GLSLC glslc REQUIRED)
    find_program(SPIRV_VAL spirv-val REQUIRED)
    file(GLOB stages CONFIGURE_DEPENDS ${dir}/*.vert ${dir}/*.frag)
    set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_gen/shaders)
    file(MAKE_DIRECTORY ${outdir})
    set(outputs)
    foreach(src IN LISTS stages)
        get_filename_component(name ${src} NAME)
        set(spv ${outdir}/${name}.spv)
        set(inc ${outdir}/${name}.inc)
        add_custom_command(OUTPUT ${inc}
            COMMAND ${GLSLC} --target-env=vulkan1.3 -Werror -MD -MF ${spv}.d -MT ${inc} -o ${spv} ${src}
            COMMAND ${SPIRV_VAL} --target-env vulkan1.3 ${spv}
            COMMAND ${GLSLC} --target-env=vulkan1.3 -mfmt=num -o ${inc} ${src}
            DEPENDS ${src}
            DEPFILE ${spv}.d
            COMMENT "Compiling shader ${name}"
            VERBATIM)
        list(APPEND outputs ${inc})
    endforeach()
    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_gen)
endfunction()

# vd26_gpu_tests(<area> <test>...)
# Marks tests that run on a real Vulkan driver: label `gpu` beside the area,
# and Mesa's software rasteriser picked as the only driver so the result is
# the same beside any GPU.
function(vd26_gpu_tests area)
    find_file(VD26_LVP_ICD lvp_icd.x86_64.json PATHS /usr/share/vulkan/icd.d NO_DEFAULT_PATH)
    foreach(name IN LISTS ARGN)
        # Added to the labels it has: a test that also opens a window keeps
        # its "window" label.
        get_test_property(${area}.${name} LABELS labels)
        if(NOT labels)
            set(labels)
        endif()
        list(APPEND labels ${area} gpu)
        list(REMOVE_DUPLICATES labels)
        # The drawing tests are the longest: a first run, which has no
        # timings of its own yet, starts them first so that none of them is
        # left running alone at the end.
        set_tests_properties(${area}.${name} PROPERTIES LABELS "${labels}" COST 10)
        if(VD26_LVP_ICD)
            set_property(TEST ${area}.${name} APPEND PROPERTY ENVIRONMENT "VK_ICD_FILENAMES=${VD26_LVP_ICD}")
        endif()
        # The test programs keep the driver and the validation layer loaded,
        # so a leak report names the library and the suppressions can match.
        set_property(TEST ${area}.${name} APPEND PROPERTY ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    endforeach()
endfunction()
