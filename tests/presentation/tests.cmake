# Presentation tests: logic without a device under the label "presentation";
# the *_gpu_test files draw on a real driver with validation on.
vd26_tests(presentation LIBS vd26_presentation)
# The broadcast camera driven by whole matches on the real simulation (the
# harness of tools/); it writes its trace for comparing builds.
target_link_libraries(presentation_camera_match_test PRIVATE vd26_match_harness vd26_sim)
target_compile_definitions(presentation_camera_match_test PRIVATE
    VD26_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/presentation")
