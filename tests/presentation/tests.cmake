# Presentation tests: logic without a device under the label "presentation";
# the *_gpu_test files draw on a real driver with validation on.
vd26_tests(presentation LIBS vd26_presentation)
# The match scene's tests: a renderer that records instead of drawing, trees
# and snapshots, and for the *_gpu_test files the renderer test kit.
file(GLOB presentation_kit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kit/*.cpp)
add_library(vd26_presentation_kit STATIC ${presentation_kit_sources})
target_include_directories(vd26_presentation_kit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vd26_presentation_kit PUBLIC vd26_presentation vd26_fixtures)
target_link_libraries(presentation_scene_test PRIVATE vd26_presentation_kit)
target_link_libraries(presentation_scene_gpu_test PRIVATE vd26_presentation_kit vd26_render_kit)
target_compile_definitions(presentation_scene_gpu_test PRIVATE
    VD26_PRESENTATION_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/presentation")
vd26_gpu_tests(presentation scene_gpu_test)
target_link_libraries(presentation_scene_frame_test PRIVATE vd26_presentation_kit)
# rendercheck draws a match of the synthetic tree with validation on.
add_test(NAME presentation.rendercheck_match
    COMMAND sh -c "\"$0\" \"$2/match-tree\" >/dev/null && \"$1\" \"$2/rendercheck_match.png\" --match \"$2/match-tree\" --validate"
        $<TARGET_FILE:mktree> $<TARGET_FILE:rendercheck> ${CMAKE_BINARY_DIR}/test-output/presentation)
set_property(TEST presentation.rendercheck_match APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
vd26_gpu_tests(presentation rendercheck_match)
# The broadcast camera driven by whole matches on the real simulation (the
# harness of tools/); it keeps its trace for a person to read.
target_link_libraries(presentation_camera_match_test PRIVATE vd26_match_harness vd26_sim)
target_compile_definitions(presentation_camera_match_test PRIVATE
    VD26_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/presentation")
# The compositor's capture runs on the driver and keeps its pictures for a person.
target_link_libraries(presentation_compositor_gpu_test PRIVATE vd26_render_kit)
target_compile_definitions(presentation_compositor_gpu_test PRIVATE
    VD26_COMPOSITOR_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/compositor")
vd26_gpu_tests(presentation compositor_gpu_test)
