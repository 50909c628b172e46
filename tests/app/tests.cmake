# The game's own areas, one folder each under tests/app: media (commentary,
# match sounds, menu music, video), live, frontend and shell.

# vd26_app_tests(<folder> LIBS lib... [WINDOW name...] [GPU name...] [ENV var=value...])
# One program per tests/app/<folder>/*_test.cpp, labelled with the folder's
# name. WINDOW programs run under their own virtual X server, GPU programs on
# Mesa's software rasteriser. ENV applies to every program of the folder:
# OpenAL reads its ALSOFT_* settings once per process, so a folder that needs
# two settings splits them with set_tests_properties after this call.
function(vd26_app_tests folder)
    cmake_parse_arguments(ARG "" "" "LIBS;WINDOW;GPU;ENV" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${folder}/*_test.cpp)
    foreach(src IN LISTS tests)
        get_filename_component(name ${src} NAME_WE)
        set(target ${folder}_${name})
        vd26_test_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE vd26_app ${ARG_LIBS} vd26_fixtures GTest::gmock GTest::gtest_main)
        target_compile_definitions(${target} PRIVATE
            VD26_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/${folder}")
        if(name IN_LIST ARG_WINDOW)
            vd26_window_test(${folder}.${name} ${folder} ${target})
        else()
            add_test(NAME ${folder}.${name} COMMAND ${target} --gtest_brief=1)
            set_tests_properties(${folder}.${name} PROPERTIES LABELS ${folder})
        endif()
        if(ARG_ENV)
            set_property(TEST ${folder}.${name} APPEND PROPERTY ENVIRONMENT ${ARG_ENV})
        endif()
        if(name IN_LIST ARG_GPU)
            vd26_gpu_tests(${folder} ${name})
        endif()
    endforeach()
endfunction()

# Sound runs on OpenAL's null output (or a loopback device, which needs no
# driver); the whole-match check plays a match through the harness of simrun;
# the video tests draw on a real driver, the window ones under Xvfb.
vd26_app_tests(media
    LIBS vd26_match_harness vd26_render_kit
    WINDOW video_window_test
    GPU video_test video_window_test
    ENV ALSOFT_DRIVERS=null)
# Without a Vulkan driver and without a display: the video's two skips.
set_property(TEST media.video_skip_test APPEND PROPERTY ENVIRONMENT
    VK_ICD_FILENAMES=/nonexistent.json SDL_VIDEODRIVER=dummy)
# The live match: boot, snapshot, the loop's parts and replays on the
# synthetic tree, sound on OpenAL's null output.
vd26_app_tests(live
    LIBS vd26_match_harness vd26_render_kit vd26_presentation_kit
    WINDOW live_loop_window_test live_match_window_test chosen_teams_gpu_test
    GPU live_loop_gpu_test live_loop_nodevice_gpu_test live_loop_window_test live_match_window_test
        live_script_gpu_test ig_boards_gpu_test tree_views_gpu_test chosen_teams_gpu_test
    ENV ALSOFT_DRIVERS=null)
# OpenAL without a usable driver: the match runs silent.
set_property(TEST live.live_loop_nodevice_gpu_test APPEND PROPERTY ENVIRONMENT ALSOFT_DRIVERS=nosuch)
# The program's shell: its command line, the windowed run and the hand-over
# to a chosen entry (in a window under Xvfb), and the scripted runs: the match
# demo on the software rasteriser with sound on OpenAL's null output, the
# self-test, the tournament demo and its save/load checks.
vd26_app_tests(shell
    LIBS vd26_presentation_kit vd26_render_kit
    WINDOW windowed_run_test
    GPU match_demo_gpu_test match_demo_nodevice_gpu_test windowed_run_test
    ENV ALSOFT_DRIVERS=null)
# OpenAL without a usable driver: the demo runs silent.
set_property(TEST shell.match_demo_nodevice_gpu_test APPEND PROPERTY ENVIRONMENT ALSOFT_DRIVERS=nosuch)
# The demo program's own skips, each with status 2.
foreach(case IN ITEMS "usage|" "option|x --x" "tree|x --tree /nowhere")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 args)
    add_test(NAME shell.match_demo_program_${name}
        COMMAND sh -c "\"$0\" $1 >/dev/null 2>&1; test $? -eq 2" $<TARGET_FILE:vd26-match-demo> "${args}")
    set_tests_properties(shell.match_demo_program_${name} PROPERTIES LABELS shell ENVIRONMENT VD26_TREE=)
endforeach()
# Without a display: a scripted run is skipped with status 2 and its line,
# a player's run ends with the error line and status 1.
foreach(case IN ITEMS "scripted|--smoke 1|2|^skip: no display (" "player||1|^\\[error\\] ")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 args)
    list(GET parts 2 status)
    list(GET parts 3 line)
    add_test(NAME shell.no_display_${name}
        COMMAND sh -c "out=$(\"$0\" $1 2>&1); test $? -eq $2 && printf '%s\\n' \"$out\" | grep -q \"$3\""
            $<TARGET_FILE:vd26-native> "${args}" ${status} "${line}")
    set_tests_properties(shell.no_display_${name} PROPERTIES LABELS shell
        ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=;SDL_VIDEODRIVER=x11;VD26_CONFIG=${CMAKE_BINARY_DIR}/no-settings.ini")
endforeach()
# The front end: construction, the screen orders, navigation, accept and
# clicks on the synthetic tree and on small archives; its screens on decoded
# quads; a walk through the screens and each screen family drawn on a real
# driver. Sound on a loopback device.
vd26_app_tests(frontend
    LIBS vd26_presentation_kit vd26_render_kit
    WINDOW control_pad_window_test
    GPU fe_walk_gpu_test screens_gpu_test setup_screens_gpu_test competition_gpu_test centred_text_gpu_test
    ENV ALSOFT_DRIVERS=null)
# The README's scripted line, run as a player would type it. The software
# driver leaves blocks behind when the game unloads it at exit, which only a
# separate program sees: its leak check is off, the other checks stay on.
add_test(NAME shell.readme_line
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/run-with-xvfb.sh sh ${CMAKE_CURRENT_LIST_DIR}/shell/readme_line.sh
        $<TARGET_FILE:vd26-native> $<TARGET_FILE:mktree>)
set_tests_properties(shell.readme_line PROPERTIES LABELS "shell;window"
    ENVIRONMENT "SDL_VIDEODRIVER=x11;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
vd26_gpu_tests(shell readme_line)
