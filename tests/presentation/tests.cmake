# Presentation tests: logic without a device under the label "presentation";
# the *_gpu_test files draw on a real driver with validation on.
vd26_tests(presentation LIBS vd26_presentation)
# The broadcast camera driven by whole matches on the real simulation (the
# harness of tools/); it writes its trace for comparing builds.
target_link_libraries(presentation_camera_match_test PRIVATE vd26_match_harness vd26_sim)
target_compile_definitions(presentation_camera_match_test PRIVATE
    VD26_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/presentation")
# The compositor's capture runs on the driver and keeps its pictures for a person.
target_link_libraries(presentation_compositor_gpu_test PRIVATE vd26_render_kit)
target_compile_definitions(presentation_compositor_gpu_test PRIVATE
    VD26_COMPOSITOR_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/compositor")
vd26_gpu_tests(presentation compositor_gpu_test)
